// The tool started as a child process in a folder, its standard channels on pipes, for the end-to-end tests that
// talk to it while it runs; and the helpers every end-to-end test shares. What each piece promises is said beside it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "tool_under_test.h"

namespace live {

using Clock = std::chrono::steady_clock;

// How long a wait for the tool lasts at the most. The tool may run under wine, whose start alone can take a long
// while on a busy machine.
inline constexpr std::chrono::seconds kPatience{60};

// The command that starts the tool: IDE_KVOREN_COMMAND when it is set and not empty, else the tool built here.
std::string toolCommand();

// The command that starts a Windows program under the same wine as the tool (IDE_KVOREN_WINE), or an empty text.
std::string wineCommand();

bool runningAsRoot();

// True when setpriv, which runs the tool as an unprivileged user, can be started.
bool setprivAvailable();

// What goes before a command to run it as the user nobody with `groups` (setpriv's list; none when empty):
// nothing when the tests don't run as root, as permissions bind them already.
std::string unprivilegedPrefix(const std::string& groups = {});

// A word for the shell, in single quotes; a quote inside is closed, escaped and opened again.
std::string shellQuoted(const std::string& word);
std::string shellQuoted(const std::filesystem::path& path);

// The file's bytes; what could be read of them (nothing, when it can't be opened).
std::string readFile(const std::filesystem::path& path);

// Writes the bytes as the whole file; a failure fails the test.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The log's time stamp, "yyyy-mm-dd.hh:mm:ss" between runs of "=", becomes this placeholder; it is the only
// text that differs between two runs alike.
inline constexpr std::string_view kTimePlaceholder = "<time>";
std::string withoutTimeStamps(std::string text);

// A text the tool wrote, with the Windows build's "\r\n" turned into "\n"; unchanged for the other builds. That is
// exact, as no line the tool writes holds a "\n" of its own; a line ending in "\r" reads "...\r\n" then.
std::string comparable(std::string text);

// How often `part` stands in `text`, the places not overlapping.
std::size_t occurrences(std::string_view text, std::string_view part);

// True for the name of a temporary file the tool makes beside a file it replaces: ".ide-kvoren-" followed by six
// characters and ".tmp".
bool isTemporaryFileName(std::string_view name);

// The temporary files of the tool in a folder, by name, in order.
std::vector<std::string> temporaryFilesIn(const std::filesystem::path& dir);

// A new folder in the system's temporary folder, named `prefix` and six characters mkdtemp picks, so that no
// other run can guess or clear it; an empty path when it can't be made.
std::filesystem::path newTemporaryFolder(std::string_view prefix);

// A test with a folder of its own from newTemporaryFolder, made before it starts. The folder goes when the test
// passes, with every folder in it opened again first; it is kept to be looked at when the test fails.
class FolderTest : public testing::Test {
protected:
    explicit FolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path root_;

private:
    std::string prefix_;
};

// Ignores SIGPIPE while it lives, so that an answer to a tool that has ended fails the write instead of the test.
class IgnoredSigpipe {
public:
    IgnoredSigpipe();
    ~IgnoredSigpipe();
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

private:
    struct sigaction saved_ {};
};

// How the tool is started. It always starts with the fatal signals at their default, no signal blocked and no
// core dumps; the rest is chosen here.
struct Launch {
    std::string args{};        // after the command: the batch form's options and files
    std::string environment{}; // assignments ("NAME=value ...") for the tool's environment
    std::string wrapper{};     // a command the tool is started under ("strace ..."), or none
    std::optional<rlim_t> fileSizeLimit{};
    std::vector<int> ignoredSignals{};
    std::optional<mode_t> umask{};
    bool unprivileged = false; // as the user nobody, when the tests run as root
    std::string groups{};      // the unprivileged user's supplementary groups (setpriv's list); none when empty
    std::optional<rlim_t> openFilesLimit{};
    bool closeIn = false; // standard input closed instead of on its pipe
    bool closeOut = false;
    bool closeErr = false;
    // In a process group of its own, which is killed with all the tool started; otherwise only the tool is killed,
    // as a wine server it started may serve other runs too.
    bool ownGroup = true;
};

struct Ending {
    bool ended = false; // false when it had to be killed after the time-out
    int status = -1;    // the exit status, when it exited
    int signal = 0;     // the signal that ended it, when one did
};

std::ostream& operator<<(std::ostream& os, const Ending& ending);

// The tool started in `dir` through /bin/sh, with its standard channels on pipes (or closed, as the launch says).
// It is killed if it is still running when this ends.
class LiveTool {
public:
    explicit LiveTool(const std::filesystem::path& dir, const Launch& launch = {});
    ~LiveTool();
    LiveTool(const LiveTool&) = delete;
    LiveTool& operator=(const LiveTool&) = delete;

    // False when the pipes or the process could not be made.
    bool started() const { return pid_ > 0; }
    // Everything taken so far from standard output and standard error.
    const std::string& out() const { return outText_; }
    const std::string& err() const { return errText_; }

    // Writes the text to the tool's standard input; false when the tool no longer reads.
    bool answer(std::string_view text);

    // Sends the signal to the tool itself.
    void signal(int number) const;
    // Sends the signal to every process of the tool's own group: the tool and a wrapper it was started under.
    void signalGroup(int number) const;

    // Takes what the tool wrote, waiting for it at most `waitMs` milliseconds; false when nothing came.
    bool pump(int waitMs);

    // Reads until standard output holds `text` `times` times; false on time-out or when the tool closed it first.
    bool waitForOutput(std::string_view text, std::size_t times = 1);

    // Reads until standard output holds `text` at or after `from`; false on time-out or when the tool closed it
    // first.
    bool waitForOutputAfter(std::size_t from, std::string_view text);

    // Reads until standard error holds `text`; false on time-out or when the tool closed standard output first.
    bool waitForError(std::string_view text);

    // True while the tool has not ended; it is left to waitForEnd, which still gets its status.
    bool running() const;

    // Closes standard input, waits for the tool to end and takes what it wrote; on time-out the destructor
    // kills it. The outputs are not awaited to their end: a process the tool started (wine's server) may
    // hold them open, but whatever the tool wrote is in the pipes once it has ended.
    Ending waitForEnd();

private:
    template <typename Done> bool waitUntil(Done done);
    void closeInput();

    pid_t pid_ = -1;
    bool ownGroup_ = true;
    bool reaped_ = false;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outText_;
    std::string errText_;
};

} // namespace live
