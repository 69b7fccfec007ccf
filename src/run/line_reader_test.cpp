// Tests of the line reader on real files: lines of any line end, kept line ends, lines copied and handed out in
// bulk as they are read one by one, an opened file left as it was, and the failures of opening and reading.
#include "run/line_reader.h"

#include "unit/folder_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LineReaderTest : public unit::FolderTest {
protected:
    LineReaderTest() : FolderTest("ide-reader-") {}
};

TEST_F(LineReaderTest, AStreamThatWasOnlyReadLeavesItsFileAsItWas)
{
    put("in.ide", "1, a\n2, b\n");
    LineReader stream;
    ASSERT_TRUE(stream.openForUpdate(path("in.ide")));
    std::string line;
    EXPECT_TRUE(stream.readLine(line));
    stream.close();
    EXPECT_EQ(get("in.ide"), "1, a\n2, b\n");
}

TEST_F(LineReaderTest, UpdateNeedsAnExistingFileAndCreateKeepsOneUntilWritten)
{
    LineReader stream;
    EXPECT_FALSE(stream.openForUpdate(path("missing.ide")));
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(fs::exists(path("missing.ide")));
    ASSERT_TRUE(stream.openWithCreate(path("new.ide")));
    EXPECT_FALSE(stream.failed()) << "a successful open clears the failed state";
    EXPECT_TRUE(stream.created());
    std::string line;
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(stream.failure().text(), "") << "a file made here can be read: it is empty, not unreadable";
    stream.close();
    EXPECT_TRUE(fs::exists(path("new.ide")));
    put("full.ide", "content\n");
    ASSERT_TRUE(stream.openWithCreate(path("full.ide")));
    EXPECT_FALSE(stream.created()) << "an existing file is opened, not made";
    EXPECT_EQ(get("full.ide"), "content\n") << "its bytes stay until new ones are written";
    EXPECT_FALSE(stream.openWithCreate(path("other.ide"))) << "a stream that is open can't be opened again";
    EXPECT_TRUE(stream.failed());
    EXPECT_TRUE(stream.isOpen());
    EXPECT_FALSE(fs::exists(path("other.ide")));
    LineReader nowhere;
    EXPECT_FALSE(nowhere.openWithCreate(path("no-such-dir/x.ide")));
}

