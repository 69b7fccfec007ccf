// Tests of the line writer on real files: opening without truncation, cutting the old tail on close, appending,
// held flushes, the replacement on close, the opening rules, and the failures of opening, closing and writing.
#include "run/line_writer.h"

#include "run/line_reader.h"
#include "unit/folder_test.h"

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
constexpr std::string_view kEol = "\r\n";
#else
constexpr std::string_view kEol = "\n";
#endif

class LineWriterTest : public unit::FolderTest {
protected:
    LineWriterTest() : FolderTest("ide-writer-") {}

    // The names of this run's temporary files in a folder of the test's, by their pattern.
    std::vector<std::string> temporaryFiles(const fs::path& folder) const
    {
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
};

TEST_F(LineWriterTest, UpdateOpenKeepsContentUntilAWrittenStreamIsClosed)
{
    const std::string old = "old line one\nold line two\nold line three\n";
    put("p.ide", old);
    LineWriter stream;
    ASSERT_TRUE(stream.openForUpdate(path("p.ide")));
    EXPECT_EQ(get("p.ide"), old);
    stream.writeLine("new");
    EXPECT_EQ(get("p.ide"), "new" + std::string(kEol) + old.substr(3 + kEol.size())) << "a line end flushes";
    stream.close();
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(get("p.ide"), "new" + std::string(kEol)) << "the old tail is cut on close";
}

TEST_F(LineWriterTest, AppendingStreamWritesAfterTheOldContent)
{
    put("run.log", "earlier run\n");
    LineWriter stream;
    stream.setAppends(true);
    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    stream.writeLine("this run");
    stream.close();
    EXPECT_EQ(get("run.log"), "earlier run\nthis run" + std::string(kEol));
}

TEST_F(LineWriterTest, DiscardedContentIsGoneAtOnce)
{
    put("IDE_Process.txt", "1, left over\n2, left over\n");
    LineWriter stream;
    ASSERT_TRUE(stream.openForUpdate(path("IDE_Process.txt")));
    stream.discardContent();
    EXPECT_EQ(get("IDE_Process.txt"), "");
    stream.writeLine("3, new");
    stream.close();
    EXPECT_EQ(get("IDE_Process.txt"), "3, new" + std::string(kEol));
}

TEST_F(LineWriterTest, LongLinesAndHeldFlushesCrossBufferBoundaries)
{
    const std::string longLine(1'000'003, 'x');
    LineWriter out;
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
    LineReader in;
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

// Text filled in place lands in order with plain writes, across as many flushes as the buffer needs; room
// larger than any buffer, or on a stream that can't write, is refused and the stream goes on as it was.
TEST_F(LineWriterTest, TextFilledInPlaceKeepsItsOrderAcrossFlushes)
{
    LineWriter stream;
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
            stream.commit(piece.size());
            stream.write("|");
            expected += piece + "|";
        }
        EXPECT_EQ(stream.reserve(kMaxLineLength), nullptr) << "more than the buffer holds";
        stream.endLine();
        expected += kEol;
    }
    EXPECT_FALSE(stream.failed());
    stream.close();
    EXPECT_EQ(get("run.log"), expected);

    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    EXPECT_FALSE(stream.openForUpdate(path("run.log")));
    ASSERT_TRUE(stream.failed());
    EXPECT_EQ(stream.reserve(1), nullptr) << "a failed stream gives no room";
    stream.close();
    EXPECT_EQ(get("run.log"), expected);
}

TEST_F(LineWriterTest, ClosedAndFailedStreamsFailQuietlyUntilReopened)
{
    LineWriter stream;
    stream.writeLine("nowhere");
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.failed()) << "a write to a stream that is not open reports nothing";
    EXPECT_EQ(stream.memory(), "");

    // A failed stream writes nothing, not even what it held when it failed; its close does not clear the failure.
    const std::string one = "one" + std::string(kEol);
    ASSERT_TRUE(stream.openWithCreate(path("run.log")));
    stream.writeLine("one");
    stream.write("held");
    EXPECT_FALSE(stream.openWithCreate(path("other.log")));
    ASSERT_TRUE(stream.failed());
    stream.writeLine("lost");
    stream.flush();
    EXPECT_EQ(get("run.log"), one);
    stream.close();
    EXPECT_TRUE(stream.failed());
    stream.writeLine("lost");
    EXPECT_EQ(get("run.log"), one);

    // Reopening clears the failure.
    ASSERT_TRUE(stream.openForUpdate(path("run.log")));
    EXPECT_FALSE(stream.failed());
    stream.writeLine("two");
    stream.close();
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(get("run.log"), "two" + std::string(kEol));

    // Once closed, the stream writes nothing and reports nothing; a second close fails.
    stream.writeLine("nowhere");
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(get("run.log"), "two" + std::string(kEol));
    stream.close();
    EXPECT_TRUE(stream.failed()) << "closing a stream that is not open marks it failed";
}

TEST_F(LineWriterTest, DeletesFilesByName)
{
    put("IDE_Process.txt", "x\n");
    EXPECT_TRUE(deleteFile(path("IDE_Process.txt")));
    EXPECT_FALSE(fs::exists(path("IDE_Process.txt")));
    EXPECT_FALSE(deleteFile(path("IDE_Process.txt")));
}

