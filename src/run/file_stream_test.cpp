// Tests of the file stream on real files: opening without truncation, cutting the old tail on close,
// appending, line ends, and the failure rules of opening, closing, reading and writing.
#include "run/file_stream.h"

#include "unit/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The line end that writeLine adds on this platform; the expected file contents below are built
// from it, so the same tests hold on both platforms.
constexpr std::string_view kEol = "\r\n";
#else
constexpr std::string_view kEol = "\n";
#endif

// Each test gets a fresh temporary folder from SetUp, and TearDown removes it with everything in
// it, so tests never see each other's files.
class FileStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp stops gtest from running the test body, so no test writes
        // relative to an empty folder path.
        dir_ = unit::newTemporaryFolder("ide-stream-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Joins the name onto the test folder. A name with a slash, such as "real/target.ide", reaches
    // a subfolder that the test made first.
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // Binary mode keeps "\r\n" exactly as given on Windows. The temporary ofstream is flushed and
    // closed at the end of the statement, so the bytes are on disk before the stream under test
    // opens them.
    void put(const char* name, const std::string& bytes) const { std::ofstream(path(name), std::ios::binary) << bytes; }
    // Reads the whole file in binary so line ends compare byte for byte. A file that does not
    // exist reads as an empty string, because the failed ifstream gives an empty iterator range.
    std::string get(const char* name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names of this run's temporary files in a folder of the test's, by their pattern.
    std::vector<std::string> temporaryFiles(const fs::path& folder) const
    {
        // The pattern's text before its first 'X' and after its last 'X' must match literally, and
        // the total length must equal the pattern's. The X run therefore matches any characters of
        // the same count.
        const std::string pattern = kTemporaryNamePattern;
        const std::string head = pattern.substr(0, pattern.find('X'));
        const std::string tail = pattern.substr(pattern.rfind('X') + 1);
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.size() == pattern.size() && name.starts_with(head) && name.ends_with(tail)) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Set in SetUp and removed in TearDown; every path() and put() resolves under it.
    fs::path dir_;
};

TEST_F(FileStreamTest, UpdateOpenKeepsContentUntilAWrittenStreamIsClosed)
{
    const std::string old = "old line one\nold line two\nold line three\n";
    put("p.ide", old);
    FileStream stream;
    // Opening for update must not truncate, so the file still holds the old bytes.
    ASSERT_TRUE(stream.openForUpdate(path("p.ide")));
    EXPECT_EQ(get("p.ide"), old);
    stream.writeLine("new");
    // The written line overwrites from the start and the rest stays. With "\n", "new\n" replaces
    // "old " and the file reads "new\nline one\nold line two...". With "\r\n", five bytes are
    // replaced, leaving "ine one\n...".
    EXPECT_EQ(get("p.ide"), "new" + std::string(kEol) + old.substr(3 + kEol.size())) << "a line end flushes";
    stream.close();
    EXPECT_FALSE(stream.failed());
    // Close cuts the file at the write position, so only what this stream wrote remains.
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
    // A stream that only read does not cut the file at its read position on close.
    EXPECT_EQ(get("in.ide"), "1, a\n2, b\n");
}

TEST_F(FileStreamTest, UpdateNeedsAnExistingFileAndCreateKeepsOneUntilWritten)
{
    FileStream stream;
    // Update never creates a file: the open fails, marks the stream failed, and nothing appears on
    // disk.
    EXPECT_FALSE(stream.openForUpdate(path("missing.ide")));
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(fs::exists(path("missing.ide")));
    ASSERT_TRUE(stream.openWithCreate(path("new.ide")));
    EXPECT_FALSE(stream.failed()) << "a successful open clears the failed state";
    EXPECT_TRUE(stream.created());
    std::string line;
    // A just-made file is empty: the read returns false at its end, yet failure() stays empty
    // because reaching the end is not an error.
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(stream.failure(), "") << "a file made here can be read: it is empty, not unreadable";
    stream.close();
    EXPECT_TRUE(fs::exists(path("new.ide")));
    put("full.ide", "content\n");
    ASSERT_TRUE(stream.openWithCreate(path("full.ide")));
    EXPECT_FALSE(stream.created()) << "an existing file is opened, not made";
    EXPECT_EQ(get("full.ide"), "content\n") << "its bytes stay until new ones are written";
    // A second open on an open stream fails and marks it failed. The stream stays open on full.ide
    // and the other name is never created.
    EXPECT_FALSE(stream.openWithCreate(path("other.ide"))) << "a stream that is open can't be opened again";
    EXPECT_TRUE(stream.failed());
    EXPECT_TRUE(stream.isOpen());
    EXPECT_FALSE(fs::exists(path("other.ide")));
    FileStream nowhere;
    // Create fails when the folder does not exist.
    EXPECT_FALSE(nowhere.openWithCreate(path("no-such-dir/x.ide")));
}

TEST_F(FileStreamTest, AppendingStreamWritesAfterTheOldContent)
{
    put("run.log", "earlier run\n");
    FileStream stream;
    // Set before opening. The write then lands after the old content, and close does not cut
    // anything.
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
    // Unlike the cut on close, discardContent empties the file immediately, as the next check
    // shows before anything is written.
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
    // Traced from the input: "a\r\n" gives "a", "b\n" gives "b", and "c\rd\r\r\n" gives "c\rd\r"
    // because a lone '\r' neither ends a line nor is removed. "\n" gives an empty line, and a
    // trailing "e" without a line end is still a line.
    const char* expected[] = {"a", "b", "c\rd\r", "", "e"};
    for (const char* want : expected) {
        ASSERT_TRUE(stream.readLine(line));
        EXPECT_EQ(line, want);
    }
    // Reading past the end returns false, clears the target, and sets failed(), though failure()
    // stays empty as shown in the create test.
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "") << "a read that finds nothing leaves an empty text";
    EXPECT_TRUE(stream.failed());
    line = "kept";
    // Once failed, a read neither fills nor clears its target.
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept") << "a failed stream leaves the target unchanged";
}

