// The tool in a failing world: file-size limits, a full disk, kills and signals, a second run in the same folder,
// closed console channels, a restrictive umask, pipes and devices as answers, links and kept permission bits.
// Each test starts the real tool over pipes in a folder of its own and kills it if it does not end in time.
#include "live_tool.h"
#include "scenario.h"
#include "support/placement_fixtures.h"
#include "unit/shared_blocks_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using live::Clock;
using live::comparable;
using live::Ending;
using live::kPatience;
using live::Launch;
using live::LiveTool;
using live::occurrences;
using live::processedText;
using live::readFile;
using live::runningAsRoot;
using live::setprivAvailable;
using live::shellQuoted;
using live::temporaryFilesIn;
using live::toolCommand;
using live::windowsBuild;
using live::withoutTimeStamps;
using live::writeFile;

namespace {

constexpr std::string_view kInputPrompt = "Enter the IDE file name/location --> ";
constexpr std::string_view kProcessedPrompt = "Enter the processed file name --> ";
constexpr std::string_view kTotalLabel = "Total Changed Object IDs          --> ";
constexpr std::string_view kNotProcessed = "; the file is not processed and the run ends here.";
constexpr uid_t kNobody = 65534;

const std::string kMaps = "# props\nobjs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n";
const std::string kMapsRenumbered = "500, barrel, props, 1, 100\n501, crate, props, 1, 100\n";
const std::string kMapsAnswers = "maps.ide\nout.ide\n500\nexit\n";
// A processed file of an earlier run, longer than the new one, so that a file not cut at its new end shows.
const std::string kOlderProcessed = "#an earlier processed file, longer than the new one\n" + kMaps + kMaps + kMaps;

// Every regular file of a folder with its bytes, the log's time stamp masked.
std::map<std::string, std::string> filesIn(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[entry.path().filename().string()] = withoutTimeStamps(readFile(entry.path()));
        }
    }
    return files;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Why a test that needs an unprivileged user can't run here, or an empty text. A test that also makes files of
// other users, which needs root, says what for in `rootNeed`: that is the reason when the tests don't run as root.
std::string unprivilegedSkipReason(std::string_view rootNeed = {})
{
    if (windowsBuild()) {
        return "it needs an unprivileged user, and wine's prefix belongs to the user who made it";
    }
    if (runningAsRoot() && !setprivAvailable()) {
        return "it needs an unprivileged user, and setpriv is missing";
    }
    if (!rootNeed.empty() && !runningAsRoot()) {
        return std::string(rootNeed);
    }
    return {};
}

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct Finished {
    Ending ending;
    std::string out;
    std::string err;
};

// A whole run: the answers are given at once and the tool runs to its end.
Finished runTool(const fs::path& dir, std::string_view answers, const Launch& launch = {})
{
    LiveTool tool(dir, launch);
    EXPECT_TRUE(tool.started()) << "can't start " << toolCommand();
    (void)tool.answer(answers); // a tool that ends before reading them all does not fail the write
    const Ending ending = tool.waitForEnd();
    return {ending, comparable(tool.out()), comparable(tool.err())};
}

// A generated file of `lines` object lines, big.ide, renumbered into itself from kBigStartId. The input's IDs are
// short and the new ones long, so that the processed file is larger than the intermediate one.
constexpr std::int32_t kBigStartId = -2147480000;

// The answers of a dialogue that renumbers big.ide, up to the start ID.
std::string bigAnswers(const std::string& processed = "big.ide")
{
    return "big.ide\n" + processed + "\n" + std::to_string(kBigStartId) + "\n";
}

struct BigFile {
    int lines = 0;
    std::string input{};
    std::string intermediate{};
    std::string processed{};
};

BigFile bigFile(int lines, const std::string& name = "big.ide")
{
    BigFile big{.lines = lines};
    std::string renumbered;
    for (int i = 0; i < lines; ++i) {
        const std::string rest = ", model" + std::to_string(i) + ", txd" + std::to_string(i % 7) + ", 1, 100\n";
        big.intermediate += std::to_string(i + 1) + rest;
        renumbered += std::to_string(kBigStartId + i) + rest;
    }
    big.input = "# generated\nobjs\n" + big.intermediate + "end\n";
    big.processed = processedText(name, renumbered);
    return big;
}

std::string totalLine(int total) { return std::string(kTotalLabel) + std::to_string(total) + "\n"; }

std::string logFailureLine(std::string_view reason)
{
    return "Could not write IDE_Kvoren.log: " + std::string(reason) +
           "; the run goes on, but the log misses what follows.";
}

// The one lasting outcome a run that renumbers big.ide into itself may have: the whole result, or, when
// `failing` names the file that could not be written, the old bytes and one line saying so.
// `leftovers` are temporary files an earlier, killed run left: no later run touches them.
void expectWholeOrUntouched(const fs::path& dir, const Finished& run, const BigFile& big, const std::string& failing,
                            std::string_view reason, const std::vector<std::string>& leftovers = {})
{
    EXPECT_EQ(run.ending.status, 1) << run.ending << "\nstandard error:\n" << run.err;
    EXPECT_EQ(joined(temporaryFilesIn(dir)), joined(leftovers)) << "temporary files left behind";
    const std::string now = readFile(dir / "big.ide");
    if (failing.empty()) {
        EXPECT_TRUE(now == big.processed) << "big.ide is not the whole result: " << now.size() << " bytes, expected "
                                          << big.processed.size() << "\nstandard error:\n"
                                          << run.err;
        EXPECT_EQ(occurrences(run.out, totalLine(big.lines)), 1) << run.out;
        EXPECT_EQ(occurrences(run.err, kNotProcessed), 0) << run.err;
        return;
    }
    EXPECT_TRUE(now == big.input) << "big.ide changed: " << now.size() << " bytes, expected " << big.input.size()
                                  << " old ones";
    const std::string message = "Could not write " + failing + ": " + std::string(reason) + std::string(kNotProcessed);
    EXPECT_EQ(occurrences(run.err, "\n" + message + "\n"), 1) << "standard error:\n" << run.err;
    EXPECT_EQ(occurrences(run.err, kNotProcessed), 1) << "one failure line only:\n" << run.err;
    EXPECT_EQ(run.err.find("Successfully sorted IDE lines"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(kTotalLabel), std::string::npos) << run.out;
}

class FailingWorld : public live::FolderTest {
protected:
    FailingWorld() : FolderTest("ide-failing-") {}

    // A new folder below the test's own; `open` lets the unprivileged user work in it.
    fs::path folder(const std::string& name, bool open = false) const
    {
        fs::path dir = root_ / name;
        fs::create_directories(dir);
        if (open) {
            fs::permissions(dir, fs::perms::all);
            fs::permissions(root_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        }
        return dir;
    }

private:
    // An answer to a tool that has ended fails its write instead of ending the test process.
    const live::IgnoredSigpipe ignoredSigpipe_;
};

// The sizes of a run of the big file renumbered into itself without limits: the log is the largest file.
struct Sizes {
    std::uintmax_t intermediate = 0;
    std::uintmax_t processed = 0;
    std::uintmax_t log = 0;
    std::string logText;
};

Sizes referenceRun(const fs::path& dir, const BigFile& big)
{
    writeFile(dir / "big.ide", big.input);
    const Finished run = runTool(dir, bigAnswers() + "exit\n");
    expectWholeOrUntouched(dir, run, big, "", "");
    return {big.intermediate.size(), big.processed.size(), fs::file_size(dir / "IDE_Kvoren.log"),
            withoutTimeStamps(readFile(dir / "IDE_Kvoren.log"))};
}

// Under a file-size limit each file the tool writes can fail in turn, with "File too large": SIGXFSZ does not end
// the tool, whether the caller ignores it (as a job runner may) or not.
TEST_F(FailingWorld, FileSizeLimitLeavesTheFileWholeOrUntouched)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs a POSIX file-size limit.";
    }
    const BigFile big = bigFile(3000);
    const Sizes size = referenceRun(folder("reference"), big);
    ASSERT_LT(size.intermediate, size.processed);
    ASSERT_LT(size.processed, size.log);

    struct Row {
        std::string name;
        std::uintmax_t limit;
        std::string failing; // the file named in the failure line; empty when the run succeeds
        bool logFails;
        bool xfszIgnored = true;
        std::string processed = "big.ide"; // the answer to the second question
    };
    const Row rows[] = {
        {"LogHeaderCut", 100, "IDE_Process.txt", true},
        {"IntermediateFileShortOfItsLastByte", size.intermediate - 1, "IDE_Process.txt", false},
        {"ProcessedFileCutHalfway", (size.intermediate + size.processed) / 2, "big.ide", true},
        {"ProcessedFileShortOfItsLastByte", size.processed - 1, "big.ide", true},
        {"ProcessedFileWholeLogCut", size.processed, "", true},
        {"LogShortOfItsLastByte", size.log - 1, "", true},
        {"EveryFileWhole", size.log, "", false},
        // Not ignored by the caller, the signal is ignored by the tool all the same: the writes fail as above.
        {"SignalNotIgnored", (size.intermediate + size.processed) / 2, "big.ide", true, false},
        {"SignalNotIgnoredLogCut", size.processed, "", true, false},
        // A processed file this cycle created goes with the run that could not finish it.
        {"NewProcessedFileCut", (size.intermediate + size.processed) / 2, "new.ide", true, true, "new.ide"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + ", a limit of " + std::to_string(row.limit) + " bytes");
        const fs::path dir = folder(row.name);
        writeFile(dir / "big.ide", big.input);
        Launch launch{.fileSizeLimit = static_cast<rlim_t>(row.limit)};
        if (row.xfszIgnored) {
            launch.ignoredSignals = {SIGXFSZ};
        }
        const Finished run = runTool(dir, bigAnswers(row.processed) + "exit\n", launch);
        if (row.processed != "big.ide") {
            EXPECT_FALSE(fs::exists(dir / row.processed)) << "the unfinished " << row.processed << " is left";
        }
        expectWholeOrUntouched(dir, run, big, row.failing, "File too large");
        EXPECT_EQ(occurrences(run.err, "\n" + logFailureLine("File too large") + "\n"), row.logFails ? 1 : 0)
            << "the log's failure is said once when it happens:\n"
            << run.err;
        const std::string log = withoutTimeStamps(readFile(dir / "IDE_Kvoren.log"));
        if (!row.logFails && !row.failing.empty()) {
            EXPECT_TRUE(log.ends_with("\nCould not write " + row.failing + ": File too large" +
                                      std::string(kNotProcessed) + "\n"))
                << "the log ends with the failure:\n"
                << log.substr(log.size() - std::min<std::size_t>(log.size(), 300));
        }
        if (!row.logFails && row.failing.empty()) {
            EXPECT_TRUE(log == size.logText) << "the log differs from the one of a run without a limit";
        }
    }
}

