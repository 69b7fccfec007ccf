// The update of a placement file of text lines: each inst line that refers to a renumbered object gets its new ID,
// every other line is copied byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "run/file_renumbering.h"
#include "run/line_reader.h"
#include "run/line_writer.h"

// The text placement file `name` open on `reader`, its new content written to `out`; `updated` gets the number of
// its lines updated, and `changed` is set when a byte would change. Its warnings are said as they come, and a failure
// to read or write is left in the streams. Always true, `failure` untouched: a file of lines holds nothing that
// can't be read as such (the other kinds' updaters say there why their file can't be read).
bool updateTextPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                          std::uint64_t& updated, bool& changed, os::Failure& failure);
