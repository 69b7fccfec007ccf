// A value that is not plain (spaces or references in it) is decoded character by character into a buffer the size
// of the longest value held, and read as a number from there.
#include "map_value_text.h"

#include <algorithm>
#include <array>

#include "integer_text.h"
#include "map_files.h"
#include "map_markup_bytes.h"

namespace {

// One character of a value as the server's XML reader sees it, from a byte of `text`: the byte itself, or a character
// or entity reference decoded. `ch` is the character (-1 for one beyond ASCII, none of those an ID holds) and `size`
// the bytes it takes as written; 0 for a "&" that starts no reference XML knows.
struct ValueChar {
    int ch = -1;
    std::size_t size = 0;
};
ValueChar valueCharAt(std::string_view text, std::size_t at)
{
    if (text[at] != '&') {
        return {static_cast<unsigned char>(text[at]), 1};
    }
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) {
        return {};
    }
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const std::size_t size = end + 1 - at;
    for (const auto& [entity, ch] : {std::pair{"lt", '<'}, std::pair{"gt", '>'}, std::pair{"amp", '&'},
                                     std::pair{"apos", '\''}, std::pair{"quot", '"'}}) {
        if (name == entity) {
            return {ch, size};
        }
    }
    const bool hex = name.starts_with("#x");
    const std::size_t digitsFrom = hex ? 2 : 1;
    if (name.size() <= digitsFrom || name.front() != '#') {
        return {};
    }
    constexpr std::uint32_t kLastCharacter = 0x10FFFF;
    std::uint32_t code = 0;
    for (const char digit : name.substr(digitsFrom)) {
        const auto byte = static_cast<unsigned char>(digit);
        const int value = isDigit(byte)                       ? byte - '0'
                          : hex && byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
                          : hex && byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                                              : -1;
        if (value < 0) {
            return {};
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        if (code > kLastCharacter) {
            return {};
        }
    }
    return {code < 0x80 ? static_cast<int>(code) : -1, size};
}

// readValueId for a value that is not plain: decoded character by character, white space, the number, white space.
bool readDecodedValue(std::string_view text, std::int32_t& id, std::size_t& from, std::size_t& to)
{
    enum class Part : std::uint8_t {
        Before,
        Number,
        After
    };
    Part part = Part::Before;
    std::array<char, kMaxHeldValue> number{};
    std::size_t size = 0;
    bool digits = false;
    for (std::size_t at = 0; at < text.size();) {
        const ValueChar decoded = valueCharAt(text, at);
        const char ch = static_cast<char>(decoded.ch);
        if (decoded.size == 0 || size == number.size()) {
            return false;
        }
        if (decoded.ch >= 0 && isXmlSpace(ch)) {
            part = part == Part::Before ? Part::Before : Part::After;
        } else if (part == Part::Before && (ch == '+' || ch == '-' || isDigit(decoded.ch))) {
            part = Part::Number;
            from = at;
            number[size++] = ch;
        } else if (part == Part::Number && isDigit(decoded.ch)) {
            number[size++] = ch;
        } else {
            return false;
        }
        at += decoded.size;
        if (isDigit(decoded.ch)) {
            digits = true;
            to = at;
        }
    }
    std::string_view rest;
    return digits && scanLeadingInt(std::string_view(number.data(), size), id, rest) == IntRead::Ok;
}

} // namespace

// The common value, an optional sign and digits as they are, is read at once.
bool readValueId(std::string_view text, std::int32_t& id, std::size_t& from, std::size_t& to)
{
    const std::size_t digitsFrom = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    if (text.size() == digitsFrom || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digitsFrom), text.end(),
                                                  [](char ch) { return isDigit(static_cast<unsigned char>(ch)); })) {
        return readDecodedValue(text, id, from, to);
    }
    from = 0;
    to = text.size();
    std::string_view rest;
    return scanLeadingInt(text, id, rest) == IntRead::Ok;
}

bool holdsDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) { return isDigit(static_cast<unsigned char>(ch)); });
}