// Mounts a small tmpfs on a folder for as long as it lives.
class SmallDisk {
public:
    SmallDisk(const fs::path& dir, const char* options, unsigned long flags = 0)
        : dir_(dir), mounted_(::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags, options) == 0),
          error_(mounted_ ? 0 : errno)
    {
    }
    ~SmallDisk()
    {
        if (mounted_ && ::umount(dir_.c_str()) != 0) {
            (void)::umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    int error() const { return error_; }

    // Fills the disk with a file until only `room` bytes are free.
    void leaveRoom(std::uintmax_t room) const
    {
        struct statvfs info {};
        ASSERT_EQ(::statvfs(dir_.c_str(), &info), 0);
        const std::uintmax_t free = static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
        ASSERT_GE(free, room);
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string blockBytes(std::size_t{1} << 16, 'f');
        const std::uintmax_t bytes = free - room;
        for (std::uintmax_t block = 0; block < bytes / blockBytes.size(); ++block) {
            filler.write(blockBytes.data(), static_cast<std::streamsize>(blockBytes.size()));
        }
        filler.write(blockBytes.data(), static_cast<std::streamsize>(bytes % blockBytes.size()));
        filler.close();
        ASSERT_TRUE(filler.good()) << "can't fill the disk to leave " << room << " bytes";
    }

private:
    fs::path dir_;
    bool mounted_;
    int error_;
};

TEST_F(FailingWorld, FullDiskLeavesTheFileWholeOrUntouched)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs root, and wine's prefix belongs to the user who made it.";
    }
    if (!runningAsRoot()) {
        GTEST_SKIP() << "Skipped here: mounting a small disk needs root.";
    }
    {
        const SmallDisk probe(folder("probe"), "size=64k");
        if (!probe.mounted()) {
            GTEST_SKIP() << "Skipped here: a tmpfs can't be mounted (" << std::strerror(probe.error()) << ").";
        }
    }
    const BigFile big = bigFile(3000);
    const Sizes size = referenceRun(folder("reference"), big);
    constexpr std::uintmax_t kPage = 4096;
    const auto pages = [](std::uintmax_t bytes) { return bytes / kPage * kPage; };

    struct Row {
        std::string name;
        std::uintmax_t room;
        std::string failing;
    };
    const Row rows[] = {
        {"NoRoomAtAll", 0, "IDE_Process.txt"},
        {"RoomForHalfTheIntermediateFile", pages(size.intermediate / 2), "IDE_Process.txt"},
        {"LogFillsTheDisk", pages(size.intermediate + 65536), "big.ide"},
        {"RoomForHalfTheProcessedFile", pages(size.intermediate + size.log + size.processed / 2), "big.ide"},
        {"RoomEnough", pages(size.intermediate + size.log + size.processed) + 8 * kPage, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + ", " + std::to_string(row.room) + " bytes free");
        const fs::path dir = folder(row.name);
        const SmallDisk disk(dir, "size=4m");
        ASSERT_TRUE(disk.mounted());
        writeFile(dir / "big.ide", big.input);
        disk.leaveRoom(row.room);
        const Finished run = runTool(dir, bigAnswers() + "exit\n");
        expectWholeOrUntouched(dir, run, big, row.failing, "No space left on device");
        EXPECT_LE(occurrences(run.err, logFailureLine("No space left on device")), 1) << run.err;
    }
}

// A run killed or signalled at any moment of its work leaves big.ide as it was or whole; the next run, which
// finds what the killed one left, renumbers it to the same whole result and leaves no temporary file.
TEST_F(FailingWorld, KilledOrSignalledRunLeavesTheFileOldOrWhole)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs POSIX signals.";
    }
    const BigFile big = bigFile(200'000);
    const Sizes size = referenceRun(folder("reference"), big);
    // Stands for the run's temporary file, whatever name it has.
    const std::string temporary = "(the temporary file)";

    struct Row {
        std::string name;
        std::string watched; // the signal is sent once this file has grown to `bytes`
        std::uintmax_t bytes;
        int signal;
        bool ignored = false;
    };
    const Row rows[] = {
        {"KilledWhileFiltering", "IDE_Process.txt", size.intermediate / 2, SIGKILL},
        {"KilledEarlyInTheRenumbering", "IDE_Kvoren.log", size.log / 10, SIGKILL},
        {"KilledWithHalfTheNewContent", temporary, size.processed / 2, SIGKILL},
        {"KilledWithTheNewContentWhole", temporary, size.processed, SIGKILL},
        {"KilledAsTheNewContentStarts", temporary, 1, SIGKILL},
        {"Interrupted", "IDE_Kvoren.log", size.log / 2, SIGINT},
        {"Terminated", temporary, size.processed / 2, SIGTERM},
        {"HungUp", "IDE_Kvoren.log", size.log / 3, SIGHUP},
        {"Quit", "IDE_Kvoren.log", size.log * 2 / 3, SIGQUIT},
        {"BrokenPipe", "IDE_Kvoren.log", size.log / 4, SIGPIPE},
        {"HangUpIgnored", "IDE_Kvoren.log", size.log / 2, SIGHUP, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + ", once " + row.watched + " holds " + std::to_string(row.bytes) + " bytes");
        const fs::path dir = folder(row.name);
        writeFile(dir / "big.ide", big.input);
        {
            LiveTool tool(dir, {.ignoredSignals = row.ignored ? std::vector<int>{row.signal} : std::vector<int>{}});
            ASSERT_TRUE(tool.started());
            ASSERT_TRUE(tool.answer(bigAnswers())); // no "exit": the tool waits for the next file when done
            const Clock::time_point deadline = Clock::now() + kPatience;
            bool seen = false;
            for (;;) {
                std::error_code error;
                const std::vector<std::string> made = temporaryFilesIn(dir);
                const std::string watched = row.watched != temporary ? row.watched
                                            : made.empty()           ? std::string("(none yet)")
                                                                     : made.front();
                const std::uintmax_t bytes = fs::file_size(dir / watched, error);
                if ((!error && bytes >= row.bytes) || (seen && error) || occurrences(tool.out(), kInputPrompt) > 1) {
                    break; // grown enough, or gone (renamed or deleted), or the file is done
                }
                seen = seen || !error;
                ASSERT_TRUE(Clock::now() < deadline) << row.watched << " never grew to " << row.bytes << " bytes";
                (void)tool.pump(0);
                ::usleep(200);
            }
            tool.signal(row.signal);
            if (row.ignored) {
                EXPECT_TRUE(tool.waitForOutput(totalLine(big.lines))) << "an ignored signal stays ignored";
                ASSERT_TRUE(tool.answer("exit\n"));
                const Ending ending = tool.waitForEnd();
                EXPECT_EQ(ending.status, 1) << ending;
                EXPECT_TRUE(readFile(dir / "big.ide") == big.processed) << "big.ide is not the whole result";
                EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
                continue;
            }
            const Ending ending = tool.waitForEnd();
            EXPECT_EQ(ending.signal, row.signal) << ending << "\nstandard error:\n" << tool.err();
        }
        const std::string after = readFile(dir / "big.ide");
        EXPECT_TRUE(after == big.input || after == big.processed)
            << "big.ide is neither its old bytes nor the whole result: " << after.size() << " bytes";
        const std::vector<std::string> leftovers = temporaryFilesIn(dir);
        if (row.signal != SIGKILL) {
            EXPECT_EQ(joined(leftovers), "") << "a caught signal removes the temporary file first";
        }
        EXPECT_LE(leftovers.size(), 1U);
        std::map<std::string, std::string> leftBytes;
        for (const std::string& name : leftovers) {
            leftBytes[name] = readFile(dir / name);
        }
        const Finished next = runTool(dir, bigAnswers() + "exit\n");
        expectWholeOrUntouched(dir, next, big, "", "", leftovers);
        for (const auto& [name, bytes] : leftBytes) {
            EXPECT_TRUE(readFile(dir / name) == bytes) << "the killed run's " << name << " was touched";
        }
        if (!HasFailure()) {
            fs::remove_all(dir); // its log is large
        }
    }
}

// With umask 0222 the intermediate file is made read-only and can't be opened again for the renumbering.
TEST_F(FailingWorld, ReadOnlyIntermediateFileEndsTheRunBeforeTheFileIsTouched)
{
    if (const std::string reason = unprivilegedSkipReason(); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const fs::path dir = folder("work", true);
    writeFile(dir / "maps.ide", kMaps);
    fs::permissions(dir / "maps.ide", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    const Finished run = runTool(dir, "maps.ide\nmaps.ide\n500\nexit\n", {.umask = 0222, .unprivileged = true});
    const std::string message = "Could not open or create IDE_Process.txt: Permission denied; the run ends here.";
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    EXPECT_EQ(occurrences(run.err, "\n" + message + "\n"), 1) << run.err;
    EXPECT_EQ(run.err.find("Successfully sorted IDE lines"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir / "maps.ide"), kMaps);
    EXPECT_EQ(modeOf(dir / "IDE_Process.txt"), 0444);
    EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
    EXPECT_EQ(readFile(dir / "IDE_Kvoren.log").find("Could not"), std::string::npos) << "the message is not logged";
}

// A read the system refuses is no end of the file: the file is not processed and its processed file not made.
// Linux refuses to read /proc/self/mem from its start.
TEST_F(FailingWorld, ReadErrorIsNoEndOfTheFile)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs /proc/self/mem.";
    }
    const fs::path dir = folder("work");
    const Finished run = runTool(dir, "", {.args = "--start 1 --output out.ide /proc/self/mem"});
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    EXPECT_EQ(run.err, "\nCould not read /proc/self/mem: Input/output error; the file is not processed and the run "
                       "ends here.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir / "out.ide"));
    EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
}

// Answers that name no file are refused without being opened: a pipe would make the tool wait for ever.
TEST_F(FailingWorld, PipesAndDevicesAreRefusedWithoutWaiting)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs FIFOs and /dev/full.";
    }
    struct Row {
        std::string name;
        std::string answers;
        std::string refusal;
        std::string_view askedAgain;
    };
    const Row rows[] = {
        {"PipeAsInput", "in.pipe\nexit\n", "in.pipe is a pipe, not a file. Please try again.", kInputPrompt},
        {"PipeAsProcessedFile", "maps.ide\nout.pipe\nexit\n", "out.pipe is a pipe, not a file. Please try again.",
         kProcessedPrompt},
        {"FullDeviceAsProcessedFile", "maps.ide\n/dev/full\nexit\n",
         "/dev/full is a device, not a file. Please try again.", kProcessedPrompt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name);
        writeFile(dir / "maps.ide", kMaps);
        for (const char* pipe : {"in.pipe", "out.pipe"}) {
            ASSERT_EQ(::mkfifo((dir / pipe).c_str(), 0600), 0);
        }
        const Finished run = runTool(dir, row.answers);
        EXPECT_EQ(run.ending.status, 1) << run.ending;
        EXPECT_EQ(occurrences(run.err, "\n" + row.refusal + "\n"), 1) << run.err;
        EXPECT_EQ(occurrences(run.out, row.askedAgain), 2) << run.out;
        EXPECT_EQ(readFile(dir / "maps.ide"), kMaps);
        EXPECT_TRUE(fs::is_fifo(dir / "out.pipe"));
    }
}

