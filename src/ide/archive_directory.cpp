// The directory of a version 2 archive: the header, then each entry's name and place, then the places against each
// other, each problem said as a clause after the archive's name.
#include "archive_directory.h"

#include <algorithm>
#include <numeric>

#include "control_bytes.h"
#include "line_fields.h"

namespace {

// Compared byte for byte: a lower-case "ver2" is not the mark.
constexpr std::string_view kVersionTwo = "VER2";

// Little-endian: reads from the last byte down, so each shift moves the bytes read so far up by
// one place; pos + 4 must lie within `bytes`.
std::uint32_t uint32At(std::string_view bytes, std::size_t pos)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[pos + i]);
    }
    return value;
}

// The 16-bit little-endian size field.
std::uint16_t uint16At(std::string_view bytes, std::size_t pos)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[pos]) |
                                      (static_cast<unsigned>(static_cast<unsigned char>(bytes[pos + 1])) << 8U));
}

// The byte where the entries' data may begin; in 64 bits, so even a count of 0xFFFFFFFF (about 137
// GB of directory) cannot wrap.
std::uint64_t directoryEnd(std::uint64_t count) { return kArchiveHeaderSize + kArchiveEntrySize * count; }

// "1 entry", otherwise "N entries", 0 included.
std::string entriesText(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

// Whether each entry of nonzero size lies after the directory and overlaps no other: the entries in the order of
// their offsets, each against the one of those before it that ends last.
std::string overlapIn(const std::vector<ArchiveEntry>& entries)
{
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Entries of size 0 are dropped here: they overlap nothing.
    order.erase(std::remove_if(order.begin(), order.end(), [&](std::size_t i) { return entries[i].size == 0; }),
                order.end());
    // Ties in offset go by directory index, so two entries at one place are met in directory
    // order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].offset != entries[b].offset ? entries[a].offset < entries[b].offset : a < b;
    });
    // The entry, of those met so far, that ends last; as entries come in offset order, a new one
    // overlaps an earlier one exactly when it starts before this one's end. Long (sectors 1 to 3)
    // then short (sector 2): 2 < 4, so they overlap.
    const ArchiveEntry* furthest = nullptr;
    for (const std::size_t i : order) {
        const ArchiveEntry& entry = entries[i];
        if (furthest != nullptr && entry.offset < furthest->offset + furthest->size) {
            // The two names are given in directory order, whichever lies first in the archive.
            const bool inOrder = furthest->index < entry.index;
            return "has entries " + escaped(inOrder ? furthest->name : entry.name, ControlBytesIn::Quote) + " and " +
                   escaped(inOrder ? entry.name : furthest->name, ControlBytesIn::Quote) + " that overlap";
        }
        // On an equal end the earlier entry stays.
        if (furthest == nullptr || entry.offset + entry.size > furthest->offset + furthest->size) {
            furthest = &entry;
        }
    }
    return {};
}

} // namespace

std::string readArchiveHeader(std::string_view headerBytes, std::uint64_t archiveSize, std::uint32_t& count)
{
    // The mark is checked first, so a file too short even for it ("VER") is "not a version 2
    // archive", not "ends within its header".
    if (headerBytes.size() < kVersionTwo.size() || !headerBytes.starts_with(kVersionTwo)) {
        return "is not a version 2 archive";
    }
    if (headerBytes.size() < kArchiveHeaderSize || archiveSize < kArchiveHeaderSize) {
        return "ends within its header";
    }
    const std::uint32_t entries = uint32At(headerBytes, kVersionTwo.size());
    // Checked before the limit, so an absurd count such as 0xFFFFFFFF is said to run past the end.
    if (directoryEnd(entries) > archiveSize) {
        return "has a directory of " + entriesText(entries) + " that runs past its end";
    }
    if (entries > kMostArchiveEntries) {
        return "has a directory of " + entriesText(entries) + ", more than the " + std::to_string(kMostArchiveEntries) +
               " the tool reads";
    }
    // `count` is set only when the header fits.
    count = entries;
    return {};
}

std::string readArchiveDirectory(std::string_view directoryBytes, std::uint32_t count, std::uint64_t archiveSize,
                                 std::vector<ArchiveEntry>& entries)
{
    // Cleared first, so every refusal leaves `entries` empty.
    entries.clear();
    const std::uint64_t end = directoryEnd(count);
    // The directory needs `end - 8` bytes; fewer arrive when the archive was cut after its header
    // was read.
    if (end > archiveSize || directoryBytes.size() < end - kArchiveHeaderSize) {
        return "has a directory of " + entriesText(count) + " that runs past its end";
    }
    std::vector<ArchiveEntry> read;
    read.reserve(count);
    std::string_view rest = directoryBytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view bytes = rest.substr(0, kArchiveEntrySize);
        rest.remove_prefix(kArchiveEntrySize);
        // The name is the last 24 bytes of the entry; bytes 6 and 7 are never read.
        const std::string_view nameField = bytes.substr(kArchiveEntrySize - kArchiveNameSize);
        const std::size_t nul = nameField.find('\0');
        if (nul == std::string_view::npos) {
            return "has an entry whose name has no NUL (number " + std::to_string(std::uint64_t{i} + 1) + " of " +
                   std::to_string(count) + " in its directory)";
        }
        // Sectors to bytes in 64 bits: 0xFFFFFFFF * 2048 plus 0xFFFF * 2048 stays far below 2^64,
        // so the sum below cannot wrap.
        ArchiveEntry entry{std::string(nameField.substr(0, nul)), kArchiveSectorSize * uint32At(bytes, 0),
                           kArchiveSectorSize * uint16At(bytes, 4), i};
        if (entry.offset + entry.size > archiveSize) {
            return "has an entry " + escaped(entry.name, ControlBytesIn::Quote) + " that runs past its end";
        }
        // An entry of size 0 may lie in the directory; only one holding data must start at or
        // after its end.
        if (entry.size != 0 && entry.offset < end) {
            return "has an entry " + escaped(entry.name, ControlBytesIn::Quote) + " that overlaps its directory";
        }
        read.push_back(std::move(entry));
    }
    // Overlaps are checked only once every entry lies within the archive.
    std::string problem = overlapIn(read);
    if (problem.empty()) {
        entries = std::move(read);
    }
    return problem;
}

bool isPlacementEntryName(std::string_view name) { return endsWithFolded(name, ".ipl"); }
