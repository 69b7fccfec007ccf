// The directory of a version 2 archive (.img), read from the archive's first bytes as a caller streams them, and
// why an archive does not fit: the places of its entries, for the placement files inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The format: the header of 8 bytes ("VER2", the number of entries), then 32 bytes per entry (its offset and its size
// in sectors of 2048 bytes, a 16-bit field that is not read, 24 bytes of name ended by a NUL); the entries' data
// follow the directory. An older archive has no header (its directory is a .dir file of its own) and is refused.
//
// Each call returns why the archive does not fit, as a clause that follows its name ("stream.img has entries
// 'a.ipl' and 'b.ipl' that overlap"), or an empty string when it fits. Only the directory is held in memory, and a
// directory that runs past the archive's end is refused by its header, before anything is allocated for it.
inline constexpr std::uint64_t kArchiveSectorSize = 2048;
inline constexpr std::size_t kArchiveHeaderSize = 8;
inline constexpr std::size_t kArchiveEntrySize = 32;
inline constexpr std::size_t kArchiveNameSize = 24;
// The most entries a directory may have: far more than any archive holds, and a directory of them still takes less
// than 150 MiB of memory while it is read.
inline constexpr std::uint32_t kMostArchiveEntries = std::uint32_t{1} << 20;

struct ArchiveEntry {
    std::string name;         // up to its NUL
    std::uint64_t offset = 0; // in bytes, from the archive's first byte
    std::uint64_t size = 0;   // in bytes: whole sectors
    std::uint32_t index = 0;  // its place in the directory, from 0
    bool operator==(const ArchiveEntry&) const = default;
};

// The header of an archive of `archiveSize` bytes: `headerBytes` is what the caller read of its first 8 bytes
// (less when the archive is shorter). Sets `count` to the number of entries when it fits; a directory of that many
// entries then lies within the archive, and is the next kArchiveEntrySize * count bytes.
std::string readArchiveHeader(std::string_view headerBytes, std::uint64_t archiveSize, std::uint32_t& count);

// The directory of `count` entries (the header's) read after the header: `directoryBytes` is what the caller read
// of its kArchiveEntrySize * count bytes (less, where the archive was cut since its header was read, runs past its
// end). Replaces `entries` with the entries in the directory's order when it fits, and clears them when not. An
// entry must lie within the archive and after the directory, and overlap no other; an entry of size 0 may lie
// anywhere up to the archive's end and overlaps nothing.
std::string readArchiveDirectory(std::string_view directoryBytes, std::uint32_t count, std::uint64_t archiveSize,
                                 std::vector<ArchiveEntry>& entries);

// Whether an entry's name ends in ".ipl", in any letter case: the placement files of an archive.
bool isPlacementEntryName(std::string_view name);
