// An entry is read from its place on: the reader skips what lies between the entries without reading it, unless the
// archive's checksums are made.
#include "run/archive_reader.h"

#include <algorithm>
#include <cstdint>

void readBytes(LineReader& reader, std::size_t count, std::string& out)
{
    out.clear();
    std::string_view bytes;
    // nextBytes may give fewer bytes than asked for, so the rest is asked again: for a count of
    // 16, pieces of 10 and 6 fill it, and the loop ends early with `out` short once the reader
    // gives nothing more.
    while (out.size() < count && reader.nextBytes(bytes, count - out.size())) {
        out += bytes;
    }
}

void readThrough(LineReader& reader, std::uint64_t at, ArchiveSums& sums)
{
    std::string_view bytes;
    // The count is capped at SIZE_MAX before the cast so it can't wrap where size_t is narrower;
    // an `at` of UINT64_MAX reads on to the file's end.
    while (sums.bytesRead() < at && reader.nextBytes(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                                at - sums.bytesRead(), SIZE_MAX)))) {
        sums.both(bytes);
    }
}

bool readArchiveEntries(LineReader& reader, std::vector<ArchiveEntry>& entries, os::Failure& failure, ArchiveSums* sums)
{
    std::uint64_t size = 0;
    // With no size known, this is true with no entries, and the reader's own failure tells the
    // caller why.
    if (!reader.sizeOfFile(size)) {
        return true;
    }
    std::string bytes;
    readBytes(reader, kArchiveHeaderSize, bytes);
    if (sums != nullptr) {
        sums->both(bytes);
    }
    std::uint32_t count = 0;
    std::string problem = readArchiveHeader(bytes, size, count);
    if (problem.empty()) {
        readBytes(reader, std::size_t{count} * kArchiveEntrySize, bytes);
        if (sums != nullptr) {
            sums->both(bytes);
        }
        problem = readArchiveDirectory(bytes, count, size, entries);
        // Sorted by offset so eachBinaryEntry only ever moves forward through the file.
        std::sort(entries.begin(), entries.end(),
                  [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.offset < b.offset; });
    }
    if (!problem.empty()) {
        failure = os::Failure::refusal(std::move(problem));
        return false;
    }
    return true;
}

void walkEntry(LineReader& reader, const ArchiveEntry& entry, const std::string& magic, InstRecordWalk& walk,
               ByteSink& out, ArchiveSums* sums)
{
    walk.put(magic, out);
    std::string_view bytes;
    // The magic's bytes were already read, so `left` starts at the entry's size less them.
    for (std::uint64_t left = entry.size - magic.size();
         left != 0 && reader.nextBytes(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(left, SIZE_MAX)));
         left -= bytes.size()) {
        if (sums != nullptr) {
            sums->oldOnly(bytes);
        }
        walk.put(bytes, out);
    }
}
