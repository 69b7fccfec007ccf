// The map of a batch run, a CSV file with one row per renumbered line.
// Its rows end with CRLF on every system, as CSV has it.
#include "run/change_map.h"

#include <charconv>

#include "ide/integer_text.h"
#include "run/byte_copy.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

} // namespace

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = "\"";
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
    // A row is laid into the map's write buffer in one piece: a row per renumbered line.
    constexpr std::size_t kMostIndexDigits = 20;
    char* const room = map.reserve(file.size() + kMostIndexDigits + 2 * kMaxDecimalLength + 3 + kRowEnd.size());
    if (room == nullptr) {
        // A closed or failed map, or a name longer than the buffer: written part by part.
        char digits[kMostIndexDigits];
        const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
        map.write(file);
        map.write(",");
        map.write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        map.write(",");
        map.write(Decimal(oldId).text());
        map.write(",");
        map.write(Decimal(newId).text());
        map.write(kRowEnd);
        return;
    }
    char* at = copyBytes(room, file.data(), file.size());
    *at++ = ',';
    at = std::to_chars(at, at + kMostIndexDigits, index).ptr;
    *at++ = ',';
    at = writeDecimal(at, oldId);
    *at++ = ',';
    at = writeDecimal(at, newId);
    at = copyBytes(at, kRowEnd.data(), kRowEnd.size());
    map.commit(static_cast<std::size_t>(at - room));
}
