// Formatting writes two digits at a time from a table: no locale, no allocation.
// The digit count comes from the value's bit length, so text can be laid in place without a second pass.
#include "integer_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace {

struct TextCursor {
    std::string_view text;
    std::size_t pos = 0;
    int peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
    void next() { ++pos; }
};

} // namespace

IntRead scanLeadingInt(std::string_view text, std::int32_t& value, std::string_view& rest)
{
    TextCursor cursor{text};
    const IntRead result = scanInt(cursor, value);
    rest = text.substr(cursor.pos);
    return result;
}

IntRead readLeadingIntSlowly(std::string_view text, std::int32_t& value, std::string_view& rest)
{
    std::uint32_t magnitude = 0;
    std::size_t digits = 0;
    while (digits < text.size() && digits <= 9 && isDigit(text[digits])) {
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > 9) {
        return scanLeadingInt(text, value, rest);
    }
    value = static_cast<std::int32_t>(magnitude);
    rest = text.substr(digits);
    return IntRead::Ok;
}

namespace {

// The magnitude as unsigned, so that -2147483648 has one too.
std::uint32_t magnitudeOf(std::int32_t value)
{
    return value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

std::size_t digitCount(std::uint32_t magnitude)
{
    static constexpr std::uint32_t kPowersOfTen[] = {1,      10,       100,       1000,       10000,
                                                     100000, 1000000U, 10000000U, 100000000U, 1000000000U};
    // The bit length times log10(2) is the count of digits, or one more than the count minus one.
    const std::uint32_t nonZero = magnitude | 1U;
    const auto estimate = static_cast<std::size_t>((32 - std::countl_zero(nonZero)) * 1233 >> 12);
    return estimate + (nonZero >= kPowersOfTen[estimate] ? 1 : 0);
}

} // namespace

char* writeDecimal(char* out, std::int32_t value)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    if (value < 0) {
        *out++ = '-';
    }
    std::uint32_t magnitude = magnitudeOf(value);
    char* const end = out + digitCount(magnitude);
    // The digits are filled from the end, two at a time.
    char* pos = end;
    while (magnitude >= 100) {
        const std::size_t pair = std::size_t{magnitude % 100} * 2;
        magnitude /= 100;
        pos -= 2;
        pos[0] = kPairs[pair];
        pos[1] = kPairs[pair + 1];
    }
    if (magnitude >= 10) {
        const std::size_t pair = std::size_t{magnitude} * 2;
        pos[-2] = kPairs[pair];
        pos[-1] = kPairs[pair + 1];
    } else {
        pos[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
}

void DecimalCounter::carry()
{
    value_ = nextInCounter(value_);
    writeText();
}
