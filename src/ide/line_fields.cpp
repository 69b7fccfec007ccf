// Fields and names are told eight bytes at a time where the machine is little-endian (the first byte the lowest);
// names are folded byte by byte only past the start they share.
#include "line_fields.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

unsigned char lowered(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FU;

// Eight bytes of a line, the first in the lowest byte: the top bit of each byte that is no field break (neither
// below 0x21 nor a comma) set, every other bit clear. Each byte is told on its own: no sum carries into the next.
std::uint64_t fieldBytesOf(std::uint64_t word)
{
    const std::uint64_t atLeast21 = ((word & kLow7) + kOnes * (0x80 - 0x21)) | word;
    const std::uint64_t commas = word ^ (kOnes * ',');
    const std::uint64_t noComma = ((commas & kLow7) + kLow7) | commas;
    return atLeast21 & noComma & (kOnes << 7);
}

// The line's bytes from `at`, eight of them or as many as are left followed by zero bytes (field breaks).
std::uint64_t eightBytesAt(std::string_view line, std::size_t at)
{
    std::uint64_t word = 0;
    if (line.size() - at >= 8) {
        // A copy of a size known when compiling: one load.
        std::memcpy(&word, line.data() + at, 8);
    } else {
        std::memcpy(&word, line.data() + at, line.size() - at);
    }
    return word;
}

constexpr bool kWordsAtATime = std::endian::native == std::endian::little;

// The first field break at or after `from`, or the line's size.
std::size_t breakAtOrAfter(std::string_view line, std::size_t from)
{
    if constexpr (kWordsAtATime) {
        for (; from < line.size(); from += 8) {
            const std::uint64_t breaks = ~fieldBytesOf(eightBytesAt(line, from)) & (kOnes << 7);
            if (breaks != 0) {
                return std::min(line.size(), from + static_cast<std::size_t>(std::countr_zero(breaks)) / 8);
            }
        }
        return line.size();
    }
    while (from < line.size() && !isFieldBreak(line[from])) {
        ++from;
    }
    return from;
}

} // namespace

int compareFolded(std::string_view one, std::string_view other)
{
    const std::size_t common = std::min(one.size(), other.size());
    // Bytes that are equal are equal letters in any case: names mostly share a long start, passed over 8 at a time.
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, one.data() + i, 8);
        std::memcpy(&b, other.data() + i, 8);
        if (a != b) {
            break;
        }
    }
    for (; i < common; ++i) {
        const unsigned char a = lowered(one[i]);
        const unsigned char b = lowered(other[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return one.size() == other.size() ? 0 : (one.size() < other.size() ? -1 : 1);
}

bool equalsFolded(std::string_view one, std::string_view other)
{
    // Names are mostly written alike: bytes that are equal need no folding.
    return one.size() == other.size() &&
           (std::memcmp(one.data(), other.data(), one.size()) == 0 || compareFolded(one, other) == 0);
}

bool endsWithFolded(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && compareFolded(text.substr(text.size() - ending.size()), ending) == 0;
}

bool isFieldBreak(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte == ',' || byte <= ' ';
}

std::string_view fieldFrom(std::string_view line, std::size_t& from)
{
    while (from < line.size() && isFieldBreak(line[from])) {
        ++from;
    }
    const std::size_t start = from;
    from = breakAtOrAfter(line, from);
    return {line.data() + start, from - start};
}

std::string_view modelNameOf(std::string_view line)
{
    std::size_t from = 0;
    (void)fieldFrom(line, from);
    return fieldFrom(line, from);
}

std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t most)
{
    std::size_t count = 0;
    const auto field = [&](std::size_t start, std::size_t end) {
        if (count < most) {
            fields[count] = line.substr(start, end - start);
        }
        ++count;
    };
    if constexpr (kWordsAtATime) {
        // Eight bytes at a time: a field starts or ends where a byte is of the other kind than the one before.
        bool inField = false;
        std::size_t start = 0;
        for (std::size_t base = 0; base < line.size(); base += 8) {
            const std::uint64_t inFields = fieldBytesOf(eightBytesAt(line, base)) >> 7;
            for (std::uint64_t changes = inFields ^ ((inFields << 8) | (inField ? 1U : 0U)); changes != 0;
                 changes &= changes - 1) {
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(changes)) / 8;
                if (inField) {
                    field(start, at);
                } else {
                    start = at;
                }
                inField = !inField;
            }
        }
        if (inField) {
            field(start, line.size());
        }
        return count;
    }
    for (std::size_t from = 0;;) {
        const std::string_view next = fieldFrom(line, from);
        if (next.empty()) {
            return count;
        }
        field(static_cast<std::size_t>(next.data() - line.data()), from);
    }
}