// The first run holds the folder; a second one, in either form, ends at once and writes nothing.
TEST_F(FailingWorld, SecondRunInTheSameFolderEndsWithoutWriting)
{
    const fs::path dir = folder("work");
    writeFile(dir / "maps.ide", kMaps);
    writeFile(dir / "out.ide", "#the processed file of an earlier run\n");
    LiveTool first(dir);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitForOutput(kInputPrompt)) << "standard error:\n" << first.err();
    const std::map<std::string, std::string> before = filesIn(dir);

    const std::string message = "\nAnother run of the tool is using this folder; the run ends here.\n";
    struct Form {
        std::string name;
        std::string args;
        std::string answers;
    };
    for (const Form& form :
         {Form{"Dialogue", "", kMapsAnswers}, Form{"Batch", "--start 500 --output out.ide maps.ide", ""}}) {
        SCOPED_TRACE(form.name);
        const Finished second = runTool(dir, form.answers, {.args = form.args});
        EXPECT_EQ(second.ending.status, 1) << second.ending;
        EXPECT_TRUE(second.err.ends_with(message)) << second.err;
        EXPECT_EQ(second.out, "");
        EXPECT_TRUE(filesIn(dir) == before) << "the second run changed the folder";
    }

    ASSERT_TRUE(first.answer(kMapsAnswers));
    const Ending ending = first.waitForEnd();
    EXPECT_EQ(ending.status, 1) << ending << "\nstandard error:\n" << first.err();
    EXPECT_EQ(occurrences(comparable(first.out()), totalLine(2)), 1) << first.out();
    EXPECT_EQ(comparable(readFile(dir / "out.ide")), processedText("maps.ide", kMapsRenumbered));
    EXPECT_TRUE(comparable(readFile(dir / "IDE_Kvoren.log")).ends_with("\nlog ended.\n"));
}

// The folder stays held, whatever happens to the log while a dialogue waits, at its first question or, its log
// closed, at the next file's: deleted or renamed on Linux, it lets no batch in, and one that finds the folder
// empty of the tool's files leaves none. On Windows the log of a run can be neither deleted nor renamed, which a
// wine process is asked to do (a Linux unlink ignores wine's sharing).
TEST_F(FailingWorld, FolderStaysHeldWhenTheLogIsDeletedOrRenamed)
{
    struct Row {
        std::string name;
        std::vector<std::string> deleted;
        std::string renamedTo;
        bool logClosed = false; // the first file is done, and the dialogue asks for the next one
        bool linuxOnly = false;
    };
    const Row rows[] = {
        {"LogDeleted", {"IDE_Kvoren.log"}, ""},
        {"LogRenamed", {}, "old.log"},
        {"ClosedLogDeleted", {"IDE_Kvoren.log"}, "", true},
        {"ClosedLogRenamed", {}, "old.log", true},
        // The intermediate file, gone before its second pass, is made again and read.
        {"ToolFilesDeleted", {"IDE_Kvoren.log", "IDE_Process.txt"}, "", false, true},
    };
    const std::string message = "\nAnother run of the tool is using this folder; the run ends here.\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (windowsBuild() && row.linuxOnly) {
            continue;
        }
        const fs::path dir = folder(row.name);
        writeFile(dir / "maps.ide", kMaps);
        writeFile(dir / "out.ide", "#the processed file of an earlier run\n");
        LiveTool first(dir);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.answer(row.logClosed ? "maps.ide\nout.ide\n500\n" : ""));
        ASSERT_TRUE(first.waitForOutput(kInputPrompt, row.logClosed ? 2 : 1)) << "standard error:\n" << first.err();
        const std::string log = readFile(dir / "IDE_Kvoren.log");
        if (windowsBuild()) {
            std::vector<std::string> commands(row.deleted.size());
            std::transform(row.deleted.begin(), row.deleted.end(), commands.begin(),
                           [](const std::string& name) { return "del " + shellQuoted(name); });
            if (!row.renamedTo.empty()) {
                commands.push_back("ren IDE_Kvoren.log " + shellQuoted(row.renamedTo));
            }
            for (const std::string& command : commands) {
                const std::string script = "cd " + shellQuoted(dir) + " && " + live::wineCommand() + " cmd /c " +
                                           command + " > /dev/null 2>&1";
                (void)std::system(script.c_str()); // NOLINT(cert-env33-c): the outcome is the folder's
            }
            EXPECT_EQ(readFile(dir / "IDE_Kvoren.log"), log) << "the log of a run was deleted or renamed";
            if (!row.renamedTo.empty()) {
                EXPECT_FALSE(fs::exists(dir / row.renamedTo));
            }
        } else {
            for (const std::string& name : row.deleted) {
                ASSERT_TRUE(fs::remove(dir / name)) << name;
            }
            if (!row.renamedTo.empty()) {
                fs::rename(dir / "IDE_Kvoren.log", dir / row.renamedTo);
            }
        }
        const std::map<std::string, std::string> before = filesIn(dir);

        const Finished second = runTool(dir, "", {.args = "--start 500 --output out.ide maps.ide"});
        EXPECT_EQ(second.ending.status, 1) << second.ending;
        EXPECT_TRUE(second.err.ends_with(message)) << second.err;
        EXPECT_EQ(second.out, "");
        EXPECT_TRUE(filesIn(dir) == before) << "the second run changed the folder";
        if (row.linuxOnly) {
            EXPECT_FALSE(fs::exists(dir / "IDE_Kvoren.log")) << "the refused run made a log";
            EXPECT_FALSE(fs::exists(dir / "IDE_Process.txt")) << "the refused run made an intermediate file";
        }

        ASSERT_TRUE(first.answer(row.logClosed ? "exit\n" : kMapsAnswers));
        const Ending ending = first.waitForEnd();
        const std::string err = comparable(first.err());
        EXPECT_EQ(ending.status, 1) << ending << "\nstandard error:\n" << err;
        EXPECT_EQ(err.find("Could not"), std::string::npos) << err;
        EXPECT_EQ(occurrences(comparable(first.out()), kTotalLabel), 1) << first.out();
        if (!row.linuxOnly) {
            EXPECT_EQ(occurrences(comparable(first.out()), totalLine(2)), 1) << first.out();
            EXPECT_EQ(comparable(readFile(dir / "out.ide")), processedText("maps.ide", kMapsRenumbered));
        }
    }
}

// With standard channels closed the tool's files hold exactly what they hold when the console is there.
struct ClosedChannels {
    std::string name;
    Launch launch;
};

void PrintTo(const ClosedChannels& closed, std::ostream* os) { *os << closed.name; }

class ClosedConsole : public FailingWorld, public testing::WithParamInterface<ClosedChannels> {};

TEST_P(ClosedConsole, LeavesTheFilesAsUsual)
{
    const Launch& launch = GetParam().launch;
    if (windowsBuild() && launch.closeIn && launch.closeOut && launch.closeErr) {
        GTEST_SKIP() << "Skipped here: wine itself does not start without its standard channels.";
    }
    const std::string answers = launch.closeIn ? "" : kMapsAnswers;
    const fs::path usual = folder("usual");
    const fs::path closed = folder("closed");
    for (const fs::path& dir : {usual, closed}) {
        writeFile(dir / "maps.ide", kMaps);
    }
    const Finished reference = runTool(usual, answers);
    const Finished run = runTool(closed, answers, launch);
    EXPECT_EQ(reference.ending.status, 1) << reference.ending;
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    const auto expected = filesIn(usual);
    const auto actual = filesIn(closed);
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        EXPECT_TRUE(found != actual.end() && found->second == bytes)
            << name << " differs:\n"
            << (found == actual.end() ? std::string("(missing)") : found->second) << "\ninstead of\n"
            << bytes;
    }
}

INSTANTIATE_TEST_SUITE_P(FailingWorld, ClosedConsole,
                         testing::Values(ClosedChannels{"OutputClosed", {.closeOut = true}},
                                         ClosedChannels{"ErrorClosed", {.closeErr = true}},
                                         // Standard input closed too: the answers can't be given, and the
                                         // run ends at the first question.
                                         ClosedChannels{"AllClosed",
                                                        {.closeIn = true, .closeOut = true, .closeErr = true}}),
                         [](const testing::TestParamInfo<ClosedChannels>& info) { return info.param.name; });

// The processed file takes its new content with its permission bits and owner kept; a symbolic link stays a
// link, and the file it points to gets the content.
TEST_F(FailingWorld, ReplacedFileKeepsItsModeOwnerAndLink)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs POSIX permission bits and symbolic links.";
    }
    struct Row {
        std::string name;
        std::string answer;     // the processed file's name
        std::string file;       // the file that gets the content, relative to the test's folder
        std::string linkTarget; // when the answer is a symbolic link: the path it holds
        mode_t mode;
    };
    const Row rows[] = {
        {"Mode0640", "out.ide", "Mode0640/out.ide", "", 0640},
        {"Mode0751", "out.ide", "Mode0751/out.ide", "", 0751},
        {"IntoItself0604", "maps.ide", "IntoItself0604/maps.ide", "", 0604},
        {"LinkToAnotherFolder", "link.ide", "real/target.ide", "../real/target.ide", 0640},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name);
        const fs::path file = root_ / row.file;
        fs::create_directories(file.parent_path());
        writeFile(dir / "maps.ide", kMaps);
        if (file != dir / "maps.ide") {
            writeFile(file, kOlderProcessed);
        }
        if (!row.linkTarget.empty()) {
            fs::create_symlink(row.linkTarget, dir / row.answer);
        }
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        if (runningAsRoot()) {
            ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        }
        const Finished run = runTool(dir, "maps.ide\n" + row.answer + "\n500\nexit\n");
        EXPECT_EQ(run.ending.status, 1) << run.ending << "\n" << run.err;
        EXPECT_EQ(readFile(file), processedText("maps.ide", kMapsRenumbered));
        EXPECT_EQ(modeOf(file), row.mode) << std::oct << modeOf(file);
        struct stat info {};
        if (runningAsRoot() && ::stat(file.c_str(), &info) == 0) {
            EXPECT_EQ(info.st_uid, kNobody);
            EXPECT_EQ(info.st_gid, kNobody);
        }
        if (!row.linkTarget.empty()) {
            EXPECT_TRUE(fs::is_symlink(dir / row.answer));
            EXPECT_EQ(fs::read_symlink(dir / row.answer).string(), row.linkTarget);
        }
        EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
        EXPECT_EQ(joined(temporaryFilesIn(file.parent_path())), "");
    }
}

