// Tests of finding line ends 64 bytes at a time: the machine's quick way agrees with the byte-by-byte one.
#include "run/newline_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(NewlineScan, FindsEveryLineEndOfABlockAndNoOtherByte)
{
    std::vector<std::string> blocks = {std::string(kNewlineBlock, '\n'), std::string(kNewlineBlock, 'x'),
                                       // Bytes next to "\n" and those whose high bit is set.
                                       std::string(kNewlineBlock, '\x0B'), std::string(kNewlineBlock, '\x8A')};
    for (std::size_t i = 0; i < kNewlineBlock; ++i) {
        std::string one(kNewlineBlock, '\t');
        one[i] = '\n';
        blocks.push_back(one);
    }
    // Mixed blocks from a fixed sequence (a linear congruential one), the same in every run.
    std::uint64_t state = 7;
    for (int i = 0; i < 200; ++i) {
        std::string mixed(kNewlineBlock, ' ');
        for (char& ch : mixed) {
            constexpr char kBytes[] = {'\n', '\r', '\x0B', '\x09', '\x8A', '\xFF', 'a', '1'};
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            ch = kBytes[(state >> 61) % sizeof kBytes];
        }
        blocks.push_back(mixed);
    }
    for (const std::string& block : blocks) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < kNewlineBlock; ++i) {
            expected |= static_cast<std::uint64_t>(block[i] == '\n') << i;
        }
        EXPECT_EQ(newlineBitsByBytes(block.data()), expected);
        EXPECT_EQ(newlineBits(block.data()), expected);
    }
}

} // namespace