// Placement files are copied byte for byte: each line comes with its own line end, whatever the platform.
TEST_F(FileStreamTest, KeptLineEndsComeWithTheirLines)
{
    const std::string bytes = "a\r\nb\nc\rd\r\r\n\n" + std::string(70'000, 'x') + "\ne";
    put("in.ipl", bytes);
    FileStream stream;
    // In Kept mode each view includes its own line end, so concatenating the views rebuilds the
    // input exactly, including the lone '\r' bytes and the 70,000-byte line.
    stream.setLineEnds(LineEnds::Kept);
    ASSERT_TRUE(stream.openForUpdate(path("in.ipl")));
    std::string copy;
    std::string_view line;
    while (stream.readLineView(line)) {
        // Every line but the unterminated last one ends in '\n'. "c\rd\r\r\n" is one line here
        // too. The failure message shows only the first ten bytes.
        EXPECT_TRUE(line.ends_with('\n') || line == "e") << line.substr(0, 10);
        copy += line;
    }
    EXPECT_EQ(copy, bytes);
}

// Copying the lines a test keeps writes what reading them one by one and writing each would: whatever their line
// ends, across the read buffer's end, a long line included, with or without the first line read before.
TEST_F(FileStreamTest, CopiedLinesAreTheLinesReadAndWritten)
{
    // Drops note lines that start with '#'; every other line is copied.
    const auto keep = [](std::string_view line) { return !line.starts_with('#'); };
    const std::string many = [] {
        std::string lines;
        for (int i = 0; i < 30'000; ++i) {
            lines += (i % 7 == 0 ? "# note " : "1000, model, txd, 1, 100") + std::string(i % 5 == 0 ? "\r\n" : "\n");
        }
        return lines;
    }();
    // Covers an empty file, short mixed lines with an unterminated last one, a file with nothing
    // to keep, a large file, and a 300,000-byte line between two groups of ordinary lines.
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
                // The reference output comes from nextLine and putLine one line at a time. The
                // inner scope ends both streams before the same input is opened again.
                std::string expected;
                {
                    FileStream in;
                    FileStream out;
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
                FileStream in;
                FileStream out;
                in.setLineEnds(ends);
                ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                ASSERT_TRUE(out.openWithCreate(path("copied.txt")));
                {
                    // The hold covers the whole copy and is released at the end of the block,
                    // before out.close.
                    const FlushHold hold(out);
                    std::string_view line;
                    // When firstReadAlone is true, one line is taken by nextLine first, so
                    // copyLinesTo starts partway into an already-filled read buffer.
                    if (firstReadAlone && in.nextLine(line) && keep(line)) {
                        out.putLine(line);
                    }
                    in.copyLinesTo(out, keep);
                }
                std::string_view left;
                // After copyLinesTo, no line is left to read.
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
TEST_F(FileStreamTest, LinesHandedOutInBulkAreTheLinesReadOneByOne)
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
    // Besides the block-edge text: empty input, a single empty line, one unterminated character,
    // mixed endings, and a 300,000-byte line followed by a cut-off prefix of the edges text that
    // ends in "end".
    const std::string inputs[] = {
        "",    "\n",
        "a",   "a\r\nb\nc\rd\r\r\n\ne",
        edges, edges + std::string(300'000, 'x') + "\r\n" + edges.substr(0, 70'000) + "end",
    };
    for (const std::string& input : inputs) {
        for (const LineEnds ends : {LineEnds::AnyPlatform, LineEnds::ThisPlatform, LineEnds::Kept}) {
            // Zero, one or five lines are taken one at a time before forEachLine. With short
            // inputs the loop stops early at the end of the data.
            for (const int readBefore : {0, 1, 5}) {
                put("in.ide", input);
                std::vector<std::string> expected;
                {
                    FileStream in;
                    in.setLineEnds(ends);
                    ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                    std::string_view line;
                    while (in.nextLine(line)) {
                        expected.emplace_back(line);
                    }
                }
                std::vector<std::string> got;
                FileStream in;
                in.setLineEnds(ends);
                ASSERT_TRUE(in.openForUpdate(path("in.ide")));
                std::string_view line;
                for (int i = 0; i < readBefore && in.nextLine(line); ++i) {
                    got.emplace_back(line);
                }
                // Each view is copied into its own string as it is handed out, in the same way as
                // the reference lines.
                in.forEachLine([&](std::string_view each) { got.emplace_back(each); });
                EXPECT_FALSE(in.nextLine(line)) << "the lines are read to the stream's end";
                // Sizes are asserted first so that a mismatch stops before the full vector
                // comparison, with a short input prefix as its message.
                ASSERT_EQ(got.size(), expected.size()) << input.substr(0, 40);
                EXPECT_TRUE(got == expected) << input.substr(0, 40);
            }
        }
    }
}

TEST_F(FileStreamTest, OwnLineEndsReadBackExactly)
{
    FileStream out;
    ASSERT_TRUE(out.openWithCreate(path("IDE_Process.txt")));
    // The written bytes are "1, a\r" plus kEol, then kEol alone.
    out.writeLine("1, a\r");
    out.writeLine("");
    out.close();
    FileStream in;
    // ThisPlatform removes exactly kEol. On "\n" platforms, "1, a\r\n" reads back as "1, a\r",
    // where AnyPlatform would also drop the '\r'. On Windows, "1, a\r\r\n" loses only its final
    // "\r\n".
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
        // While held, writeLine does not flush at each line end. The buffer still has to pass more
        // than a megabyte through its flushes.
        FlushHold hold(out);
        for (int i = 0; i < 50'000; ++i) {
            out.writeLine("12345, model, txd, 1, 100");
        }
        out.writeLine(longLine);
    }
    // Each short line is 25 bytes plus kEol. With "\n" the total is 50,000 × 26 + 1,000,003 + 1 =
    // 2,300,004 bytes, all on disk once the hold is released and before close.
    EXPECT_EQ(get("big.ide").size(), 50'000 * (25 + kEol.size()) + longLine.size() + kEol.size())
        << "released holds leave every line in the file";
    out.close();
    FileStream in;
    ASSERT_TRUE(in.openForUpdate(path("big.ide")));
    std::string line;
    int count = 0;
    // The loop stops at the long line, which must come through whole after exactly 50,000 short
    // lines.
    while (in.readLine(line) && line != longLine) {
        ASSERT_EQ(line, "12345, model, txd, 1, 100");
        ++count;
    }
    EXPECT_EQ(count, 50'000);
    EXPECT_EQ(line, longLine);
}

// Text filled in place lands in order with plain writes, across as many flushes as the buffer needs; room
// larger than any buffer, or on a stream that can't write, is refused and the stream goes on as it was.
TEST_F(FileStreamTest, TextFilledInPlaceKeepsItsOrderAcrossFlushes)
{
    FileStream stream;
    // reserve returns nullptr rather than room when no file is open.
    EXPECT_EQ(stream.reserve(1), nullptr) << "a stream that is not open gives no room";
    ASSERT_TRUE(stream.openWithCreate(path("run.log")));
    std::string expected;
    {
        FlushHold hold(stream);
        for (int i = 0; i < 2'000; ++i) {
            // A kilobyte reserved, part of it filled: a reservation that does not fit flushes what came before.
            const std::string piece = std::to_string(i) + std::string(static_cast<std::size_t>(i % 700), '.');
            char* room = stream.reserve(1'000);
            ASSERT_NE(room, nullptr);
            piece.copy(room, piece.size());
            // Only the committed bytes count, so the unfilled rest of the reservation is never
            // written. The following write lands right after the piece.
            stream.commit(piece.size());
            stream.write("|");
            expected += piece + "|";
        }
        // A refused reservation does not fail the stream: endLine still works afterwards, and
        // failed() stays false.
        EXPECT_EQ(stream.reserve(kMaxLineLength), nullptr) << "more than the buffer holds";
        stream.endLine();
        expected += kEol;
    }
    EXPECT_FALSE(stream.failed());
    stream.close();
    EXPECT_EQ(get("run.log"), expected);

    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    // A second open fails and leaves the stream failed while still open on run.log.
    EXPECT_FALSE(stream.openForUpdate(path("run.log")));
    ASSERT_TRUE(stream.failed());
    EXPECT_EQ(stream.reserve(1), nullptr) << "a failed stream gives no room";
    stream.close();
    // The failed stream wrote nothing and read nothing, so close leaves the file exactly as it
    // was.
    EXPECT_EQ(get("run.log"), expected);
}

TEST_F(FileStreamTest, ClosedAndFailedStreamsFailQuietlyUntilReopened)
{
    FileStream stream;
    stream.writeLine("nowhere");
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.failed()) << "a write to a stream that is not open reports nothing";
    // Nothing was buffered by a write to a stream that is not open.
    EXPECT_EQ(stream.memory(), "");

    // A failed stream writes nothing, not even what it held when it failed, and reads nothing; its close does
    // not clear the failure.
    const std::string one = "one" + std::string(kEol);
    ASSERT_TRUE(stream.openWithCreate(path("run.log")));
    stream.writeLine("one");
    stream.write("held");
    // This failure discards the buffered "held" text, as the file contents checked next show.
    EXPECT_FALSE(stream.openWithCreate(path("other.log")));
    ASSERT_TRUE(stream.failed());
    stream.writeLine("lost");
    stream.flush();
    // Only the line flushed at its line end before the failure reached the file.
    EXPECT_EQ(get("run.log"), one);
    std::string line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept");
    stream.close();
    // Close keeps a failure; only a successful open clears it.
    EXPECT_TRUE(stream.failed());
    stream.writeLine("lost");
    EXPECT_EQ(get("run.log"), one);

    // Reopening clears the failure.
    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    EXPECT_FALSE(stream.failed());
    stream.writeLine("two");
    stream.close();
    EXPECT_FALSE(stream.failed());
    // The new line overwrites "one" plus kEol, and close cuts the file at the write position.
    EXPECT_EQ(get("run.log"), "two" + std::string(kEol));

    // Once closed, the stream writes nothing and reports nothing; a second close and a read fail.
    stream.writeLine("nowhere");
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(get("run.log"), "two" + std::string(kEol));
    stream.close();
    // Closing an already closed stream fails, but a write to it does not.
    EXPECT_TRUE(stream.failed()) << "closing a stream that is not open marks it failed";
    line = "kept";
    EXPECT_FALSE(stream.readLine(line));
    EXPECT_EQ(line, "kept") << "a read of a closed stream leaves the target unchanged";
}

TEST_F(FileStreamTest, DeletesFilesByName)
{
    put("IDE_Process.txt", "x\n");
    EXPECT_TRUE(deleteFile(path("IDE_Process.txt")));
    EXPECT_FALSE(fs::exists(path("IDE_Process.txt")));
    // deleteFile returns false when the file is already gone.
    EXPECT_FALSE(deleteFile(path("IDE_Process.txt")));
}

TEST_F(FileStreamTest, ReplacedFileKeepsItsBytesUntilTheWholeNewContentTakesItsPlace)
{
    const std::string old = "#old\nobjs\n1, a\n2, b\n3, c\nend\n";
    put("out.ide", old);
    // Files that look like temporary files are someone else's: they are neither reused nor removed.
    put("out.ide.ide-kvoren.tmp", "the user's notes\n");
    put(".ide-kvoren-AAAAAA.tmp", "left by a killed run\n");
#ifndef _WIN32
    // An unusual mode, so the final check shows the new content takes over the old file's
    // permissions.
    fs::permissions(path("out.ide"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("out.ide")));
    ASSERT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
    const std::vector<std::string> made = temporaryFiles(dir_);
    // Two matches: the new temporary file plus the pre-existing one that fits the pattern.
    ASSERT_EQ(made.size(), 2U) << "one new temporary file beside the left-over one";
    stream.writeLine("new");
    stream.flush();
    // The flush goes to the temporary file; the target keeps its old bytes until close.
    EXPECT_EQ(get("out.ide"), old) << "the file keeps its bytes while the new content is written";
    stream.close();
    EXPECT_FALSE(stream.failed()) << stream.failure();
    EXPECT_EQ(get("out.ide"), "new" + std::string(kEol));
    // After close only the pre-existing look-alike remains, with its content unchanged.
    EXPECT_EQ(temporaryFiles(dir_), std::vector<std::string>{".ide-kvoren-AAAAAA.tmp"});
    EXPECT_EQ(get(".ide-kvoren-AAAAAA.tmp"), "left by a killed run\n");
    EXPECT_EQ(get("out.ide.ide-kvoren.tmp"), "the user's notes\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(path("out.ide")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// A file the tool made and left empty gives its name up before new content takes it; nothing else is removed.
TEST_F(FileStreamTest, OnlyTheEmptyFileThatIsOpenIsRemovedBeforeItsReplacement)
{
#ifdef _WIN32
    // On Windows removeEmptyFileOpenOn is expected to remove nothing, so every case there expects
    // false.
    constexpr bool kReplacingCostsNoMore = true; // the system removes nothing there
#else
    constexpr bool kReplacingCostsNoMore = false;
#endif
    struct Case {
        const char* bytes;
        bool otherFileAtTheName;
        bool removed; // where a replacement costs more than a rename to a free name
    };
    // Cases: an empty file still at its name is removed; a file with bytes is kept; an empty file
    // that replaced the open one at the name is kept, because it is not the file the descriptor is
    // open on.
    const Case cases[] = {{"", false, true}, {"1, a", false, false}, {"", true, false}};
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.otherFileAtTheName) {
            continue; // a file that is open keeps its name there
        }
#endif
        put("made.ide", c.bytes);
        const int fd = os::openFile(path("made.ide"), os::OpenFor::Update, {});
        ASSERT_GE(fd, 0);
        if (c.otherFileAtTheName) {
            // The name now belongs to a different empty file, while fd still refers to the removed
            // one.
            fs::remove(path("made.ide"));
            put("made.ide", "");
        }
        const bool expected = c.removed && !kReplacingCostsNoMore;
        EXPECT_EQ(os::removeEmptyFileOpenOn(path("made.ide"), fd), expected) << c.bytes;
        EXPECT_EQ(fs::exists(path("made.ide")), !expected) << c.bytes;
        (void)os::closeFile(fd);
        // Clears the name so the next case starts from a fresh file.
        fs::remove(path("made.ide"));
    }
}

TEST_F(FileStreamTest, AbandonedReplacementLeavesTheFileAsItWas)
{
    put("out.ide", "old\n");
    {
        FileStream stream;
        ASSERT_TRUE(stream.openForUpdate(path("out.ide")));
        ASSERT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
        stream.writeLine("half of the new content");
        stream.flush();
        // The stream goes out of scope unfinished, as at an early exit.
    }
    EXPECT_EQ(get("out.ide"), "old\n");
    EXPECT_TRUE(temporaryFiles(dir_).empty());
}

#ifndef _WIN32
TEST_F(FileStreamTest, ReplacingThroughASymbolicLinkKeepsTheLink)
{
    fs::create_directory(dir_ / "real");
    put("real/target.ide", "old\n");
    // The link target is relative to the link's folder, so it resolves to real/target.ide.
    fs::create_symlink("real/target.ide", dir_ / "link.ide");
    FileStream stream;
    ASSERT_TRUE(stream.openForUpdate(path("link.ide")));
    ASSERT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
    // The temporary file is made in the target's folder, not in the link's.
    EXPECT_EQ(temporaryFiles(dir_ / "real").size(), 1U) << "the new content is made beside the file linked to";
    stream.writeLine("new");
    stream.close();
    EXPECT_FALSE(stream.failed()) << stream.failure();
    // The link stays a link, and only the file it points to receives the new content.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ide"));
    EXPECT_EQ(get("real/target.ide"), "new\n");
    EXPECT_TRUE(temporaryFiles(dir_ / "real").empty());
}

TEST_F(FileStreamTest, FailuresNameTheFileAndTheSystemsReason)
{
    FileStream full;
    // /dev/full is a device, not a regular file, so only AnyFile lets it open, as the open-rule
    // cases show.
    full.setOpenRule(OpenRule::AnyFile);
    ASSERT_TRUE(full.openForUpdate("/dev/full"));
    full.writeLine("x");
    EXPECT_TRUE(full.failed());
    // A line end flushes, so the failure appears right at writeLine. The message has the form
    // "write <path>: <system reason>".
    EXPECT_EQ(full.failure(), "write /dev/full: No space left on device");
    full.writeLine("y");
    EXPECT_EQ(full.failure(), "write /dev/full: No space left on device") << "the first failure is kept";
    full.close();
    EXPECT_EQ(full.failure(), "write /dev/full: No space left on device") << "and stays the one said after close";

    // Bytes still in the buffer when the stream is closed must reach the file, or the close says why not.
    FileStream held;
    held.setOpenRule(OpenRule::AnyFile);
    ASSERT_TRUE(held.openForUpdate("/dev/full"));
    // With flushes held, the bytes stay buffered until close, so the failure is only reported when
    // close writes them.
    held.holdFlushes();
    held.writeLine("buffered");
    EXPECT_FALSE(held.failed()) << "nothing was written yet";
    held.close();
    EXPECT_TRUE(held.failed());
    EXPECT_EQ(held.failure(), "write /dev/full: No space left on device");

    // The middle line is one byte longer than kMaxLineLength, so the second read fails while the
    // first succeeds.
    put("long.ide", "1, a\n2" + std::string(kMaxLineLength, 'x') + "\n3, c\n");
    FileStream input;
    ASSERT_TRUE(input.openForUpdate(path("long.ide")));
    std::string line;
    EXPECT_TRUE(input.readLine(line));
    EXPECT_FALSE(input.readLine(line));
    EXPECT_EQ(input.failure(),
              "read " + path("long.ide") + ": a line is longer than 16 MiB, so it is not an item definition file");
    FileStream quiet;
    // A stream over in-memory data reaches its end without reporting a failure.
    quiet.openInMemory("1, a\n");
    EXPECT_TRUE(quiet.readLine(line));
    EXPECT_FALSE(quiet.readLine(line));
    EXPECT_EQ(quiet.failure(), "") << "the end of the data is no failure";
}

// What each rule opens; a refused file is closed at once and untouched.
TEST_F(FileStreamTest, OpenRulesRefuseWhatTheyDoNotCover)
{
    put("user.ide", "user's lines\n");
    // Setup: a symbolic link to user.ide, a second hard link to the same file, a named pipe, and
    // an empty plain file.
    fs::create_symlink("user.ide", dir_ / "link.txt");
    ASSERT_EQ(::link(path("user.ide").c_str(), path("second.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("pipe.ide").c_str(), 0600), 0);
    put("plain.txt", "");
    struct Case {
        std::string name;
        OpenRule rule;
        bool opens;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/null", OpenRule::RegularFile, false, "it is not a regular file"},
        {"/dev/null", OpenRule::AnyFile, true, ""},
        {path("pipe.ide"), OpenRule::RegularFile, false, "it is not a regular file"},
        {dir_.string(), OpenRule::RegularFile, false, "Is a directory"},
        {path("link.txt"), OpenRule::RegularFile, true, ""},
        {path("link.txt"), OpenRule::WorkingFile, false, "it is a symbolic link, which the tool does not follow"},
        {path("second.txt"), OpenRule::WorkingFile, false,
         "it has a second name (a hard link), which the tool does not write through"},
        {path("plain.txt"), OpenRule::WorkingFile, true, ""},
    };
    for (const Case& c : cases) {
        for (const bool create : {false, true}) {
            FileStream stream;
            stream.setOpenRule(c.rule);
            // Each case is tried with both open modes; the reason is compared only after update
            // opens.
            const bool opened = create ? stream.openWithCreate(c.name) : stream.openForUpdate(c.name);
            EXPECT_EQ(opened, c.opens) << c.name << (create ? " (create)" : " (update)");
            if (!create) {
                EXPECT_EQ(stream.failureReason(), c.reason) << c.name;
            }
        }
    }
    // No refused or accepted open changed the bytes of the file behind both links.
    EXPECT_EQ(get("user.ide"), "user's lines\n");
}
#endif

} // namespace
