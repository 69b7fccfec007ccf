// The benchmark's binary placement file: a header of 76 bytes, then RECORDS inst records of 40 bytes each,
// placing the objects FIRST_ID, FIRST_ID + 1, ... FIRST_ID + OBJECTS - 1 in turn, each record at its own position.
// Usage: generate_binary OUT.ipl RECORDS FIRST_ID OBJECTS
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void put32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i, value >>= 8) {
        out[at + i] = static_cast<char>(value & 0xFF);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        (void)std::fputs("usage: generate_binary OUT.ipl RECORDS FIRST_ID OBJECTS\n", stderr);
        return 2;
    }
    const auto records = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto firstId = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto objects = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    if (objects == 0) {
        (void)std::fputs("generate_binary: OBJECTS must be at least 1\n", stderr);
        return 2;
    }
    std::string header(76, '\0');
    header.replace(0, 4, "bnry");
    put32(header, 0x04, records);
    put32(header, 0x1C, 76);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // Written in pieces of 6,500 records (260,000 bytes), the memory the same whatever RECORDS is.
    constexpr std::uint32_t kPiece = 6500;
    std::string piece;
    std::uint32_t next = 0;
    for (std::uint32_t first = 0; first < records; first += kPiece) {
        piece.assign(std::size_t{std::min(records - first, kPiece)} * 40, '\0');
        for (std::size_t at = 0; at < piece.size(); at += 40) {
            const auto r = static_cast<std::uint32_t>(at / 40);
            put32(piece, at, 0x42C80000 + ((first + r) & 0xFFFF)); // a position
            put32(piece, at + 0x18, 0x3F800000);                   // the rotation's w: 1.0
            put32(piece, at + 0x1C, firstId + next);
            put32(piece, at + 0x24, 0xFFFFFFFF); // no LOD
            next = next + 1 == objects ? 0 : next + 1;
        }
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    out.close();
    return out.good() ? 0 : 1;
}