// Where no file can be made beside the processed file, it is written in place, and cut at its new end.
TEST_F(FailingWorld, ProcessedFileInAReadOnlyFolderIsWrittenInPlace)
{
    if (const std::string reason = unprivilegedSkipReason(); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const fs::path dir = folder("work", true);
    const fs::path locked = folder("work/locked");
    const auto readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    writeFile(dir / "maps.ide", kMaps);
    ASSERT_GT(kOlderProcessed.size(), processedText("maps.ide", kMapsRenumbered).size());
    writeFile(locked / "out.ide", kOlderProcessed);
    fs::permissions(dir / "maps.ide", readWrite);
    fs::permissions(locked / "out.ide", readWrite);
    fs::permissions(locked,
                    fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));

    const Finished run = runTool(dir, "maps.ide\nlocked/out.ide\n500\nexit\n", {.unprivileged = true});
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.ending.status, 1) << run.ending << "\n" << run.err;
    EXPECT_EQ(occurrences(run.out, totalLine(2)), 1) << run.out;
    EXPECT_EQ(readFile(locked / "out.ide"), processedText("maps.ide", kMapsRenumbered));
    EXPECT_EQ(joined(temporaryFilesIn(locked)), "");
    EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
}

// Where no file can be made beside it, a processed file or map with a second name is not written in place: the
// other name (here the only copy of the old content in a backup) would get the new content too.
TEST_F(FailingWorld, FileWithASecondNameInAReadOnlyFolderIsNotWrittenInPlace)
{
    if (const std::string reason = unprivilegedSkipReason(); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    struct Row {
        const char* file;
        std::string answers;
        std::string args;
    };
    const std::vector<Row> rows = {
        {"out.ide", "maps.ide\nlocked/out.ide\n500\nexit\n", ""},
        {"out.ide", "", "--start 500 --output locked/out.ide maps.ide"},
        {"ids.csv", "", "--start 500 --map locked/ids.csv maps.ide"},
    };
    const auto readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.empty() ? "the dialogue" : row.args);
        const fs::path dir = folder(std::string("work ") + row.file + (row.args.empty() ? "" : " batch"), true);
        const fs::path locked = folder(dir.filename().string() + "/locked");
        const fs::path kept = folder(dir.filename().string() + "/bk");
        writeFile(dir / "maps.ide", kMaps);
        writeFile(kept / "old.ide", kOlderProcessed);
        fs::create_hard_link(kept / "old.ide", locked / row.file);
        fs::permissions(dir / "maps.ide", readWrite);
        fs::permissions(kept / "old.ide", readWrite);
        fs::permissions(locked,
                        fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
        const Finished run = runTool(dir, row.answers, {.args = row.args, .unprivileged = true});
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(run.ending.status, 1) << run.ending << "\n" << run.err;
        EXPECT_NE(run.err.find("Could not write locked/" + std::string(row.file) +
                               ": its folder takes no new files, and writing it in place would change its second "
                               "name (a hard link) too; the file is not processed and the run ends here."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(readFile(kept / "old.ide"), kOlderProcessed);
    }
}

// A working file planted as a link to a user's file (in another folder, or where none is yet) or as a second
// name of it: the run ends before anything is opened or written.
enum class Plant {
    Link,
    DanglingLink,
    SecondName,
};

struct PlantedFile {
    std::string name;
    std::string planted;
    Plant plant;
};

void PrintTo(const PlantedFile& planted, std::ostream* os) { *os << planted.name; }

class PlantedWorkingFile : public FailingWorld, public testing::WithParamInterface<PlantedFile> {};

TEST_P(PlantedWorkingFile, EndsTheRunUntouched)
{
    const PlantedFile& row = GetParam();
    if (windowsBuild() && row.plant != Plant::SecondName) {
        GTEST_SKIP() << "Skipped here: wine follows symbolic links of Linux, so the Windows build can't see them.";
    }
    const std::string users = "the user's own lines\n";
    const fs::path dir = folder("work");
    const fs::path usersFolder = folder("user");
    writeFile(usersFolder / "users.txt", users);
    const fs::path target = usersFolder / (row.plant == Plant::DanglingLink ? "new.txt" : "users.txt");
    if (row.plant == Plant::SecondName) {
        fs::create_hard_link(target, dir / row.planted);
    } else {
        fs::create_symlink(target, dir / row.planted);
    }
    const Finished run = runTool(dir, "exit\n");
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    const std::string message = "\n" + row.planted +
                                " is a symbolic link or has a second name, which the tool does not write through. "
                                "Remove it, or run the tool in another folder; the run ends here.\n";
    EXPECT_TRUE(run.err.ends_with(message)) << run.err;
    EXPECT_EQ(occurrences(run.err, message), 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(usersFolder / "users.txt"), users);
    EXPECT_FALSE(fs::exists(usersFolder / "new.txt"));
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{row.planted}) << "the tool made files";
}

INSTANTIATE_TEST_SUITE_P(FailingWorld, PlantedWorkingFile,
                         testing::Values(PlantedFile{"IntermediateLinkedToUsersFile", "IDE_Process.txt", Plant::Link},
                                         PlantedFile{"LogLinkedToUsersFile", "IDE_Kvoren.log", Plant::Link},
                                         PlantedFile{"IntermediateLinkedToNoFileYet", "IDE_Process.txt",
                                                     Plant::DanglingLink},
                                         PlantedFile{"LogLinkedToNoFileYet", "IDE_Kvoren.log", Plant::DanglingLink},
                                         PlantedFile{"IntermediateAsSecondName", "IDE_Process.txt", Plant::SecondName},
                                         PlantedFile{"LogAsSecondName", "IDE_Kvoren.log", Plant::SecondName}),
                         [](const testing::TestParamInfo<PlantedFile>& info) { return info.param.name; });

// Why a test that mounts a small disk can't run here, or an empty text.
std::string mountSkipReason(const fs::path& probeDir)
{
    if (windowsBuild()) {
        return "it needs root, and wine's prefix belongs to the user who made it";
    }
    if (!runningAsRoot()) {
        return "mounting a small disk needs root";
    }
    const SmallDisk probe(probeDir, "size=64k");
    return probe.mounted() ? "" : "a tmpfs can't be mounted (" + std::string(std::strerror(probe.error())) + ")";
}

// When the temporary file can't be made for any reason but a folder that takes no new files (no inodes left,
// no descriptors left), the file stops with the system's reason and keeps its bytes: it is never written in place.
TEST_F(FailingWorld, TemporaryFileThatCannotBeMadeStopsTheFileWithTheReason)
{
    if (const std::string reason = mountSkipReason(folder("probe")); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const BigFile big = bigFile(3000);
    const fs::path dir = folder("no-inodes");
    const SmallDisk disk(dir, "size=8m,nr_inodes=64");
    ASSERT_TRUE(disk.mounted());
    writeFile(dir / "big.ide", big.input);
    writeFile(dir / "IDE_Kvoren.log", "");
    writeFile(dir / "IDE_Process.txt", "");
    for (int i = 0;; ++i) {
        std::ofstream filler(dir / ("filler" + std::to_string(i)));
        if (!filler) {
            break;
        }
        ASSERT_LT(i, 1000) << "the disk does not run out of inodes";
    }
    const Finished run = runTool(dir, bigAnswers() + "exit\n");
    expectWholeOrUntouched(dir, run, big, "big.ide", "No space left on device");
}

TEST_F(FailingWorld, TooFewDescriptorsNeverTearTheFile)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs a POSIX limit of open files.";
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime needs descriptors of its own, and reports false faults when it has none left.
    GTEST_SKIP() << "Skipped here: the sanitizer build can't run with so few descriptors.";
#endif
    const BigFile big = bigFile(3000);
    bool temporaryRefused = false;
    for (rlim_t limit = 4; limit <= 16; ++limit) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " open files");
        const fs::path dir = folder("limit" + std::to_string(limit));
        writeFile(dir / "big.ide", big.input);
        const Finished run = runTool(dir, bigAnswers() + "exit\n", {.openFilesLimit = limit});
        const std::string after = readFile(dir / "big.ide");
        EXPECT_TRUE(after == big.input || after == big.processed) << "big.ide is torn: " << after.size() << " bytes";
        if (run.err.find("Welcome to IDE Kvoren") == std::string::npos) {
            continue; // so few that the shell or the tool could not even start
        }
        if (after == big.input) {
            const bool said = run.err.find("\nCould not") != std::string::npos ||
                              run.out.find("Error big.ide file does not exist") != std::string::npos;
            EXPECT_TRUE(said) << "an untouched file is said:\n" << run.out << "\n" << run.err;
            EXPECT_EQ(run.out.find(kTotalLabel), std::string::npos) << run.out;
        }
        EXPECT_EQ(joined(temporaryFilesIn(dir)), "");
        temporaryRefused = temporaryRefused || run.err.find("\nCould not write big.ide: Too many open files" +
                                                            std::string(kNotProcessed)) != std::string::npos;
    }
    EXPECT_TRUE(temporaryRefused) << "no limit left the tool without a descriptor for the temporary file alone";
}

