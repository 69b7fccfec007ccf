// The map of a batch run, a CSV file with one row per renumbered line.
// Its rows end with CRLF on every system, as CSV has it.
#include "run/change_map.h"

#include <charconv>
#include <cstring>

#include "ide/integer_text.h"
#include "run/byte_copy.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// Whether a spreadsheet reads `text` as a number: an optional sign, digits with at most one decimal point (at least
// one digit), and an optional exponent.
bool isNumber(std::string_view text)
{
    std::size_t at = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    const auto digitsFrom = [&text](std::size_t from) {
        while (from < text.size() && isDigit(static_cast<unsigned char>(text[from]))) {
            ++from;
        }
        return from;
    };
    const std::size_t whole = digitsFrom(at);
    std::size_t digits = whole - at;
    at = whole;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = digitsFrom(at + 1);
        digits += fraction - at - 1;
        at = fraction;
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 2 : 1;
        const std::size_t exponent = digitsFrom(at + sign);
        if (exponent == at + sign) {
            return false;
        }
        at = exponent;
    }
    return at == text.size();
}

} // namespace

std::string csvField(std::string_view text)
{
    // A text a spreadsheet would take for a formula (a mod's names are anyone's) is shown as text.
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos && !isNumber(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = formula ? "\"'" : "\"";
    for (const char ch : text) {
        field += ch;
        if (ch == '"') {
            field += '"';
        }
    }
    field += '"';
    return field;
}

void writeMapHeader(LineWriter& map)
{
    map.write("file,index,old_id,new_id");
    map.write(kRowEnd);
}

void writeMapRow(LineWriter& map, std::string_view file, std::uint64_t index, std::int32_t oldId, std::int32_t newId)
{
    // What follows the file's name, made here; the row is laid into the map's write buffer in one piece where it fits
    // (a row per renumbered line), else written part by part.
    char tail[1 + 20 + 1 + kMaxDecimalLength + 1 + kMaxDecimalLength + kRowEnd.size()];
    char* at = tail;
    *at++ = ',';
    at = std::to_chars(at, at + 20, index).ptr;
    *at++ = ',';
    at = writeDecimal(at, oldId);
    *at++ = ',';
    at = writeDecimal(at, newId);
    at = copyBytes(at, kRowEnd.data(), kRowEnd.size());
    const std::string_view rest(tail, static_cast<std::size_t>(at - tail));
    if (char* const room = map.reserve(file.size() + rest.size())) {
        std::memcpy(copyBytes(room, file.data(), file.size()), rest.data(), rest.size());
        map.commit(file.size() + rest.size());
        return;
    }
    map.write(file);
    map.write(rest);
}
