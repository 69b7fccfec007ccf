// Tests of the file stream on real files: opening without truncation, cutting the old tail on close,
// appending, line ends, and the failure rules of opening, closing, reading and writing.
#include "run/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr std::string_view kEol = "\r\n";
#else
constexpr std::string_view kEol = "\n";
#endif

class FileStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("ide-stream-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    void put(const char* name, const std::string& bytes) const { std::ofstream(path(name), std::ios::binary) << bytes; }
    std::string get(const char* name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

TEST_F(FileStreamTest, UpdateOpenKeepsContentUntilAWrittenStreamIsClosed)
{
    const std::string old = "old line one\nold line two\nold line three\n";
    put("p.ide", old);
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("p.ide")));
    EXPECT_EQ(get("p.ide"), old);
    stream.writeLine("new");
    EXPECT_EQ(get("p.ide"), "new" + std::string(kEol) + old.substr(3 + kEol.size())) << "a line end flushes";
    stream.close();
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(get("p.ide"), "new" + std::string(kEol)) << "the old tail is cut on close";
}

TEST_F(FileStreamTest, AStreamThatWasOnlyReadLeavesItsFileAsItWas)
{
    put("in.ide", "1, a\n2, b\n");
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("in.ide")));
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    stream.close();
    EXPECT_EQ(get("in.ide"), "1, a\n2, b\n");
}

TEST_F(FileStreamTest, UpdateNeedsAnExistingFileAndCreateEmptiesOne)
{
    FileStream stream;
    EXPECT_FALSE(stream.openForUpdate(path("missing.ide")));
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(fs::exists(path("missing.ide")));
    put("full.ide", "content\n");
    ASSERT_TRUE(stream.openWithCreate(path("full.ide")));
    EXPECT_FALSE(stream.failed()) << "a successful open clears the failed state";
    EXPECT_EQ(get("full.ide"), "");
    EXPECT_FALSE(stream.openWithCreate(path("other.ide"))) << "a stream that is open can't be opened again";
    EXPECT_TRUE(stream.failed());
    EXPECT_TRUE(stream.isOpen());
    EXPECT_FALSE(fs::exists(path("other.ide")));
    FileStream nowhere;
    EXPECT_FALSE(nowhere.openWithCreate(path("no-such-dir/x.ide")));
}

TEST_F(FileStreamTest, AppendingStreamWritesAfterTheOldContent)
{
    put("run.log", "earlier run\n");
    FileStream stream;
    stream.setAppends(true);
    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    stream.writeLine("this run");
    stream.close();
    EXPECT_EQ(get("run.log"), "earlier run\nthis run" + std::string(kEol));
}

TEST_F(FileStreamTest, DiscardedContentIsGoneAtOnce)
{
    put("IDE_Process.txt", "1, left over\n2, left over\n");
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("IDE_Process.txt")));
    stream.discardContent();
    EXPECT_EQ(get("IDE_Process.txt"), "");
    stream.writeLine("3, new");
    stream.close();
    EXPECT_EQ(get("IDE_Process.txt"), "3, new" + std::string(kEol));
}

TEST_F(FileStreamTest, ReadsLinesOfEitherLineEnd)
{
    put("in.ide", "a\r\nb\nc\rd\r\r\n\ne");
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("in.ide")));
    std::string line;
    const char* expected[] = {"a", "b", "c\rd\r", "", "e"};
    for (const char* want : expected) {
        ASSERT_TRUE(stream.readLine(line));
        EXPECT_EQ(line, want);
    }
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "") << "a read that finds nothing leaves an empty text";
    EXPECT_TRUE(stream.failed());
    line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept") << "a failed stream leaves the target unchanged";
}

TEST_F(FileStreamTest, OwnLineEndsReadBackExactly)
{
    FileStream out;
    ASSERT_TRUE(out.openWithCreate(path("IDE_Process.txt")));
    out.writeLine("1, a\r");
    out.writeLine("");
    out.close();
    FileStream in;
    in.setLineEnds(LineEnds::ThisPlatform);
    ASSERT_TRUE(in.openForUpdate(path("IDE_Process.txt")));
    std::string line;
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, "1, a\r");
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in.readLine(line));
}

TEST_F(FileStreamTest, LongLinesAndHeldFlushesCrossBufferBoundaries)
{
    const std::string longLine(1'000'003, 'x');
    FileStream out;
    ASSERT_TRUE(out.openWithCreate(path("big.ide")));
    {
        FlushHold hold(out);
        for (int i = 0; i < 50'000; ++i) {
            out.writeLine("12345, model, txd, 1, 100");
        }
        out.writeLine(longLine);
    }
    EXPECT_EQ(get("big.ide").size(), 50'000 * (25 + kEol.size()) + longLine.size() + kEol.size())
        << "released holds leave every line in the file";
    out.close();
    FileStream in;
    ASSERT_TRUE(in.openForUpdate(path("big.ide")));
    std::string line;
    int count = 0;
    while (in.readLine(line) && line != longLine) {
        ASSERT_EQ(line, "12345, model, txd, 1, 100");
        ++count;
    }
    EXPECT_EQ(count, 50'000);
    EXPECT_EQ(line, longLine);
}

TEST_F(FileStreamTest, ClosedStreamsFailQuietly)
{
    FileStream stream;
    stream.writeLine("nowhere");
    EXPECT_FALSE(stream.isOpen());
    stream.close();
    EXPECT_TRUE(stream.failed()) << "closing a stream that is not open marks it failed";
    std::string line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept");
}

TEST_F(FileStreamTest, DeletesFilesByName)
{
    put("IDE_Process.txt", "x\n");
    EXPECT_TRUE(deleteFile(path("IDE_Process.txt")));
    EXPECT_FALSE(fs::exists(path("IDE_Process.txt")));
    EXPECT_FALSE(deleteFile(path("IDE_Process.txt")));
}

} // namespace
