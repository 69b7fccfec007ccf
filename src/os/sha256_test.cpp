// The checksum against the standard's test vectors, and the same checksum whatever the sizes of the pieces the
// bytes come in, across the ends of blocks and of the padding.
#include "os/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string checksumOf(const std::string& bytes)
{
    Sha256 sum;
    sum.add(bytes);
    return sum.finishHex();
}

TEST(Sha256, GivesTheStandardsTestVectors)
{
    const struct {
        std::string message;
        const char* checksum;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checksumOf(c.message), c.checksum) << c.message.size() << " bytes";
    }
}

TEST(Sha256, PiecesOfAnySizeGiveTheChecksumOfTheWhole)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        bytes += static_cast<char>(i * 37 + 11);
    }
    for (std::size_t length : {55U, 56U, 63U, 64U, 65U, 119U, 120U, 128U, 300U}) {
        const std::string whole = bytes.substr(0, length);
        const std::string expected = checksumOf(whole);
        for (std::size_t piece : {1U, 3U, 63U, 64U, 65U}) {
            Sha256 sum;
            for (std::size_t pos = 0; pos < whole.size(); pos += piece) {
                sum.add(std::string_view(whole).substr(pos, piece));
                sum.add(std::string_view()); // no bytes, and no data pointer either
            }
            EXPECT_EQ(sum.finishHex(), expected) << length << " bytes in pieces of " << piece;
        }
    }
}

} // namespace
