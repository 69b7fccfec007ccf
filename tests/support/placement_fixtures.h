// The bytes of binary placement files and version 2 archives, as the unit and end-to-end tests write them: whole
// files from their records, and the pieces of an archive's directory to lay out a broken one by hand.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

inline constexpr std::size_t kSectorSize = 2048;

// The little-endian bytes of a value of 4 or 2 bytes, appended to `out`.
inline void putUint32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8U * static_cast<unsigned>(i))) & 0xFFU);
    }
}
inline void putInt32(std::string& out, std::int32_t value) { putUint32(out, static_cast<std::uint32_t>(value)); }
inline void putUint16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFFU);
    out += static_cast<char>((value >> 8U) & 0xFFU);
}
inline void putFloat(std::string& out, float value) { putUint32(out, std::bit_cast<std::uint32_t>(value)); }

// `bytes` with zeros up to the next multiple of `unit` (none when it is one already).
inline std::string paddedTo(std::string bytes, std::size_t unit = kSectorSize)
{
    bytes.resize((bytes.size() + unit - 1) / unit * unit, '\0');
    return bytes;
}

// ---- Binary placement files: "bnry", the header of 76 bytes, the inst records of 40 bytes, then what follows.

// The little-endian bytes of a 32-bit value, written over `bytes` at `at`.
inline void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i, value >>= 8) {
        bytes[at + i] = static_cast<char>(value & 0xFF);
    }
}

struct BinaryInst {
    std::int32_t id = 0;
    std::int32_t lodIndex = -1;
    float x = 0;
    std::int32_t interior = 0;
};

struct BinaryFile {
    std::vector<BinaryInst> records;
    std::size_t padTo = 0; // pad with zeros to a multiple of this many bytes (0: none)
    // The counts and offsets of the second to last sections (0x08, 0x0C, 0x10, cars at 0x14, 0x18), all 0 unless set.
    std::array<std::int32_t, 5> otherCounts{};
    std::array<std::uint32_t, 5> otherOffsets{};
    std::optional<std::int32_t> instCount{}; // the header's count of inst records: the records' own unless set
    std::uint32_t instOffset = 76;           // the header's offset of the inst records
    std::string tail{};                      // bytes after the records (another section's, before the padding)

    std::string bytes() const
    {
        std::string out(76, '\0');
        out.replace(0, 4, "bnry");
        putLittleEndian(out, 0x04,
                        static_cast<std::uint32_t>(instCount.value_or(static_cast<std::int32_t>(records.size()))));
        for (std::size_t i = 0; i < 5; ++i) {
            putLittleEndian(out, 0x08 + 4 * i, static_cast<std::uint32_t>(otherCounts[i]));
            putLittleEndian(out, 0x24 + 8 * i, otherOffsets[i]);
        }
        putLittleEndian(out, 0x1C, instOffset);
        for (const BinaryInst& record : records) {
            std::string r(40, '\0');
            std::uint32_t xBits = 0;
            std::memcpy(&xBits, &record.x, 4);
            putLittleEndian(r, 0x00, xBits);
            putLittleEndian(r, 0x18, 0x3F800000); // the rotation's w: 1.0
            putLittleEndian(r, 0x1C, static_cast<std::uint32_t>(record.id));
            putLittleEndian(r, 0x20, static_cast<std::uint32_t>(record.interior));
            putLittleEndian(r, 0x24, static_cast<std::uint32_t>(record.lodIndex));
            out += r;
        }
        out += tail;
        if (padTo != 0 && out.size() % padTo != 0) {
            out.resize(out.size() + padTo - out.size() % padTo, '\0');
        }
        return out;
    }
};

// ---- Version 2 archives: "VER2", the number of entries, 32 bytes per entry, then the entries' data.

// The header of a version 2 archive of `count` entries.
inline std::string archiveHeader(std::uint32_t count)
{
    std::string out = "VER2";
    putUint32(out, count);
    return out;
}

// One entry of the directory: its offset and size in sectors, the 16 bits after them, and its name in 24 bytes,
// padded with NULs (a name of 24 bytes or more is cut there and has no NUL).
inline std::string archiveDirectoryEntry(std::uint32_t offsetSectors, std::uint16_t sizeSectors, std::string_view name,
                                         std::uint16_t unused = 0)
{
    std::string out;
    putUint32(out, offsetSectors);
    putUint16(out, sizeSectors);
    putUint16(out, unused);
    std::string field(name.substr(0, 24));
    field.resize(24, '\0');
    return out + field;
}

// An archive of the entries (name, data) in their order: the directory padded to whole sectors, then each entry's
// data padded to whole sectors, one after the other. Names of 24 bytes or more are cut (and have no NUL).
inline std::string versionTwoArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string directory = archiveHeader(static_cast<std::uint32_t>(entries.size()));
    std::string data;
    const std::size_t directorySectors = (8 + 32 * entries.size() + kSectorSize - 1) / kSectorSize;
    for (const auto& [name, bytes] : entries) {
        const std::size_t sectors = paddedTo(bytes).size() / kSectorSize;
        directory += archiveDirectoryEntry(static_cast<std::uint32_t>(directorySectors + data.size() / kSectorSize),
                                           static_cast<std::uint16_t>(sectors), name);
        data += paddedTo(bytes);
    }
    return paddedTo(std::move(directory)) + data;
}

} // namespace support
