// One file given the content of another: byte for byte whichever way it goes, shared blocks on a file system that
// has them (a loop-mounted image, where the machine allows), a copy where it has none; and bytes written at a place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#ifndef _WIN32
#include "unit/shared_blocks_folder.h"
#endif
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "os/os.h"
#include "os/paths.h"
#include "unit/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that differ from one sector to the next, so that a sector copied to the wrong place shows.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131U + i / 2048U * 7U) & 0xFFU);
    }
    return bytes;
}

std::string readAtPosition(int fd, std::size_t size)
{
    std::string bytes(size, '\0');
    const long long got = os::readSome(fd, bytes.data(), size);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Clones files of the sizes into new files in `folder`, and checks each copy whole, the positions left and, when
// given, the way.
void checkClones(const fs::path& folder, std::optional<os::CloneWay> expected)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2048}, (std::size_t{3} << 20U) + 7}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string bytes = patterned(size);
        const fs::path source = folder / ("source" + std::to_string(size));
        const fs::path target = folder / ("target" + std::to_string(size));
        std::ofstream(source, std::ios::binary) << bytes;
        const int from = os::openFile(os::nameOf(source), os::OpenFor::Reading, {});
        const int to = os::openFile(os::nameOf(target), os::OpenFor::New, {});
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        const long long fromPos = size > 0 ? 1 : 0;
        ASSERT_TRUE(os::seekTo(from, fromPos));
        os::CloneWay way{};
        os::Failure failure;
        EXPECT_TRUE(os::cloneContent(from, to, way, failure)) << failure.reason;
        if (expected) {
            EXPECT_EQ(way, *expected);
        }
        EXPECT_EQ(readAtPosition(from, 1), bytes.substr(static_cast<std::size_t>(fromPos), 1));
        EXPECT_TRUE(os::closeFile(from));
        // The destination is still at its first byte: a write goes there.
        EXPECT_EQ(os::writeSome(to, "!", 1), 1);
        EXPECT_TRUE(os::closeFile(to));
        const std::string copied = contentOf(target);
        EXPECT_EQ(copied.size(), std::max<std::size_t>(size, 1));
        EXPECT_TRUE(copied.substr(1) == bytes.substr(std::min<std::size_t>(size, 1))) << "the copy differs";
        EXPECT_TRUE(contentOf(source) == bytes) << "the source changed";
    }
}

TEST(CloneContent, CopiesAreByteExact)
{
    const fs::path folder = unit::newTemporaryFolder("ide-clone-");
    ASSERT_FALSE(folder.empty());
    // The system's temporary folder may share blocks or not; on Windows a copy is all there is.
#ifdef _WIN32
    checkClones(folder, os::CloneWay::Copied);
#else
    checkClones(folder, std::nullopt);
#endif
    fs::remove_all(folder);
}

#ifdef __linux__

TEST(CloneContent, IsACopyWhereTheFileSystemSharesNoBlocks)
{
    struct statfs info {};
    if (::statfs("/dev/shm", &info) != 0 || info.f_type != TMPFS_MAGIC) {
        GTEST_SKIP() << "/dev/shm is no tmpfs";
    }
    std::string pattern = "/dev/shm/ide-clone-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    checkClones(folder, os::CloneWay::Copied);
    fs::remove_all(folder);
}

// A file of the kernel's own says its size is 0 and is copied by reading it to its end.
TEST(CloneContent, ReadsToTheEndWhereTheKernelCopiesNothing)
{
    const fs::path folder = unit::newTemporaryFolder("ide-clone-");
    ASSERT_FALSE(folder.empty());
    const int from = os::openFile("/proc/self/mountinfo", os::OpenFor::Reading, {});
    const int to = os::openFile(os::nameOf(folder / "mounts"), os::OpenFor::New, {});
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    os::CloneWay way{};
    os::Failure failure;
    EXPECT_TRUE(os::cloneContent(from, to, way, failure)) << failure.reason;
    EXPECT_EQ(way, os::CloneWay::Copied);
    EXPECT_TRUE(os::closeFile(from));
    EXPECT_TRUE(os::closeFile(to));
    EXPECT_NE(contentOf(folder / "mounts").find(" / "), std::string::npos);
    fs::remove_all(folder);
}

