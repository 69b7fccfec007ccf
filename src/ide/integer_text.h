// Reading and writing signed 32-bit integers as decimal text, the same way for file lines and console answers.
// Reading skips leading white space, takes an optional sign and the digits, and stops at the first other character.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

enum class IntRead {
    Ok,         // a value of the signed 32-bit range was read
    NoDigits,   // something other than white space came first, but no digit
    OutOfRange, // the digits lie outside the signed 32-bit range
    Ended,      // only white space was left
};

inline bool isIntSpace(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
inline bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Scans an integer from `cursor`, which offers `int peek()` (negative at the end) and `void next()`.
// The character that ends the number stays unread; `value` is set only on IntRead::Ok.
template <class Cursor> IntRead scanInt(Cursor& cursor, std::int32_t& value)
{
    int ch = cursor.peek();
    while (isIntSpace(ch)) {
        cursor.next();
        ch = cursor.peek();
    }
    if (ch < 0) {
        return IntRead::Ended;
    }
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-') {
        cursor.next();
        ch = cursor.peek();
    }
    if (!isDigit(ch)) {
        return IntRead::NoDigits;
    }
    constexpr std::uint64_t kBeyondAnyLimit = 2147483649ULL;
    std::uint64_t magnitude = 0;
    while (isDigit(ch)) {
        if (magnitude < kBeyondAnyLimit) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(ch - '0');
        }
        cursor.next();
        ch = cursor.peek();
    }
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    if (magnitude > limit) {
        return IntRead::OutOfRange;
    }
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return IntRead::Ok;
}

// Reads an integer at the start of `text` as scanInt does; on return `rest` is what follows its last digit
// (or the point where reading stopped).
IntRead scanLeadingInt(std::string_view text, std::int32_t& value, std::string_view& rest);

// Eight bytes of text read as one little-endian word, the first byte lowest: how many of them, from the first,
// are digits (8 when all are).
inline std::size_t leadingDigitsOf(std::uint64_t bytes)
{
    // A byte is a digit when its high half is 3, and still 3 with 6 added. A carry out of a byte that is no digit
    // can only spoil the bytes after it, which don't count.
    constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
    const std::uint64_t halves = (bytes & kHighHalves) | (((bytes + 0x0606060606060606ULL) & kHighHalves) >> 4);
    return static_cast<std::size_t>(std::countr_zero(halves ^ 0x3333333333333333ULL)) / 8;
}

// The value of the first `digits` bytes (1 to 8) of such a word, all digits: they are moved to its top, so that
// zeros lead, and then added up in pairs, fours and eights.
inline std::uint32_t valueOfDigits(std::uint64_t bytes, std::size_t digits)
{
    std::uint64_t value = (bytes & 0x0F0F0F0F0F0F0F0FULL) << (8 * (8 - digits));
    value = value * 10 + (value >> 8);
    constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
    constexpr std::uint64_t kHundredAndMillion = 100 + (1000000ULL << 32);
    constexpr std::uint64_t kOneAndTenThousand = 1 + (10000ULL << 32);
    return static_cast<std::uint32_t>(
        ((value & kPairs) * kHundredAndMillion + ((value >> 16) & kPairs) * kOneAndTenThousand) >> 32);
}

// readLeadingInt for a text that does not start with one to seven plain digits followed by more text: up to nine
// plain digits, and no tenth, make a value in range; anything else is read by scanLeadingInt.
IntRead readLeadingIntSlowly(std::string_view text, std::int32_t& value, std::string_view& rest);

// Reads an integer at the start of `text` as scanLeadingInt does, with a quick way for the common line, which
// starts with a few plain digits: up to seven of them are read at once from a line of eight bytes or more.
inline IntRead readLeadingInt(std::string_view text, std::int32_t& value, std::string_view& rest)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (text.size() >= 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, text.data(), sizeof bytes);
            const std::size_t digits = leadingDigitsOf(bytes);
            if (digits > 0 && digits < 8) {
                value = static_cast<std::int32_t>(valueOfDigits(bytes, digits));
                rest = text.substr(digits);
                return IntRead::Ok;
            }
        }
    }
    return readLeadingIntSlowly(text, value, rest);
}

// The most characters the decimal text of a signed 32-bit value takes: "-2147483648".
inline constexpr std::size_t kMaxDecimalLength = 11;

// Writes the decimal text of `value` at `out` (at most kMaxDecimalLength characters, no terminator) and
// returns the end of what it wrote: a "-" when negative, no leading zeros, no grouping.
char* writeDecimal(char* out, std::int32_t value);

// The decimal text of a value, held without allocation, as writeDecimal writes it. Its text starts a
// storage of kMaxDecimalLength characters, which may all be copied.
class Decimal {
public:
    explicit Decimal(std::int32_t value) : size_(static_cast<std::size_t>(writeDecimal(digits_, value) - digits_)) {}
    std::string_view text() const { return {digits_, size_}; }

private:
    char digits_[kMaxDecimalLength] = {};
    std::size_t size_;
};

// A value that goes up by one at a time, with its decimal text: a step that changes the last digit only
// changes that character, any other step writes the text anew. Wraps as nextInCounter does. Its text, too,
// starts a storage of kMaxDecimalLength characters that may all be copied.
class DecimalCounter {
public:
    explicit DecimalCounter(std::int32_t value) : value_(value) { writeText(); }
    std::int32_t value() const { return value_; }
    // The size is never above the storage's; saying so lets a copy of the text be laid out for at most that.
    std::string_view text() const { return {digits_, size_ < kMaxDecimalLength ? size_ : kMaxDecimalLength}; }
    void next()
    {
        char& last = digits_[size_ - 1];
        if (value_ >= 0 && value_ != INT32_MAX && last != '9') {
            ++last;
            ++value_;
            return;
        }
        carry();
    }

private:
    // A step that changes more than the last digit, or the sign.
    void carry();
    void writeText() { size_ = static_cast<std::size_t>(writeDecimal(digits_, value_) - digits_); }

    std::int32_t value_;
    char digits_[kMaxDecimalLength] = {};
    std::size_t size_ = 0;
};

inline void appendDecimal(std::string& out, std::int32_t value) { out += Decimal(value).text(); }
inline std::string decimalText(std::int32_t value) { return std::string(Decimal(value).text()); }

// The integer after `value` in a 32-bit counter: 2147483647 is followed by -2147483648.
inline std::int32_t nextInCounter(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1U);
}