TEST_F(LineReaderTest, ReadsLinesOfEitherLineEnd)
{
    put("in.ide", "a\r\nb\nc\rd\r\r\n\ne");
    LineReader stream;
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

// Placement files are copied byte for byte: each line comes with its own line end, whatever the platform.
TEST_F(LineReaderTest, KeptLineEndsComeWithTheirLines)
{
    const std::string bytes = "a\r\nb\nc\rd\r\r\n\n" + std::string(70'000, 'x') + "\ne";
    put("in.ipl", bytes);
    LineReader stream;
    stream.setLineEnds(LineEnds::Kept);
    ASSERT_TRUE(stream.openForUpdate(path("in.ipl")));
    std::string copy;
    std::string_view line;
    while (stream.readLineView(line)) {
        EXPECT_TRUE(line.ends_with('\n') || line == "e") << line.substr(0, 10);
        copy += line;
    }
    EXPECT_EQ(copy, bytes);
}

// Copying the lines a test keeps writes what reading them one by one and writing each would: whatever their line
// ends, across the read buffer's end, a long line included, with or without the first line read before.
TEST_F(LineReaderTest, CopiedLinesAreTheLinesReadAndWritten)
{
    const auto keep = [](std::string_view line) { return !line.starts_with('#'); };
    const std::string many = [] {
        std::string lines;
        for (int i = 0; i < 30'000; ++i) {
            lines += (i % 7 == 0 ? "# note " : "1000, model, txd, 1, 100") + std::string(i % 5 == 0 ? "\r\n" : "\n");
        }
        return lines;
    }();
    const std::string inputs[] = {
        "",
        "1, a\n# b\n2, c\r\n\n\r\n3, d",
        "# only\r\n# notes\n",
        many,
        "1, a\n" + std::string(300'000, 'x') + "\r\n# b\n" + many.substr(0, 100'000) + "9, z",
    };
    for (const std::string& input : inputs) {
        for (const LineEnds ends : {LineEnds::AnyPlatform, LineEnds::ThisPlatform}) {
            for (const bool firstReadAlone : {false, true}) {
                put("in.ide", input);
                std::string expected;
                {
                    LineReader in;
                    LineWriter out;
                    in.setLineEnds(ends);
                    ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                    ASSERT_TRUE(out.openWithCreate(path("one_by_one.txt")));
                    std::string_view line;
                    while (in.nextLine(line)) {
                        if (keep(line)) {
                            out.putLine(line);
                        }
                    }
                    out.close();
                    expected = get("one_by_one.txt");
                }
                LineReader in;
                LineWriter out;
                in.setLineEnds(ends);
                ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                ASSERT_TRUE(out.openWithCreate(path("copied.txt")));
                {
                    const FlushHold hold(out);
                    std::string_view line;
                    if (firstReadAlone && in.nextLine(line) && keep(line)) {
                        out.putLine(line);
                    }
                    in.copyLinesTo(out, keep);
                }
                std::string_view left;
                EXPECT_FALSE(in.nextLine(left)) << "the copy reads the stream to its end";
                out.close();
                EXPECT_FALSE(out.failed());
                EXPECT_EQ(get("copied.txt"), expected) << input.substr(0, 40);
            }
        }
    }
}

// Lines handed out in bulk are the lines read one by one: for every kind of line end, for lines that end at, before
// and after the edges of the 64-byte blocks the line ends are found in and of the read buffer, for a line longer
// than the buffer and a last line without a line end, with or without lines read before.
TEST_F(LineReaderTest, LinesHandedOutInBulkAreTheLinesReadOneByOne)
{
    const std::string edges = [] {
        std::string lines;
        for (int i = 0; i < 20'000; ++i) {
            const std::size_t length = 60 + static_cast<std::size_t>(i % 9);
            lines += std::string(length, static_cast<char>('a' + i % 26));
            lines += i % 3 == 0 ? "\r\n" : i % 11 == 0 ? "\r\r\n" : "\n";
        }
        return lines;
    }();
    const std::string inputs[] = {
        "",    "\n",
        "a",   "a\r\nb\nc\rd\r\r\n\ne",
        edges, edges + std::string(300'000, 'x') + "\r\n" + edges.substr(0, 70'000) + "end",
    };
    for (const std::string& input : inputs) {
        for (const LineEnds ends : {LineEnds::AnyPlatform, LineEnds::ThisPlatform, LineEnds::Kept}) {
            for (const int readBefore : {0, 1, 5}) {
                put("in.ide", input);
                std::vector<std::string> expected;
                {
                    LineReader in;
                    in.setLineEnds(ends);
                    ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                    std::string_view line;
                    while (in.nextLine(line)) {
                        expected.emplace_back(line);
                    }
                }
                std::vector<std::string> got;
                LineReader in;
                in.setLineEnds(ends);
                ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                std::string_view line;
                for (int i = 0; i < readBefore && in.nextLine(line); ++i) {
                    got.emplace_back(line);
                }
                in.forEachLine([&](std::string_view each) { got.emplace_back(each); });
                EXPECT_FALSE(in.nextLine(line)) << "the lines are read to the stream's end";
                ASSERT_EQ(got.size(), expected.size()) << input.substr(0, 40);
                EXPECT_TRUE(got == expected) << input.substr(0, 40);
            }
        }
    }
}

TEST_F(LineReaderTest, OwnLineEndsReadBackExactly)
{
    LineWriter out;
    ASSERT_TRUE(out.openWithCreate(path("IDE_Process.txt")));
    out.writeLine("1, a\r");
    out.writeLine("");
    out.close();
    LineReader in;
    in.setLineEnds(LineEnds::ThisPlatform);
    ASSERT_TRUE(in.openForUpdate(path("IDE_Process.txt")));
    std::string line;
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, "1, a\r");
    ASSERT_TRUE(in.readLine(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in.readLine(line));
}

TEST_F(LineReaderTest, ClosedAndFailedStreamsReadNothingUntilReopened)
{
    put("in.ide", "1, a\n2, b\n");
    LineReader stream;
    // A failed stream reads nothing; its close does not clear the failure.
    ASSERT_TRUE(stream.openForUpdate(path("in.ide")));
    EXPECT_FALSE(stream.openWithCreate(path("other.ide")));
    ASSERT_TRUE(stream.failed());
    std::string line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept");
    stream.close();
    EXPECT_TRUE(stream.failed());

    // Reopening clears the failure.
    ASSERT_TRUE(stream.openForUpdate(path("in.ide")));
    EXPECT_FALSE(stream.failed());
    ASSERT_TRUE(stream.readLine(line));
    EXPECT_EQ(line, "1, a");
    stream.close();
    EXPECT_FALSE(stream.failed());

    // Once closed, a second close and a read fail.
    stream.close();
    EXPECT_TRUE(stream.failed()) << "closing a stream that is not open marks it failed";
    line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept") << "a read of a closed stream leaves the target unchanged";
    EXPECT_EQ(get("in.ide"), "1, a\n2, b\n");
}

// A line may hold 16 MiB before its line end, LF or CR LF alike; one byte more is refused, and so is a CR that ends
// no line. Each case is read after a short first line, and after one that makes the long line's last byte before
// its LF end a read of the buffer (256 KiB), so that the CR is seen before its LF.
TEST_F(LineReaderTest, LinesUpToTheLimitAreTakenAndOneByteMoreIsNot)
{
    struct Case {
        const char* what;
        std::size_t extra; // bytes beyond 16 MiB
        const char* end;   // the long line's line end
        bool taken;
    };
    const Case cases[] = {
        {"16 MiB and an LF", 0, "\n", true},
        {"16 MiB and a CR LF", 0, "\r\n", true},
        {"16 MiB at the end of the file", 0, "", true},
        {"one byte more and an LF", 1, "\n", false},
        {"one byte more and a CR LF", 1, "\r\n", false},
        {"one byte more at the end of the file", 1, "", false},
        {"16 MiB and a CR that ends no line", 0, "\r", false},
    };
    const std::size_t buffer = std::size_t{1} << 18;
    for (const Case& c : cases) {
        for (const std::string& first : {std::string("1, a"), std::string(buffer - 2 - c.extra, 'a')}) {
            const std::string longLine = std::string(kMaxLineLength + c.extra, 'x');
            const std::string last = std::string_view(c.end).ends_with('\n') ? "3, c\n" : "";
            LineReader stream;
            std::string bytes = first;
            bytes.append("\n").append(longLine).append(c.end).append(last);
            stream.openInMemory(std::move(bytes));
            std::string line;
            ASSERT_TRUE(stream.readLine(line));
            EXPECT_EQ(stream.readLine(line), c.taken) << c.what << ", after " << first.size() << " bytes";
            if (c.taken) {
                EXPECT_TRUE(line == longLine) << c.what;
                EXPECT_EQ(stream.readLine(line), !last.empty()) << c.what;
            } else {
                EXPECT_EQ(stream.failure().reason, "a line is longer than 16 MiB, so it is not an item definition file")
                    << c.what;
            }
        }
    }
}

#ifndef _WIN32
TEST_F(LineReaderTest, ReadFailuresNameTheFileAndTheReason)
{
    put("long.ide", "1, a\n2" + std::string(kMaxLineLength, 'x') + "\n3, c\n");
    LineReader input;
    ASSERT_TRUE(input.openForUpdate(path("long.ide")));
    std::string line;
    EXPECT_TRUE(input.readLine(line));
    EXPECT_FALSE(input.readLine(line));
    EXPECT_EQ(input.failure().text(),
              "read " + path("long.ide") + ": a line is longer than 16 MiB, so it is not an item definition file");
    LineReader quiet;
    quiet.openInMemory("1, a\n");
    EXPECT_TRUE(quiet.readLine(line));
    EXPECT_FALSE(quiet.readLine(line));
    EXPECT_EQ(quiet.failure().text(), "") << "the end of the data is no failure";
}
#endif

} // namespace
