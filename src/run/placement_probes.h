// The plan's probes of a placement file before anything is written: whether an archive, a binary placement file or a
// map file can be read as what it says it is, so that a batch is refused before it writes rather than stop halfway.
#pragma once

#include <string>

#include "run/line_reader.h"

// Why the archive open on `reader`, at its first byte, can't be read as its directory says, or why one of its
// binary placement entries can't be read as its header says: a clause that follows the archive's name, such as "is
// not a version 2 archive"; or empty. A failure to read is left in the stream.
std::string archiveProblem(LineReader& reader);

// Why the binary placement file open on `reader`, at its first byte, can't be read as its header says (see
// readBinaryHeader), or empty; its header is read away. A failure to read is left in the stream.
std::string binaryHeaderProblem(LineReader& reader);

// Why the map file open on `reader`, at its first byte, is not well-formed where the tool reads it ("line 7: a tag
// that does not end"), or empty; the file is read to its end. A failure to read is left in the stream.
std::string mapFileProblem(LineReader& reader);
