// The bytes of a map file's markup as the scanner tells them apart: white space, quotes, and the bytes that start
// and continue the names of tags and attributes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// XML's white space: between a tag's name and attributes, and around a value's ID.
constexpr bool isXmlSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
constexpr bool isQuote(char ch) { return ch == '"' || ch == '\''; }

// A byte that can start a tag's name: a letter, "_", ":" or any byte of a UTF-8 sequence.
constexpr bool startsName(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':' || byte >= 0x80;
}

// A byte of a name after its first: anything but white space and the bytes of the markup. Told by a table: a
// file's names are most of what the scanner reads byte by byte.
constexpr std::array<bool, 256> nameBytes()
{
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const auto ch = static_cast<char>(byte);
        table[byte] = !isXmlSpace(ch) && ch != '<' && ch != '>' && ch != '/' && ch != '=' && !isQuote(ch);
    }
    return table;
}
inline constexpr std::array<bool, 256> kNameBytes = nameBytes();
inline bool continuesName(char ch) { return kNameBytes[static_cast<unsigned char>(ch)]; }

// Where the name whose bytes go on at `from` ends in `line`: at the first byte that ends it, or the line's end.
inline std::size_t nameEnd(std::string_view line, std::size_t from)
{
    while (from < line.size() && continuesName(line[from])) {
        ++from;
    }
    return from;
}

// The first `quote` at or after `from` in `line`, or the line's end. Values are short: looked for byte by byte
// rather than by a call of find.
inline std::size_t quoteAt(std::string_view line, std::size_t from, char quote)
{
    while (from < line.size() && line[from] != quote) {
        ++from;
    }
    return from;
}
