// The bytes of binary placement files and version 2 archives, as the unit and end-to-end tests write them: whole
// files from their records, and the pieces of an archive's directory to lay out a broken one by hand.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

inline constexpr std::size_t kSectorSize = 2048;
inline constexpr std::size_t kBinaryHeaderSize = 76;
inline constexpr std::size_t kBinaryInstSize = 40;
inline constexpr std::size_t kBinaryCarSize = 48;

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

// ---- Binary placement files: "bnry", the header of 76 bytes, the inst records of 40 bytes, then the cars.

struct BinaryInst {
    float x = 0, y = 0, z = 0;            // the position
    float rx = 0, ry = 0, rz = 0, rw = 1; // the rotation, a quaternion
    std::int32_t id = 0;                  // the object ID, at +0x1C
    std::int32_t interior = 0;            // at +0x20
    std::int32_t lod = -1;                // the index of its LOD's record, -1 for none; at +0x24
};

// A parked car: the position, the angle and the vehicle's model ID (not an object's), the other fields zero.
struct BinaryCar {
    float x = 0, y = 0, z = 0, angle = 0;
    std::int32_t model = 400;
};

enum class Padding {
    None,
    ToSector, // zeros up to a multiple of 2048 bytes, as a placement file inside an archive has
};

inline std::string binaryInstRecord(const BinaryInst& inst)
{
    std::string out;
    for (const float value : {inst.x, inst.y, inst.z, inst.rx, inst.ry, inst.rz, inst.rw}) {
        putFloat(out, value);
    }
    putInt32(out, inst.id);
    putInt32(out, inst.interior);
    putInt32(out, inst.lod);
    return out;
}

inline std::string binaryCarRecord(const BinaryCar& car)
{
    std::string out;
    for (const float value : {car.x, car.y, car.z, car.angle}) {
        putFloat(out, value);
    }
    putInt32(out, car.model);
    out.resize(kBinaryCarSize, '\0');
    return out;
}

// The header gives six sections by count, then by (offset, 0): the inst records at 76, the three sections that
// are never written (their offsets where they would start, after the inst records), the cars and the last section
// (never written either, its offset after the cars).
inline std::string binaryPlacementFile(const std::vector<BinaryInst>& records, Padding padding = Padding::None,
                                       const std::vector<BinaryCar>& cars = {})
{
    const auto instEnd = static_cast<std::int32_t>(kBinaryHeaderSize + kBinaryInstSize * records.size());
    const auto carsEnd = static_cast<std::int32_t>(instEnd + kBinaryCarSize * cars.size());
    std::string out = "bnry";
    for (const std::size_t count :
         {records.size(), std::size_t{0}, std::size_t{0}, std::size_t{0}, cars.size(), std::size_t{0}}) {
        putInt32(out, static_cast<std::int32_t>(count));
    }
    for (const std::int32_t offset :
         {static_cast<std::int32_t>(kBinaryHeaderSize), instEnd, instEnd, instEnd, instEnd, carsEnd}) {
        putInt32(out, offset);
        putInt32(out, 0);
    }
    for (const BinaryInst& inst : records) {
        out += binaryInstRecord(inst);
    }
    for (const BinaryCar& car : cars) {
        out += binaryCarRecord(car);
    }
    return padding == Padding::ToSector ? paddedTo(std::move(out)) : out;
}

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
