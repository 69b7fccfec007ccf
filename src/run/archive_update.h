// The update of a version 2 archive: only its binary placement entries are read, and only their changed records
// written, over a copy of the old archive that shares its blocks where the file system can.
#pragma once

#include <string>

#include "run/archive_reader.h"
#include "run/file_renumbering.h"
#include "run/line_reader.h"
#include "run/line_writer.h"
#include "run/placement_file_report.h"

// The archive `name` open on `reader`, its new content made in `stream` (none in a dry run) as the old one with the
// changed records written over it: the blocks it shares with the old file, where the file system shares blocks, are
// never written. `count` gets the records updated and in how many entries, `changed` is set when a byte would change.
// With `sums`, the whole archive is read, and the checksums of its old and new content made. False, with
// `failure` ("read NAME: ..."), when the archive or one of its entries can't be read as it says; a failure to read
// or write is left in the streams.
bool updateArchive(LineReader& reader, LineWriter* stream, const Numbering& numbering, const std::string& name,
                   PlacementCount& count, bool& changed, ArchiveSums* sums, os::Failure& failure);
