// The update of a server's map file, read as markup: each model value of a renumbered object gets its new ID, every
// other byte is copied as it is.
#pragma once

#include <cstdint>
#include <string>

#include "run/file_renumbering.h"
#include "run/line_reader.h"
#include "run/line_writer.h"

// The map file `name` open on `reader`, at its first byte, its new content written to `out`, as
// updateBinaryPlacements does a binary one; a value that holds a digit but is no ID is said and left. False, with
// `failure` ("read NAME: it is not well-formed: ..."), when the file is not well-formed.
bool updateMapPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                         std::uint64_t& updated, bool& changed, os::Failure& failure);
