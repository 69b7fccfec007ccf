// The map of a batch run: a CSV file (RFC 4180) with one row per renumbered line, naming its file, its place
// among that file's renumbered lines and its old and new ID, for updating what refers to the old IDs elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/line_writer.h"

// A CSV field: as it is, or in double quotes (a quote doubled) when it holds a comma, quote, CR or LF. A text that
// begins with "=", "+", "-" or "@" and is no number gets a "'" first, inside the quotes, so that a spreadsheet shows
// it as text rather than running it as a formula.
std::string csvField(std::string_view text);

// The header row "file,index,old_id,new_id".
void writeMapHeader(LineWriter& map);
// One row; `file` is already a CSV field.
void writeMapRow(LineWriter& map, std::string_view file, std::uint64_t index, std::int32_t oldId, std::int32_t newId);