// Names for which a temporary file named after the processed file could not be made: one too long for it, and
// one whose old fixed temporary name someone holds with a folder. Killed halfway, the file is old or whole.
TEST_F(FailingWorld, KilledRunWithAnyProcessedNameLeavesTheFileOldOrWhole)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs POSIX signals.";
    }
    const Sizes size = referenceRun(folder("reference"), bigFile(100'000));
    struct Row {
        std::string name;
        std::string input;
        std::string plantedFolder;
    };
    const std::string longName = std::string(241, 'b') + ".ide";
    const Row rows[] = {
        {"NameOf245Bytes", longName, ""},
        {"FolderAtTheOldTemporaryName", "big.ide", "big.ide.ide-kvoren.tmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BigFile big = bigFile(100'000, row.input);
        const fs::path dir = folder(row.name);
        writeFile(dir / row.input, big.input);
        if (!row.plantedFolder.empty()) {
            fs::create_directory(dir / row.plantedFolder);
        }
        {
            LiveTool tool(dir);
            ASSERT_TRUE(tool.started());
            ASSERT_TRUE(tool.answer(row.input + "\n" + row.input + "\n" + std::to_string(kBigStartId) + "\n"));
            const Clock::time_point deadline = Clock::now() + kPatience;
            for (;;) {
                std::error_code error;
                const std::uintmax_t bytes = fs::file_size(dir / "IDE_Kvoren.log", error);
                if ((!error && bytes >= size.log / 2) || occurrences(tool.out(), kInputPrompt) > 1) {
                    break;
                }
                ASSERT_TRUE(Clock::now() < deadline) << "the log never grew to half its size";
                (void)tool.pump(0);
                ::usleep(200);
            }
            tool.signal(SIGKILL);
            EXPECT_EQ(tool.waitForEnd().signal, SIGKILL);
        }
        const std::string after = readFile(dir / row.input);
        EXPECT_TRUE(after == big.input || after == big.processed)
            << "the input is neither its old bytes nor the whole result: " << after.size() << " bytes";
        if (!row.plantedFolder.empty()) {
            EXPECT_TRUE(fs::is_directory(dir / row.plantedFolder)) << "the folder someone left is gone";
        }
        if (!HasFailure()) {
            fs::remove_all(dir); // its log is large
        }
    }
}

// Two batches in two folders write the same processed file; one is stopped while the other runs. Each puts only
// its own whole content in place, and each says so only when it did.
TEST_F(FailingWorld, TwoRunsReplacingOneFileEachPutTheirWholeContentInPlace)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs POSIX signals.";
    }
    const BigFile big = bigFile(100'000);
    const fs::path shared = folder("shared");
    writeFile(shared / "out.ide", kOlderProcessed);
    // The second run renumbers the same lines from 2 (from 1 they would keep their IDs): the two results differ in
    // every line.
    const auto resultFrom = [&](std::int32_t start) {
        std::string lines;
        std::size_t pos = 0;
        for (std::int32_t id = start; pos < big.intermediate.size(); ++id) {
            const std::size_t end = big.intermediate.find('\n', pos);
            const std::size_t comma = big.intermediate.find(',', pos);
            lines += std::to_string(id) + big.intermediate.substr(comma, end + 1 - comma);
            pos = end + 1;
        }
        return processedText("big.ide", lines);
    };
    const std::string firstResult = resultFrom(kBigStartId);
    const std::string secondResult = resultFrom(2);
    ASSERT_EQ(firstResult, big.processed);
    struct Run {
        fs::path dir;
        std::string start;
        std::unique_ptr<LiveTool> tool;
    };
    Run first{folder("first"), std::to_string(kBigStartId), nullptr};
    Run second{folder("second"), "2", nullptr};
    for (Run* run : {&first, &second}) {
        writeFile(run->dir / "big.ide", big.input);
    }
    // Starts a run and stops it once its log shows the renumbering well under way.
    const auto startAndStop = [&](Run& run) {
        run.tool =
            std::make_unique<LiveTool>(run.dir, Launch{.args = "--start " + run.start + " --max 2147483647 --output " +
                                                               shellQuoted(shared / "out.ide") + " big.ide"});
        ASSERT_TRUE(run.tool->started());
        const Clock::time_point deadline = Clock::now() + kPatience;
        for (;;) {
            std::error_code error;
            if (fs::file_size(run.dir / "IDE_Kvoren.log", error) >= 4'000'000 && !error) {
                break;
            }
            ASSERT_TRUE(Clock::now() < deadline) << "the log never grew";
            (void)run.tool->pump(0);
            ::usleep(200);
        }
        run.tool->signal(SIGSTOP);
    };
    startAndStop(first);
    startAndStop(second);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(temporaryFilesIn(shared).size(), 2U) << "each run has a temporary file of its own";
    for (Run* run : {&first, &second}) {
        SCOPED_TRACE(run == &first ? "the first run" : "the second run");
        run->tool->signal(SIGCONT);
        const Ending ending = run->tool->waitForEnd();
        EXPECT_EQ(ending.status, 0) << ending << "\n" << run->tool->err();
        EXPECT_EQ(run->tool->out(), "big.ide -> " + (shared / "out.ide").string() + ": 100000 object IDs changed\n" +
                                        totalsLine({.files = 1, .ids = 100000}));
        const std::string now = readFile(shared / "out.ide");
        EXPECT_TRUE(now == (run == &first ? firstResult : secondResult))
            << "out.ide does not hold this run's whole result: " << now.size() << " bytes";
    }
    EXPECT_EQ(joined(temporaryFilesIn(shared)), "");
}

// A replaced file keeps its group when its owner can't be kept, and says so when it can't keep that either;
// setuid and setgid bits are never given to the new content.
TEST_F(FailingWorld, ReplacedFileKeepsItsGroupOrSaysWhichItNowHas)
{
    if (const std::string reason = unprivilegedSkipReason("files of other users need root to make"); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    constexpr uid_t kDaemon = 1;
    constexpr gid_t kUsers = 100;
    struct Row {
        std::string name;
        mode_t mode;
        std::string groups; // the unprivileged user's supplementary groups
        gid_t groupAfter;
        mode_t modeAfter;
        std::string warning;
    };
    const Row rows[] = {
        {"GroupOfTheUser", 0660, "100", kUsers, 0660, ""},
        {"GroupTheUserIsNotIn", 0666, "", kNobody, 0666,
         "Could not keep the group users of out.ide: Operation not permitted; out.ide now belongs to the group "
         "nogroup."},
        {"SetgidDropped", 02666, "100", kUsers, 0666, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name, true);
        writeFile(dir / "maps.ide", kMaps);
        writeFile(dir / "out.ide", kOlderProcessed);
        ASSERT_EQ(::chmod((dir / "maps.ide").c_str(), 0666), 0);
        ASSERT_EQ(::chown((dir / "out.ide").c_str(), kDaemon, kUsers), 0);
        ASSERT_EQ(::chmod((dir / "out.ide").c_str(), row.mode), 0);
        const Finished run = runTool(
            dir, "", {.args = "--start 500 --output out.ide maps.ide", .unprivileged = true, .groups = row.groups});
        EXPECT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
        EXPECT_EQ(readFile(dir / "out.ide"), processedText("maps.ide", kMapsRenumbered));
        struct stat info {};
        ASSERT_EQ(::stat((dir / "out.ide").c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, row.groupAfter);
        EXPECT_EQ(info.st_mode & 07777, row.modeAfter) << std::oct << (info.st_mode & 07777);
        EXPECT_EQ(run.err, row.warning.empty() ? "" : "\n" + row.warning + "\n");
    }
}

// In a shared folder (sticky, writable by all) the processed file's name may be a link another user planted to
// send the result into someone's file: such a link is not followed; one of the user's own is.
TEST_F(FailingWorld, LinkPlantedByAnotherUserInASharedFolderIsNotFollowed)
{
    if (const std::string reason = unprivilegedSkipReason("links of other users need root to make"); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    constexpr uid_t kDaemon = 1;
    const std::string refusal = "maps.ide(mod).ide is a symbolic link that another user made in a shared folder, "
                                "which the tool does not follow";
    struct Row {
        std::string name;
        uid_t linkOwner;
        std::string args;
        std::string answers;
        int status;
        std::string said; // a line standard error must hold
        bool followed;
        bool throughOwnLink = false; // the planted link points at a link of the user's own, which leads to the file
    };
    const Row rows[] = {
        {"DialogueAsksAgain", kDaemon, "", "maps.ide\n\nexit\n", 1, refusal + ". Please try again.", false},
        {"BatchEndsBeforeWriting", kDaemon, "--start 5 maps.ide", "", 1, refusal + "; the run ends here.", false},
        {"PlantedLinkToTheUsersOwnLink", kDaemon, "--start 5 maps.ide", "", 1, refusal + "; the run ends here.", false,
         true},
        {"UsersOwnLinkIsFollowed", kNobody, "--start 5 maps.ide", "", 0, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path base = folder(row.name, true);
        const fs::path shared = base / "shared";
        const fs::path home = base / "home";
        fs::create_directories(shared);
        fs::create_directories(home);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
        writeFile(shared / "maps.ide", kMaps);
        ASSERT_EQ(::chown((shared / "maps.ide").c_str(), kNobody, kNobody), 0);
        writeFile(home / "precious.ide", "the user's precious file\n");
        ASSERT_EQ(::chown((home / "precious.ide").c_str(), kNobody, kNobody), 0);
        if (row.throughOwnLink) {
            fs::create_symlink("precious.ide", home / "mylink");
            ASSERT_EQ(::lchown((home / "mylink").c_str(), kNobody, kNobody), 0);
        }
        fs::create_symlink(row.throughOwnLink ? "../home/mylink" : "../home/precious.ide",
                           shared / "maps.ide(mod).ide");
        ASSERT_EQ(::lchown((shared / "maps.ide(mod).ide").c_str(), row.linkOwner, row.linkOwner), 0);
        const Finished run = runTool(shared, row.answers, {.args = row.args, .unprivileged = true});
        EXPECT_EQ(run.ending.status, row.status) << run.ending << "\n" << run.err;
        if (!row.said.empty()) {
            EXPECT_NE(run.err.find("\n" + row.said + "\n"), std::string::npos) << run.err;
        }
        EXPECT_EQ(readFile(home / "precious.ide"),
                  row.followed ? processedText("maps.ide", "5, barrel, props, 1, 100\n6, crate, props, 1, 100\n")
                               : "the user's precious file\n");
        if (row.args.empty()) {
            EXPECT_EQ(occurrences(run.out, kProcessedPrompt), 2) << "the question is asked again:\n" << run.out;
        } else if (!row.followed) {
            EXPECT_FALSE(fs::exists(shared / "IDE_Kvoren.log")) << "the refused batch wrote its log";
        }
    }
}

// The launch of a run under strace, its openings traced into `trace` and, when `stopAt` is given, the run stopped
// by SIGSTOP at that opening (counted from 1). The sanitizer build's leak check can't run under strace.
Launch tracedLaunch(const std::string& args, const fs::path& trace, std::optional<int> stopAt = std::nullopt)
{
    return {.args = args,
            .environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"",
            .wrapper = "strace -o " + shellQuoted(trace) + " -e trace=openat" +
                       (stopAt ? " -e inject=openat:signal=SIGSTOP:when=" + std::to_string(*stopAt) : "")};
}

// How many files a traced run opened up to and with the first that names `name`.
int openingsUpTo(const fs::path& trace, std::string_view name)
{
    std::istringstream lines(readFile(trace));
    int openings = 0;
    for (std::string line; std::getline(lines, line);) {
        openings += line.starts_with("openat(") ? 1 : 0;
        if (line.find(name) != std::string::npos) {
            break;
        }
    }
    return openings;
}

// Waits until the traced run has stopped at its SIGSTOP.
void waitUntilStopped(LiveTool& tool, const fs::path& trace)
{
    for (const Clock::time_point deadline = Clock::now() + kPatience;
         readFile(trace).find("stopped by SIGSTOP") == std::string::npos;) {
        ASSERT_TRUE(Clock::now() < deadline) << "the run never stopped";
        (void)tool.pump(0);
        ::usleep(1000);
    }
}

// A link another user plants in a shared folder after the start-up checks, while the run is stopped before it opens
// the map or a placement file, is not followed either: where each name leads is looked at, on descriptors, when the
// file is opened, and its replacement is made there without looking at the name again.
TEST_F(FailingWorld, LinkPlantedWhileTheRunIsStoppedIsNotFollowed)
{
    if (const std::string reason = unprivilegedSkipReason("links of other users need root to make"); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    constexpr uid_t kDaemon = 1;
    const std::string planted = ": it is a symbolic link that another user made in a shared folder, which the tool "
                                "does not follow";
    const std::string args = "--start free --avoid ../avoid --map ../shared/ids.csv --placement ../shared/p.ipl "
                             "maps.ide";
    const std::string placements = "inst\n1200, barrel, 0\nend\n";
    // A tree of its own for each run: the tool works in work/, the shared folder is sticky and writable by all.
    const auto makeTree = [&](const std::string& name) {
        fs::path base = folder(name, true);
        for (const char* sub : {"work", "avoid", "shared", "priv"}) {
            fs::create_directories(base / sub);
        }
        writeFile(base / "work/maps.ide", kMaps);
        writeFile(base / "avoid/a.ide", "objs\n1, a, t, 1, 100\nend\n");
        writeFile(base / "avoid/zz.ide", "objs\n2, z, t, 1, 100\nend\n");
        writeFile(base / "priv/victim.csv", "someone's table\n");
        writeFile(base / "priv/target.ipl", "someone's placements\n");
        EXPECT_EQ(::chmod((base / "priv/target.ipl").c_str(), 04755), 0);
        EXPECT_EQ(::chmod((base / "shared").c_str(), 01777), 0);
        writeFile(base / "shared/p.ipl", placements);
        EXPECT_EQ(::chown((base / "shared/p.ipl").c_str(), kDaemon, kDaemon), 0);
        EXPECT_EQ(::chmod((base / "shared/p.ipl").c_str(), 0666), 0);
        return base;
    };
    // Which opening stops the run: the one of the last file the free-ID scan reads, counted on a run that goes
    // through, after the start-up checks and before the map and the placement files are opened.
    const fs::path reference = makeTree("Reference");
    const Finished through = runTool(reference / "work", "", tracedLaunch(args, reference / "trace"));
    ASSERT_EQ(through.ending.status, 0) << through.ending << "\n" << through.err;
    const int stopAt = openingsUpTo(reference / "trace", "zz.ide");
    struct Row {
        std::string name;
        std::string plant;  // the name in shared/ that becomes the planted link
        std::string target; // the file in priv/ it leads to
        std::string said;
    };
    const Row rows[] = {
        {"MapPlantedAfterTheFreeIdScan", "ids.csv", "victim.csv",
         "Could not open or create ../shared/ids.csv" + planted},
        {"PlacementFilePlantedBeforeItIsOpened", "p.ipl", "target.ipl", "Could not open ../shared/p.ipl" + planted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path base = makeTree(row.name);
        LiveTool tool(base / "work", tracedLaunch(args, base / "trace", stopAt));
        ASSERT_TRUE(tool.started());
        waitUntilStopped(tool, base / "trace");
        fs::remove(base / "shared" / row.plant);
        fs::create_symlink("../priv/" + row.target, base / "shared" / row.plant);
        ASSERT_EQ(::lchown((base / "shared" / row.plant).c_str(), kDaemon, kDaemon), 0);
        tool.signalGroup(SIGCONT);
        const Ending ending = tool.waitForEnd();
        EXPECT_EQ(ending.status, 1) << ending << "\n" << tool.err();
        EXPECT_NE(comparable(tool.err()).find("\n" + row.said), std::string::npos) << tool.err();
        EXPECT_EQ(readFile(base / "priv/victim.csv"), "someone's table\n");
        EXPECT_EQ(readFile(base / "priv/target.ipl"), "someone's placements\n");
        EXPECT_EQ(modeOf(base / "priv/target.ipl"), 04755U);
        EXPECT_EQ(joined(temporaryFilesIn(base / "shared")) + joined(temporaryFilesIn(base / "priv")), "");
    }
}

// A folder that takes no new files: the input can't be renumbered into itself there (it would be rewritten in
// place), but another file there is written in place, and a failure says it is left incomplete.
TEST_F(FailingWorld, FolderThatTakesNoNewFilesNeverHasItsInputRewrittenInPlace)
{
    if (const std::string reason = unprivilegedSkipReason(); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const BigFile big = bigFile(3000);
    const std::string inPlace = "locked/out.ide was written in place, as its folder takes no new files, and is left "
                                "incomplete.";
    struct Row {
        std::string name;
        std::string args;
        std::string answers;
        std::optional<rlim_t> limit;
        int status;
        std::vector<std::string> said; // lines standard error must end with, in order
        std::string outAfter;          // what locked/out.ide holds after the run
    };
    const Row rows[] = {
        {"DialogueAsksForAnotherName",
         "",
         "locked/big.ide\nlocked/big.ide\nlocked/out.ide\n" + std::to_string(kBigStartId) + "\nexit\n",
         {},
         1,
         {},
         processedText("locked/big.ide",
                       big.processed.substr(big.processed.find("objs\n") + 5,
                                            big.processed.size() - big.processed.find("objs\n") - 9))},
        {"BatchIsAUsageError",
         "--start 5 --output locked/big.ide locked/big.ide",
         "",
         {},
         2,
         {"ide-kvoren: 'locked/big.ide' can't be renumbered into itself here: its folder takes no new files"},
         kOlderProcessed},
        {"FailureInPlaceSaysTheFileIsIncomplete",
         "--start " + std::to_string(kBigStartId) + " --output locked/out.ide locked/big.ide",
         "",
         big.intermediate.size() + 20'000,
         1,
         {inPlace, "Could not write locked/out.ide: File too large" + std::string(kNotProcessed)},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name, true);
        const fs::path locked = dir / "locked";
        fs::create_directories(locked);
        writeFile(locked / "big.ide", big.input);
        writeFile(locked / "out.ide", kOlderProcessed);
        ASSERT_EQ(::chmod((locked / "big.ide").c_str(), 0666), 0);
        ASSERT_EQ(::chmod((locked / "out.ide").c_str(), 0666), 0);
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
        Launch launch{.args = row.args, .ignoredSignals = {SIGXFSZ}, .unprivileged = true};
        if (row.limit) {
            launch.fileSizeLimit = *row.limit;
        }
        const Finished run = runTool(dir, row.answers, launch);
        EXPECT_EQ(run.ending.status, row.status) << run.ending << "\n" << run.err;
        EXPECT_TRUE(readFile(locked / "big.ide") == big.input) << "the input changed";
        std::string said; // each line after a line end of its own, as failures are said
        for (const std::string& line : row.said) {
            said += "\n" + line + "\n";
        }
        EXPECT_TRUE(row.status == 2 ? ("\n" + run.err).starts_with(said) : run.err.ends_with(said)) << run.err;
        if (!row.outAfter.empty()) {
            EXPECT_TRUE(readFile(locked / "out.ide") == row.outAfter) << readFile(locked / "out.ide").substr(0, 300);
        }
        if (row.args.empty()) {
            EXPECT_EQ(occurrences(run.err, "\nlocked/big.ide is the input file, and its folder takes no new files: it "
                                           "can't be renumbered into itself here. Please try again.\n"),
                      1)
                << run.err;
        }
        if (row.status == 2) {
            EXPECT_FALSE(fs::exists(dir / "IDE_Kvoren.log")) << "a usage error writes nothing";
        }
    }
}

// A processed file that can't be made on a read-only mount is said with the system's reason for it.
// A placement file the system won't let be replaced (a file mounted over itself, as a container's bind mount is)
// leaves the whole group as it was: the files replaced before it are put back.
TEST_F(FailingWorld, BusyPlacementFileLeavesTheWholeGroupAsItWas)
{
    if (const std::string reason = mountSkipReason(folder("probe")); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const std::string before = "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n";
    const fs::path dir = folder("busy");
    writeFile(dir / "maps.ide", "objs\n1, a\nend\n");
    for (const char* name : {"p1.ipl", "p2.ipl", "p3.ipl"}) {
        writeFile(dir / name, before);
    }
    const std::string busy = (dir / "p2.ipl").string();
    ASSERT_EQ(::mount(busy.c_str(), busy.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    const Finished run = runTool(
        dir, "",
        {.args = "--keep-sections --start 500 --placement p1.ipl --placement p2.ipl --placement p3.ipl maps.ide"});
    (void)::umount(busy.c_str());
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    EXPECT_TRUE(run.err.ends_with("\nCould not replace p2.ipl: Device or resource busy; no placement file is changed "
                                  "and the run ends here.\n"))
        << run.err;
    for (const char* name : {"p1.ipl", "p2.ipl", "p3.ipl"}) {
        EXPECT_EQ(readFile(dir / name), before) << name;
    }
    for (const auto& [name, bytes] : filesIn(dir)) {
        EXPECT_FALSE(live::isTemporaryFileName(name) || name.ends_with(".old")) << name << " is left";
    }
}

TEST_F(FailingWorld, ProcessedFileOnAReadOnlyMountSaysSo)
{
    if (const std::string reason = mountSkipReason(folder("probe")); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const fs::path dir = folder("work");
    const SmallDisk readOnly(folder("work/ro"), "size=64k", MS_RDONLY);
    ASSERT_TRUE(readOnly.mounted());
    writeFile(dir / "maps.ide", kMaps);
    const Finished run = runTool(dir, "maps.ide\nro/out.ide\n500\nexit\n");
    EXPECT_EQ(run.ending.status, 1) << run.ending;
    EXPECT_TRUE(run.err.ends_with("\nCould not open or create ro/out.ide: Read-only file system; the run ends here.\n"))
        << run.err;
}

// Two files of two file systems that have the same number there are two files: the folder scan takes both, a
// batch that names both renumbers both, and a placement file is not the input it shares a number with. Each row
// mounts two small disks, and puts its first file on each first, which a fresh tmpfs numbers alike.
TEST_F(FailingWorld, FilesOfTwoDisksWithOneInodeNumberAreTwoFiles)
{
    if (const std::string reason = mountSkipReason(folder("probe")); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    struct Row {
        std::string name;
        std::string first; // on one/; then the second, on two/
        std::string second;
        std::string args;
        std::string out;
    };
    const std::string yard = "inst\n1200, barrel, 0\nend\n";
    const Row rows[] = {
        {"Folders", "maps.ide", "maps.ide", "--start 500 one two",
         "one/maps.ide -> one/maps.ide(mod).ide: 2 object IDs changed\n"
         "two/maps.ide -> two/maps.ide(mod).ide: 2 object IDs changed\n" +
             totalsLine({.files = 2, .ids = 4})},
        {"NamedInputs", "maps.ide", "maps.ide", "--start 500 one/maps.ide two/maps.ide",
         "one/maps.ide -> one/maps.ide(mod).ide: 2 object IDs changed\n"
         "two/maps.ide -> two/maps.ide(mod).ide: 2 object IDs changed\n" +
             totalsLine({.files = 2, .ids = 4})},
        {"PlacementFileAndInput", "maps.ide", "yard.ipl", "--start 500 --placement two/yard.ipl one/maps.ide",
         "one/maps.ide -> one/maps.ide(mod).ide: 2 object IDs changed\ntwo/yard.ipl: 1 placement updated\n" +
             totalsLine({.files = 2, .ids = 2, .text = 1})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name);
        const SmallDisk one(folder(row.name + "/one"), "size=1m");
        const SmallDisk two(folder(row.name + "/two"), "size=1m");
        ASSERT_TRUE(one.mounted() && two.mounted());
        writeFile(dir / "one" / row.first, kMaps);
        writeFile(dir / "two" / row.second, row.second.ends_with(".ipl") ? yard : kMaps);
        struct stat first {};
        struct stat second {};
        ASSERT_EQ(::stat((dir / "one" / row.first).c_str(), &first), 0);
        ASSERT_EQ(::stat((dir / "two" / row.second).c_str(), &second), 0);
        if (first.st_ino != second.st_ino) {
            GTEST_SKIP() << "Skipped here: the two disks gave their first files different numbers.";
        }
        const Finished run = runTool(dir, "", {.args = row.args});
        EXPECT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
        EXPECT_EQ(run.out, row.out);
    }
}

// An undo killed at any call of its removal of the backup folder leaves a folder the next undo knows: run again, it
// finishes (its files hold their old content already, some backups are gone) and leaves nothing of the backup.
TEST_F(FailingWorld, UndoKilledAsItPutsBackOrRemovesTheBackupFinishesWhenRunAgain)
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: strace follows no wine process.";
    }
    const std::map<std::string, std::string> before = {
        {"a.ide", "objs\n1, a\nend\n"},
        {"sub/b.ide", "objs\n2, b\nend\n"},
        {"sub/deeper/p.ipl", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\n"}};
    const fs::path ran = folder("ran");
    for (const auto& [name, bytes] : before) {
        fs::create_directories((ran / name).parent_path());
        writeFile(ran / name, bytes);
    }
    const Finished run =
        runTool(ran, "", {.args = "--in-place --start 500 --placement sub/deeper/p.ipl a.ide sub/b.ide"});
    ASSERT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
    fs::remove(ran / "IDE_Kvoren.log");
    std::string backup;
    for (const auto& entry : fs::directory_iterator(ran)) {
        const std::string name = entry.path().filename().string();
        backup = name.starts_with("ide-kvoren-backup-") ? name : backup;
    }
    ASSERT_FALSE(backup.empty());
    // With `leftByAKill`, the second names and temporary files that a group stopped by a kill is said to leave are
    // passed over.
    const auto everythingIn = [](const fs::path& base, bool leftByAKill = false) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            if (!leftByAKill || !entry.path().filename().string().starts_with(".ide-kvoren-")) {
                names.push_back(entry.path().lexically_relative(base).generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return joined(names);
    };
    const std::string environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";
    const auto copyOfTheRun = [&](const std::string& name) {
        fs::path base = folder(name);
        fs::copy(ran, base, fs::copy_options::recursive);
        return base;
    };
    // The calls the undo makes of `call` when nothing stops it, and the first one at which a stop is tried: for the
    // renames, the first, as the group puts the files back; for the removals, after the second names of its group.
    const auto callsOf = [&](const std::string& call, int& first) {
        const fs::path traced = copyOfTheRun("traced " + call);
        const Finished reference = runTool(
            traced, "",
            {.args = "--undo " + backup, .environment = environment, .wrapper = "strace -o trace -e trace=" + call});
        EXPECT_EQ(reference.ending.status, 0) << reference.ending << "\n" << reference.err;
        const std::string trace = readFile(traced / "trace");
        int calls = 0;
        first = 1;
        for (std::size_t at = trace.find(call + "("); at != std::string::npos; at = trace.find(call + "(", at + 1)) {
            ++calls;
            first = call == "unlinkat" && trace.compare(trace.find(", \"", at) + 3, 12, ".ide-kvoren-") == 0 ? calls + 1
                                                                                                             : first;
        }
        return calls;
    };
    struct Row {
        const char* call;
        int stops; // how many calls there are from the first one tried
        std::vector<const char*> signals;
    };
    const std::vector<Row> rows = {
        // Each file put back: a group's second name of the run's content is left beside those not yet put back.
        {"renameat", 3, {"SIGKILL"}},
        // Each backup, the two folders in it, the manifest and the folder. SIGKILL stops the removal where it is;
        // SIGTERM waits until the removal is done, as the signals are held.
        {"unlinkat", 7, {"SIGKILL", "SIGTERM"}},
    };
    const std::string whole = "IDE_Kvoren.log, a.ide, sub, sub/b.ide, sub/deeper, sub/deeper/p.ipl";
    for (const Row& row : rows) {
        int first = 0;
        const int calls = callsOf(row.call, first);
        ASSERT_EQ(calls - first + 1, row.stops) << row.call;
        for (const char* signal : row.signals) {
            for (int killedAt = first; killedAt <= calls; ++killedAt) {
                SCOPED_TRACE(std::string(signal) + " at the " + row.call + " " + std::to_string(killedAt));
                const fs::path base =
                    copyOfTheRun(std::string(signal) + " at " + row.call + " " + std::to_string(killedAt));
                const Finished killed = runTool(base, "",
                                                {.args = "--undo " + backup,
                                                 .environment = environment,
                                                 .wrapper = "strace -o /dev/null -e trace=" + std::string(row.call) +
                                                            " -e inject=" + row.call + ":signal=" + signal +
                                                            ":when=" + std::to_string(killedAt)});
                EXPECT_NE(killed.ending.status, 0) << killed.ending;
                if (std::string_view(signal) == "SIGTERM") {
                    EXPECT_EQ(everythingIn(base), whole);
                    continue;
                }
                EXPECT_TRUE(fs::exists(base / backup));
                const Finished again = runTool(base, "", {.args = "--undo " + backup});
                EXPECT_EQ(again.ending.status, 0) << again.ending << "\n" << again.err;
                EXPECT_NE(again.out.find(" is removed."), std::string::npos) << again.out;
                EXPECT_EQ(everythingIn(base, std::string_view(row.call) == "renameat"), whole);
                for (const auto& [name, bytes] : before) {
                    EXPECT_EQ(readFile(base / name), bytes) << name;
                }
            }
        }
    }
}

} // namespace

// A binary placement file cut short after the plan read its header, while the run is stopped in its scan of the
// folder to avoid: the update reads its header again and the run ends before any file is changed.
TEST_F(FailingWorld, BinaryPlacementFileCutShortAfterThePlanChangesNothing)
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: strace follows no wine process.";
    }
    const std::string stream = support::BinaryFile{.records = {{1200}, {1201}, {7}}}.bytes();
    const std::string args = "--start 500 --avoid avoid --placement p.ipl --placement s.ipl maps.ide";
    const auto makeTree = [&](const std::string& name) {
        fs::path base = folder(name, true);
        fs::create_directories(base / "avoid");
        writeFile(base / "maps.ide", kMaps);
        writeFile(base / "avoid/zz.ide", "objs\n2, z, t, 1, 100\nend\n");
        writeFile(base / "p.ipl", "inst\n1200, barrel, 0\nend\n");
        writeFile(base / "s.ipl", stream);
        return base;
    };
    const fs::path reference = makeTree("Reference");
    const Finished through = runTool(reference, "", tracedLaunch(args, reference / "trace"));
    ASSERT_EQ(through.ending.status, 0) << through.ending << "\n" << through.err;
    const fs::path base = makeTree("Stopped");
    LiveTool tool(base, tracedLaunch(args, base / "trace", openingsUpTo(reference / "trace", "zz.ide")));
    ASSERT_TRUE(tool.started());
    waitUntilStopped(tool, base / "trace");
    fs::resize_file(base / "s.ipl", stream.size() - 40);
    tool.signalGroup(SIGCONT);
    const Ending ending = tool.waitForEnd();
    EXPECT_EQ(ending.status, 1) << ending << "\n" << tool.err();
    EXPECT_NE(comparable(tool.err())
                  .find("\nCould not read s.ipl: its 3 inst records at byte 76 run past its end (156 bytes); no "
                        "placement file is changed and the run ends here.\n"),
              std::string::npos)
        << tool.err();
    EXPECT_EQ(readFile(base / "p.ipl"), "inst\n1200, barrel, 0\nend\n");
    EXPECT_EQ(readFile(base / "s.ipl"), stream.substr(0, stream.size() - 40));
    EXPECT_EQ(joined(temporaryFilesIn(base)), "");
}

// An archive on a file system that shares no blocks (tmpfs) is copied beside itself; on one that can (btrfs, XFS),
// its new content shares every block but those of the changed records with the old one. Either way it takes the new
// IDs and nothing else, and its undo (a clone of the backup, or a copy) gives back the old bytes.
TEST_F(FailingWorld, ArchiveIsClonedWhereTheFileSystemSharesBlocksAndCopiedElsewhere)
{
    if (const std::string reason = mountSkipReason(folder("Probe")); !reason.empty()) {
        GTEST_SKIP() << "Skipped here: " << reason << ".";
    }
    const auto archiveWith = [](std::int32_t id) {
        // Entries of a few MiB before the binary entry, so that sharing shows in the blocks of the file; the binary
        // entry's changed records span more than the tool writes at once (1 MiB).
        support::BinaryFile stream{.records = std::vector<support::BinaryInst>(30000, {id})};
        stream.records[1].id = 9;
        return support::versionTwoArchive(
            {{"big.dff", std::string(std::size_t{6} << 20, 'm')}, {"a_stream0.ipl", stream.bytes()}});
    };
    const std::string before = archiveWith(5000);
    const std::string after = archiveWith(700);
    const auto runIn = [&](const fs::path& base) {
        fs::create_directories(base / "game");
        writeFile(base / "game/base.ide", "objs\n9, other\nend\n");
        writeFile(base / "maps.ide", "objs\n5000, dock\nend\n");
        writeFile(base / "a.img", before);
        const Finished run =
            runTool(base, "", {.args = "--in-place --start 700 --avoid game --placement a.img maps.ide"});
        EXPECT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
        EXPECT_EQ(readFile(base / "a.img"), after);
        EXPECT_EQ(joined(temporaryFilesIn(base)), "");
    };
    const auto undoIn = [&](const fs::path& base) {
        std::string backup;
        for (const auto& entry : fs::directory_iterator(base)) {
            backup = entry.path().filename().string().starts_with("ide-kvoren-backup-")
                         ? entry.path().filename().string()
                         : backup;
        }
        const Finished undo = runTool(base, "", {.args = "--undo " + backup});
        EXPECT_EQ(undo.ending.status, 0) << undo.ending << "\n" << undo.err;
        EXPECT_EQ(readFile(base / "a.img"), before);
    };
    // filefrag marks the extents a file shares with another.
    const auto sharesBlocks = [](const fs::path& file) {
        const fs::path report = file.parent_path() / "extents";
        const std::string command = "filefrag -v " + shellQuoted(file) + " > " + shellQuoted(report) + " 2>&1";
        // NOLINTNEXTLINE(cert-env33-c): a fixed command on a path of the test's own
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << readFile(report);
        return readFile(report).find("shared") != std::string::npos;
    };
    const fs::path tmpfs = folder("Tmpfs");
    const SmallDisk disk(tmpfs, "size=64m");
    ASSERT_TRUE(disk.mounted()) << std::strerror(disk.error());
    runIn(tmpfs);
    undoIn(tmpfs);
    for (const char* fileSystem : {"btrfs", "xfs"}) {
        const unit::SharedBlocksFolder shared(fileSystem);
        if (shared.path().empty()) {
            std::cout << "Not on " << fileSystem << ": " << shared.whyNot() << "\n";
            continue;
        }
        runIn(shared.path());
        EXPECT_TRUE(sharesBlocks(shared.path() / "a.img")) << fileSystem;
        undoIn(shared.path());
    }
}

// A run in place that changes nothing cuts the log back to what it held; when the system refuses the cut (the
// second ftruncate of the run, after the intermediate file's), the log keeps the run's records, and that is said.
TEST_F(FailingWorld, LogThatCanNotBeCutBackAfterARunThatChangedNothingIsSaid)
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: strace follows no wine process.";
    }
    const fs::path base = folder("unchanged", true);
    writeFile(base / "maps.ide", "objs\n500, barrel\nend\n");
    writeFile(base / "IDE_Kvoren.log", "earlier run\n");
    const Finished run =
        runTool(base, "",
                {.args = "--in-place --start 500 maps.ide",
                 .environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"",
                 .wrapper = "strace -f -o /dev/null -e trace=ftruncate -e inject=ftruncate:error=EIO:when=2"});
    EXPECT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
    EXPECT_NE(comparable(run.err).find("Could not write IDE_Kvoren.log: Input/output error; the run goes on, but the "
                                       "log misses what follows."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(base / "maps.ide"), "objs\n500, barrel\nend\n");
}

// The system refuses to clone or copy an archive, or to write its changed records, or to copy a backup back: the
// run, or the undo, ends with the system's reason and the archive keeps its bytes.
TEST_F(FailingWorld, ArchiveWhoseCloneOrWriteFailsKeepsItsBytes)
{
    // NOLINTNEXTLINE(cert-env33-c): a fixed command
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Skipped here: strace is missing.";
    }
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: strace follows no wine process.";
    }
    const auto archiveWith = [](std::int32_t id) {
        return support::versionTwoArchive({{"big.dff", std::string(std::size_t{1} << 20, 'm')},
                                           {"a_stream0.ipl", support::BinaryFile{.records = {{id}, {9}}}.bytes()}});
    };
    const std::string before = archiveWith(5000);
    const std::string run = "--in-place --start 700 --avoid game --placement a.img maps.ide";
    const auto makeTree = [&](const std::string& name) {
        fs::path base = folder(name, true);
        fs::create_directories(base / "game");
        writeFile(base / "game/base.ide", "objs\n9, other\nend\n");
        writeFile(base / "maps.ide", "objs\n5000, dock\nend\n");
        writeFile(base / "a.img", before);
        return base;
    };
    const std::string environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";
    const struct {
        const char* what;
        const char* call;
        const char* inject;
        const char* said;
    } cases[] = {
        {"the copy of the archive", "copy_file_range", "error=EIO",
         "Could not write a.img: Input/output error; no file is changed and the run ends here."},
        {"the write of its records", "pwrite64", "error=ENOSPC",
         "Could not write a.img: No space left on device; no file is changed and the run ends here."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path base = makeTree(c.what);
        const Finished failed = runTool(base, "",
                                        {.args = run,
                                         .environment = environment,
                                         .wrapper = "strace -f -o /dev/null -e trace=" + std::string(c.call) +
                                                    " -e inject=" + c.call + ":" + c.inject});
        EXPECT_EQ(failed.ending.status, 1) << failed.ending << "\n" << failed.err;
        EXPECT_NE(comparable(failed.err).find(c.said), std::string::npos) << failed.err;
        EXPECT_TRUE(readFile(base / "a.img") == before) << "a.img changed";
        EXPECT_EQ(joined(temporaryFilesIn(base)), "");
    }
    // The undo puts the backup back through the same copy, the item definition file first.
    const fs::path base = makeTree("the copy of the backup");
    const Finished done = runTool(base, "", {.args = run});
    ASSERT_EQ(done.ending.status, 0) << done.ending << "\n" << done.err;
    const std::string after = readFile(base / "a.img");
    std::string backup;
    for (const auto& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        backup = name.starts_with("ide-kvoren-backup-") ? name : backup;
    }
    const Finished undo =
        runTool(base, "",
                {.args = "--undo " + backup,
                 .environment = environment,
                 .wrapper = "strace -f -o /dev/null -e trace=copy_file_range -e inject=copy_file_range:error=EIO"});
    EXPECT_EQ(undo.ending.status, 1) << undo.ending << "\n" << undo.err;
    EXPECT_NE(comparable(undo.err).find("Could not write maps.ide: Input/output error; no file is changed"),
              std::string::npos)
        << undo.err;
    EXPECT_TRUE(readFile(base / "a.img") == after) << "a.img changed";
    EXPECT_TRUE(readFile(base / backup / "a.img") == before) << "the backup changed";
}

// The page of --html under a file-size limit: it is whole, or the old page stays byte for byte (a page the run
// made is gone), no temporary file is left, the report on standard output is whole and the status says it.
TEST_F(FailingWorld, PageUnderAFileSizeLimitIsWholeOrNotWritten)
{
    if (windowsBuild()) {
        GTEST_SKIP() << "Skipped here: it needs a POSIX file-size limit.";
    }
    std::string definitions = "objs\n";
    for (int id = 1000; id < 4000; id += 2) {
        definitions += std::to_string(id) + ", model_" + std::to_string(id) + ", props, 100, 0\n";
    }
    definitions += "end\n";
    const fs::path reference = folder("reference");
    fs::create_directory(reference / "mod");
    writeFile(reference / "mod/props.ide", definitions);
    const Launch ids{.args = "--ids --html ids.html mod", .ignoredSignals = {SIGXFSZ}};
    const Finished whole = runTool(reference, "", ids);
    ASSERT_EQ(whole.ending.status, 0) << whole.ending << "\n" << whole.err;
    const std::string page = readFile(reference / "ids.html");
    ASSERT_GT(page.size(), 1U << 17);

    struct Row {
        std::string name;
        std::uintmax_t limit;
        bool oldPage;
    };
    const Row rows[] = {
        {"CutHalfwayOverAnOldPage", page.size() / 2, true},
        {"CutHalfwayAsANewPage", page.size() / 2, false},
        {"ShortOfItsLastByte", page.size() - 1, true},
        {"Whole", page.size(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path dir = folder(row.name);
        fs::create_directory(dir / "mod");
        writeFile(dir / "mod/props.ide", definitions);
        if (row.oldPage) {
            writeFile(dir / "ids.html", "the old page\n");
        }
        Launch launch = ids;
        launch.fileSizeLimit = static_cast<rlim_t>(row.limit);
        const Finished run = runTool(dir, "", launch);
        EXPECT_EQ(run.out, whole.out);
        EXPECT_EQ(joined(temporaryFilesIn(dir)), "") << "temporary files left behind";
        if (row.limit >= page.size()) {
            EXPECT_EQ(run.ending.status, 0) << run.ending << "\n" << run.err;
            EXPECT_TRUE(readFile(dir / "ids.html") == page) << "the page differs from the one without a limit";
            continue;
        }
        EXPECT_EQ(run.ending.status, 1) << run.ending;
        EXPECT_EQ(run.err, "Could not write ids.html: File too large; the page is not written.\n");
        if (row.oldPage) {
            EXPECT_EQ(readFile(dir / "ids.html"), "the old page\n");
        } else {
            EXPECT_FALSE(fs::exists(dir / "ids.html")) << "the unfinished page is left";
        }
    }
}
