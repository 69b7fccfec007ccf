// The SHA-256 checksum of a run of bytes, given in pieces of any size: the tool's record of what a file held, so
// that a later run can tell whether the file still holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
public:
    Sha256();
    // Adds the bytes after those added so far.
    void add(std::string_view bytes);
    // The checksum of every byte added, as 64 small hexadecimal digits; the checksum then starts anew.
    std::string finishHex();

private:
    void addBlock(const unsigned char* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};
