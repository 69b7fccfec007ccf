// The update of a binary placement file: each inst record of a renumbered object gets its new ID, every other byte
// is copied as it is.
#pragma once

#include <cstdint>
#include <string>

#include "run/file_renumbering.h"
#include "run/line_reader.h"
#include "run/line_writer.h"

// The binary placement file `name` open on `reader`, at its first byte, its new content written to `out`; as
// updateTextPlacements does a text one, but its records of renumbered IDs are all left while the IDs outside the run
// are not known, said once. False, with `failure` ("read NAME: ..."), when the file can't be read as its header
// says; `updated` is set only when it can.
bool updateBinaryPlacements(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                            std::uint64_t& updated, bool& changed, os::Failure& failure);
