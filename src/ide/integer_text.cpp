// Reading and writing signed 32-bit integers as decimal text, the same way for file lines and console answers.
// Formatting uses std::to_chars: no locale, no allocation beyond the target text.
#include "ide/integer_text.h"

#include <charconv>
#include <cstddef>

namespace {

struct TextCursor {
    std::string_view text;
    std::size_t pos = 0;
    int peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
    void next() { ++pos; }
};

} // namespace

IntRead readLeadingInt(std::string_view text, std::int32_t& value, std::string_view& rest)
{
    TextCursor cursor{text};
    const IntRead result = scanInt(cursor, value);
    rest = text.substr(cursor.pos);
    return result;
}

Decimal::Decimal(std::int32_t value)
{
    const auto result = std::to_chars(digits_, digits_ + sizeof digits_, value);
    size_ = static_cast<std::size_t>(result.ptr - digits_); // 12 characters hold any 32-bit value
}
