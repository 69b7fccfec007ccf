// An entry is read from its place on: the reader skips what lies between the entries without reading it.
#include "run/archive_reader.h"

#include <algorithm>
#include <cstdint>

void readBytes(LineReader& reader, std::size_t count, std::string& out)
{
    out.clear();
    std::string_view bytes;
    while (out.size() < count && reader.nextBytes(bytes, count - out.size())) {
        out += bytes;
    }
}

std::string readArchiveEntries(LineReader& reader, std::vector<ArchiveEntry>& entries)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return {};
    }
    std::string bytes;
    readBytes(reader, kArchiveHeaderSize, bytes);
    std::uint32_t count = 0;
    if (std::string problem = readArchiveHeader(bytes, size, count); !problem.empty()) {
        return problem;
    }
    readBytes(reader, std::size_t{count} * kArchiveEntrySize, bytes);
    std::string problem = readArchiveDirectory(bytes, count, size, entries);
    std::sort(entries.begin(), entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.offset < b.offset; });
    return problem;
}

void walkEntry(LineReader& reader, const ArchiveEntry& entry, const std::string& magic, InstRecordWalk& walk,
               ByteSink& out)
{
    walk.put(magic, out);
    std::string_view bytes;
    for (std::uint64_t left = entry.size - magic.size();
         left != 0 && reader.nextBytes(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(left, SIZE_MAX)));
         left -= bytes.size()) {
        walk.put(bytes, out);
    }
}
