// The archives' directories and their binary placement entries, read through the tool's line reader: what the
// placement update and the check share of archives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ide/archive_directory.h"
#include "ide/binary_placements.h"
#include "run/line_reader.h"

// Reads up to `count` bytes from the reader's place into `out`: fewer at the file's end or a failure.
void readBytes(LineReader& reader, std::size_t count, std::string& out);

// The directory of the archive open on `reader` at its first byte, its entries in the order of their places; why it
// does not fit (a clause after the archive's name, see readArchiveDirectory), or empty. A failure to read is left in
// the stream.
std::string readArchiveEntries(LineReader& reader, std::vector<ArchiveEntry>& entries);

// Calls each(entry, magic) for every entry of the archive named as a placement file whose data begins with
// "bnry" (`magic`, read), the reader at its fifth byte; stops where each returns false or a read fails.
template <class Each> void eachBinaryEntry(LineReader& reader, const std::vector<ArchiveEntry>& entries, Each each)
{
    std::string magic;
    for (const ArchiveEntry& entry : entries) {
        if (!isPlacementEntryName(entry.name) || entry.size < kBinaryPlacementMagic.size()) {
            continue;
        }
        if (!reader.skipTo(entry.offset)) {
            return;
        }
        readBytes(reader, kBinaryPlacementMagic.size(), magic);
        if (magic == kBinaryPlacementMagic && !each(entry, magic)) {
            return;
        }
        if (!reader.failure().empty()) {
            return;
        }
    }
}

// Puts the rest of a binary placement entry, after its `magic`, through `walk` into `out`: up to the entry's end.
void walkEntry(LineReader& reader, const ArchiveEntry& entry, const std::string& magic, InstRecordWalk& walk,
               ByteSink& out);
