// The plan's probes of a placement file before anything is written: whether an archive, a binary placement file or a
// map file can be read as what it says it is, so that a batch is refused before it writes rather than stop halfway.
#pragma once

#include "run/line_reader.h"

// True when the archive open on `reader`, at its first byte, can be read as its directory says, and each of its
// binary placement entries as its header says; false, with `failure` saying why in a clause that follows the
// archive's name, such as "is not a version 2 archive", when it can't. A failure to read is left in the stream.
bool archiveFits(LineReader& reader, os::Failure& failure);

// True when the binary placement file open on `reader`, at its first byte, can be read as its header says; false,
// with `failure` saying why (see readBinaryHeader), when it can't. Its header is read away. A failure to read is
// left in the stream.
bool binaryHeaderFits(LineReader& reader, os::Failure& failure);

// True when the map file open on `reader`, at its first byte, is well-formed where the tool reads it; false, with
// `failure` saying why ("line 7: a tag that does not end"), when it is not. The file is read to its end. A failure
// to read is left in the stream.
bool mapFileIsWellFormed(LineReader& reader, os::Failure& failure);
