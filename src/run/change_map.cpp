// The map of a batch run, a CSV file with one row per renumbered line.
// Its rows end with CRLF on every system, as CSV has it.
#include "run/change_map.h"

#include <charconv>
#include <cstring>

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