TEST_F(LineWriterTest, ReplacedFileKeepsItsBytesUntilTheWholeNewContentTakesItsPlace)
{
    const std::string old = "#old\nobjs\n1, a\n2, b\n3, c\nend\n";
    put("out.ide", old);
    // Files that look like temporary files are someone else's: they are neither reused nor removed.
    put("out.ide.ide-kvoren.tmp", "the user's notes\n");
    put(".ide-kvoren-AAAAAA.tmp", "left by a killed run\n");
#ifndef _WIN32
    fs::permissions(path("out.ide"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    LineWriter stream;
    ASSERT_TRUE(stream.openForUpdate(path("out.ide")));
    ASSERT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
    const std::vector<std::string> made = temporaryFiles(dir_);
    ASSERT_EQ(made.size(), 2U) << "one new temporary file beside the left-over one";
    stream.writeLine("new");
    stream.flush();
    EXPECT_EQ(get("out.ide"), old) << "the file keeps its bytes while the new content is written";
    stream.close();
    EXPECT_FALSE(stream.failed()) << stream.failure().text();
    EXPECT_EQ(get("out.ide"), "new" + std::string(kEol));
    EXPECT_EQ(temporaryFiles(dir_), std::vector<std::string>{".ide-kvoren-AAAAAA.tmp"});
    EXPECT_EQ(get(".ide-kvoren-AAAAAA.tmp"), "left by a killed run\n");
    EXPECT_EQ(get("out.ide.ide-kvoren.tmp"), "the user's notes\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(path("out.ide")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// A file the tool made and left empty gives its name up before new content takes it; nothing else is removed.
TEST_F(LineWriterTest, OnlyTheEmptyFileThatIsOpenIsRemovedBeforeItsReplacement)
{
#ifdef _WIN32
    constexpr bool kReplacingCostsNoMore = true; // the system removes nothing there
#else
    constexpr bool kReplacingCostsNoMore = false;
#endif
    struct Case {
        const char* bytes;
        bool otherFileAtTheName;
        bool removed; // where a replacement costs more than a rename to a free name
    };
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
            fs::remove(path("made.ide"));
            put("made.ide", "");
        }
        const bool expected = c.removed && !kReplacingCostsNoMore;
        EXPECT_EQ(os::removeEmptyFileOpenOn(path("made.ide"), fd), expected) << c.bytes;
        EXPECT_EQ(fs::exists(path("made.ide")), !expected) << c.bytes;
        (void)os::closeFile(fd);
        fs::remove(path("made.ide"));
    }
}

TEST_F(LineWriterTest, AbandonedReplacementLeavesTheFileAsItWas)
{
    put("out.ide", "old\n");
    {
        LineWriter stream;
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
TEST_F(LineWriterTest, ReplacingThroughASymbolicLinkKeepsTheLink)
{
    fs::create_directory(dir_ / "real");
    put("real/target.ide", "old\n");
    fs::create_symlink("real/target.ide", dir_ / "link.ide");
    LineWriter stream;
    ASSERT_TRUE(stream.openForUpdate(path("link.ide")));
    ASSERT_EQ(stream.replaceOnClose(), FileReplacement::Begun::Yes);
    EXPECT_EQ(temporaryFiles(dir_ / "real").size(), 1U) << "the new content is made beside the file linked to";
    stream.writeLine("new");
    stream.close();
    EXPECT_FALSE(stream.failed()) << stream.failure().text();
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ide"));
    EXPECT_EQ(get("real/target.ide"), "new\n");
    EXPECT_TRUE(temporaryFiles(dir_ / "real").empty());
}

TEST_F(LineWriterTest, FailuresNameTheFileAndTheSystemsReason)
{
    LineWriter full;
    full.setOpenRule(OpenRule::AnyFile);
    ASSERT_TRUE(full.openForUpdate("/dev/full"));
    full.writeLine("x");
    EXPECT_TRUE(full.failed());
    EXPECT_EQ(full.failure().text(), "write /dev/full: No space left on device");
    full.writeLine("y");
    EXPECT_EQ(full.failure().text(), "write /dev/full: No space left on device") << "the first failure is kept";
    full.close();
    EXPECT_EQ(full.failure().text(), "write /dev/full: No space left on device")
        << "and stays the one said after close";

    // Bytes still in the buffer when the stream is closed must reach the file, or the close says why not.
    LineWriter held;
    held.setOpenRule(OpenRule::AnyFile);
    ASSERT_TRUE(held.openForUpdate("/dev/full"));
    held.holdFlushes();
    held.writeLine("buffered");
    EXPECT_FALSE(held.failed()) << "nothing was written yet";
    held.close();
    EXPECT_TRUE(held.failed());
    EXPECT_EQ(held.failure().text(), "write /dev/full: No space left on device");
}

// What each rule opens; a refused file is closed at once and untouched.
TEST_F(LineWriterTest, OpenRulesRefuseWhatTheyDoNotCover)
{
    put("user.ide", "user's lines\n");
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
            LineWriter stream;
            stream.setOpenRule(c.rule);
            const bool opened = create ? stream.openWithCreate(c.name) : stream.openForUpdate(c.name);
            EXPECT_EQ(opened, c.opens) << c.name << (create ? " (create)" : " (update)");
            if (!create) {
                EXPECT_EQ(stream.failure().reason, c.reason) << c.name;
            }
        }
    }
    EXPECT_EQ(get("user.ide"), "user's lines\n");
}

#endif

} // namespace