// Each file system that shares blocks is made where the machine allows; the test is skipped where it makes none.
TEST(CloneContent, SharesTheBlocksOnAFileSystemThatCan)
{
    std::string whyNot;
    int made = 0;
    for (const char* fileSystem : {"btrfs", "xfs"}) {
        SCOPED_TRACE(fileSystem);
        const unit::SharedBlocksFolder shared(fileSystem);
        if (shared.path().empty()) {
            if (whyNot.find(shared.whyNot()) == std::string::npos) {
                whyNot += (whyNot.empty() ? "" : "; ") + shared.whyNot();
            }
            continue;
        }
        ++made;
        checkClones(shared.path(), os::CloneWay::SharedBlocks);
        // A write to the clone is its own: the source keeps its bytes.
        const std::string bytes = patterned(std::size_t{1} << 20U);
        std::ofstream(shared.path() / "a", std::ios::binary) << bytes;
        const int from = os::openFile(os::nameOf(shared.path() / "a"), os::OpenFor::Reading, {});
        const int to = os::openFile(os::nameOf(shared.path() / "b"), os::OpenFor::New, {});
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        os::CloneWay way{};
        os::Failure failure;
        EXPECT_TRUE(os::cloneContent(from, to, way, failure)) << failure.reason;
        EXPECT_TRUE(os::writeAt(to, 4096, "changed"));
        EXPECT_TRUE(os::closeFile(from));
        EXPECT_TRUE(os::closeFile(to));
        EXPECT_TRUE(contentOf(shared.path() / "a") == bytes);
        EXPECT_TRUE(contentOf(shared.path() / "b") == std::string(bytes).replace(4096, 7, "changed"));
    }
    if (made == 0) {
        GTEST_SKIP() << "no file system that shares blocks: " << whyNot;
    }
}

#endif

TEST(CloneContent, SaysWhyItFails)
{
    const fs::path folder = unit::newTemporaryFolder("ide-clone-");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder / "source", std::ios::binary) << "content";
    std::ofstream(folder / "target", std::ios::binary) << "";
    const int from = os::openFile(os::nameOf(folder / "source"), os::OpenFor::Reading, {});
    const int to = os::openFile(os::nameOf(folder / "target"), os::OpenFor::Reading, {}); // not for writing
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    os::CloneWay way{};
    os::Failure failure;
    EXPECT_FALSE(os::cloneContent(from, to, way, failure));
    EXPECT_EQ(failure.reason, os::reasonFor(EBADF));
    EXPECT_TRUE(os::closeFile(from));
    EXPECT_TRUE(os::closeFile(to));
    EXPECT_EQ(contentOf(folder / "target"), "");
    fs::remove_all(folder);
}

TEST(WriteAt, WritesAtThePlaceAndLeavesThePosition)
{
    const fs::path folder = unit::newTemporaryFolder("ide-write-at-");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder / "file", std::ios::binary) << "hello world";
    const int fd = os::openFile(os::nameOf(folder / "file"), os::OpenFor::Update, {});
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(os::seekTo(fd, 2));
    EXPECT_TRUE(os::writeAt(fd, 6, "WORLD"));
    EXPECT_TRUE(os::writeAt(fd, 14, "!"));
    EXPECT_EQ(readAtPosition(fd, 3), "llo");
    EXPECT_EQ(os::writeSome(fd, "_", 1), 1);
    EXPECT_TRUE(os::closeFile(fd));
    EXPECT_EQ(contentOf(folder / "file"), std::string("hello_WORLD\0\0\0!", 15));
    const int reading = os::openFile(os::nameOf(folder / "file"), os::OpenFor::Reading, {});
    ASSERT_GE(reading, 0);
    EXPECT_FALSE(os::writeAt(reading, 0, "x"));
    EXPECT_EQ(os::lastError(), EBADF);
    EXPECT_TRUE(os::closeFile(reading));
    fs::remove_all(folder);
}

} // namespace
