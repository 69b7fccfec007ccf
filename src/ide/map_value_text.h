// A model value of a map file read as an ID, as the server's XML reader hands it over: its character and entity
// references decoded, then optional white space, an optional sign, decimal digits and optional white space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether `text` (at most kMaxHeldValue bytes as written) is an ID as map_files.h has it: its value in `id`, and
// in `from` and `to` where its sign and digits begin and end as written (the references among them included).
bool readValueId(std::string_view text, std::int32_t& id, std::size_t& from, std::size_t& to);

// Whether a decimal digit is among the bytes of `text` as written.
bool holdsDigit(std::string_view text);
