// Binary placement files made from a table, for the tests: no sample files from elsewhere. The header is laid out as
// the tool reads it; the sections the tool leaves alone can be given counts and offsets of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace unit {

struct BinaryInst {
    std::int32_t id = 0;
    std::int32_t lodIndex = -1;
    float x = 0;
    std::int32_t interior = 0;
};

inline void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i, value >>= 8) {
        bytes[at + i] = static_cast<char>(value & 0xFF);
    }
}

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

} // namespace unit
