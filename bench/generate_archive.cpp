// The benchmark's archive: a version 2 archive of ENTRIES binary placement files of RECORDS inst records each,
// placing the objects FIRST_ID, FIRST_ID + 1, ... in turn, then one entry of zeros that brings it to MIB MiB.
// Usage: generate_archive OUT.img ENTRIES RECORDS FIRST_ID OBJECTS MIB
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Entries' offsets and sizes are counted in sectors of this many bytes, so every entry's data is
// padded to whole sectors.
constexpr std::uint64_t kSector = 2048;

// Stores `value` little-endian, lowest byte first, at `at` through `at + 3`; the caller keeps
// those bytes within `out`, since operator[] does not check.
void put32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i, value >>= 8) {
        out[at + i] = static_cast<char>(value & 0xFF);
    }
}

// `next` is shared by every call, so IDs keep cycling across entries instead of restarting: with
// OBJECTS 3 and RECORDS 2, the first file places FIRST_ID + 0 and + 1, the second + 2 and + 0.
std::string placementFile(std::uint32_t records, std::uint32_t firstId, std::uint32_t objects, std::uint32_t& next)
{
    // The header of 76 bytes, then 40 bytes per record, all zero, so that every field not set
    // below reads as 0.
    std::string file(76 + std::size_t{records} * 40, '\0');
    file.replace(0, 4, "bnry");
    // The inst count at 4, and at 0x1C the offset of the inst records, which start right after the
    // header.
    put32(file, 0x04, records);
    put32(file, 0x1C, 76);
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::size_t at = 76 + std::size_t{r} * 40;
        // Adding the record's index gives each record in a file a different position.
        put32(file, at, 0x42C80000 + r);    // a position
        put32(file, at + 0x18, 0x3F800000); // the rotation's w: 1.0
        put32(file, at + 0x1C, firstId + next);
        put32(file, at + 0x24, 0xFFFFFFFF); // no LOD
        next = (next + 1) % objects;
    }
    // Padded up to whole sectors, e.g. 76 + 100 * 40 = 4076 bytes becomes 4096, two sectors.
    file.resize((file.size() + kSector - 1) / kSector * kSector, '\0');
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        (void)std::fputs("usage: generate_archive OUT.img ENTRIES RECORDS FIRST_ID OBJECTS MIB\n", stderr);
        return 2;
    }
    const auto entries = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto records = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto firstId = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    const auto objects = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    // MiB to bytes: a shift by 20 multiplies by 1,048,576.
    const std::uint64_t total = std::strtoull(argv[6], nullptr, 10) << 20;
    // The placement entries, then fillers of at most 65535 sectors each (an entry's size is 16 bits of sectors).
    constexpr std::uint64_t kMostSectors = 65535;
    // Sectors per placement entry, rounded up as placementFile pads them: RECORDS 100 gives 2.
    const std::uint64_t placementSectors = (76 + std::uint64_t{records} * 40 + kSector - 1) / kSector;
    // The bytes left to fill after one directory sector and the placement entries; 0 when those
    // already reach MIB.
    const std::uint64_t fillerBytes = total > (1 + std::uint64_t{entries} * placementSectors) * kSector
                                          ? total - (1 + std::uint64_t{entries} * placementSectors) * kSector
                                          : 0;
    // Filler entries, rounded up: 200,000 filler sectors need 4, since 3 * 65535 = 196,605.
    const std::uint64_t fillers = (fillerBytes / kSector + kMostSectors - 1) / kMostSectors;
    const std::uint64_t count = entries + fillers;
    // 8 header bytes plus 32 per entry, in whole sectors: 100 entries take 3208 bytes, so 2
    // sectors.
    const std::uint64_t directorySectors = (8 + 32 * count + kSector - 1) / kSector;
    std::string directory(directorySectors * kSector, '\0');
    // Written once now to reserve its sectors; the places are filled in below and the directory
    // rewritten at 156.
    directory.replace(0, 4, "VER2");
    put32(directory, 4, static_cast<std::uint32_t>(count));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    // Where the next entry's data starts: right after the directory.
    std::uint64_t sector = directorySectors;
    std::uint64_t fillerLeft = fillerBytes / kSector;
    std::uint32_t next = 0;
    const std::string filler(kMostSectors * kSector, 'm');
    for (std::uint64_t e = 0; e < count; ++e) {
        const std::size_t at = 8 + static_cast<std::size_t>(e) * 32;
        std::string data;
        std::string name;
        std::uint64_t sectors = 0;
        if (e < entries) {
            data = placementFile(records, firstId, objects, next);
            name = "area" + std::to_string(e) + "_stream0.ipl";
            sectors = data.size() / kSector;
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
        } else {
            // Each filler takes up to 65535 sectors; the last takes what is left.
            sectors = std::min(fillerLeft, kMostSectors);
            fillerLeft -= sectors;
            name = "filler" + std::to_string(e - entries) + ".dff";
            out.write(filler.data(), static_cast<std::streamsize>(sectors * kSector));
        }
        // Offset in sectors at 0, the 16-bit size at 4 and 5, bytes 6 and 7 left zero, the name
        // from 8.
        put32(directory, at, static_cast<std::uint32_t>(sector));
        directory[at + 4] = static_cast<char>(sectors & 0xFF);
        directory[at + 5] = static_cast<char>((sectors >> 8) & 0xFF);
        // The rest of the 24-byte name field stays zero, so a name shorter than 24 bytes ends with
        // a NUL.
        directory.replace(at + 8, name.size(), name);
        sector += sectors;
    }
    out.seekp(0);
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    out.close();
    // The stream's failure flags persist, so a failed write anywhere above also makes this 1.
    return out.good() ? 0 : 1;
}
