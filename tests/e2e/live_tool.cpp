// Starting the tool over pipes for the end-to-end tests that talk to it while it runs: the fork and exec, the
// reads with a deadline, the end and the kill; and the helpers every end-to-end test shares.
#include "live_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace live {

namespace {

// Reads at most one buffer from a descriptor that poll reported on. End of file, or a read error
// other than an interruption, closes the descriptor and sets it to -1. Later polls skip it,
// because poll ignores negative descriptors, and waitUntil treats -1 as the end of standard
// output.
void take(const pollfd& polled, int& fd, std::string& text)
{
    // POLLHUP and POLLERR count as reasons to read as well as POLLIN, so a pipe whose writer has
    // gone is read through to its end of file instead of being polled forever.
    if (fd < 0 || (polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return;
    }
    char buffer[4096];
    // One read per call: pump returns after it, and the waiting loops call pump again while more
    // data keeps coming.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

std::string toolCommand()
{
    const char* command = std::getenv("IDE_KVOREN_COMMAND");
    // An unset variable and one set to "" both fall back to the built-in default.
    return command != nullptr && *command != '\0' ? command : IDE_KVOREN_DEFAULT_COMMAND;
}

bool windowsBuild() { return std::getenv("IDE_KVOREN_WINDOWS") != nullptr; }

std::string wineCommand()
{
    const char* command = std::getenv("IDE_KVOREN_WINE");
    return command != nullptr ? command : "";
}

bool runningAsRoot() { return ::geteuid() == 0; }

bool setprivAvailable()
{
    // Only an exit status of 0 counts. Any other result, including a shell that could not be
    // started or a missing setpriv, reads as unavailable.
    return std::system("setpriv --version > /dev/null 2>&1") == 0; // NOLINT(cert-env33-c): a fixed command
}

std::string unprivilegedPrefix(const std::string& groups)
{
    if (!runningAsRoot()) {
        return "";
    }
    // Runs that are not root get no prefix. For root, an empty list clears the supplementary
    // groups rather than leaving root's groups in place, and a non-empty list is passed on as one
    // quoted word.
    return "setpriv --reuid=65534 --regid=65534 " +
           (groups.empty() ? std::string("--clear-groups ") : "--groups=" + shellQuoted(groups) + " ");
}

std::string shellQuoted(const std::string& word)
{
    std::string text = "'";
    for (const char ch : word) {
        // For example, it's becomes 'it'\''s': the quote is closed, an escaped quote follows, and
        // the quote is opened again. Every other character, spaces and $ included, stays literal
        // inside the single quotes.
        text += ch == '\'' ? std::string_view("'\\''") : std::string_view(&ch, 1);
    }
    text += '\'';
    return text;
}

std::string shellQuoted(const fs::path& path) { return shellQuoted(path.string()); }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode means no line ending is translated on the way in, so "\r\n" arrives exactly as
    // the tool wrote it.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write error that only shows on the flush
    // still fails the test.
    out.close();
    // A failed assertion returns from this function only; the calling test goes on, marked as
    // failed.
    ASSERT_TRUE(out.good()) << "can't write " << path;
}

std::string withoutTimeStamps(std::string text)
{
    constexpr std::string_view mask = "0000-00-00.00:00:00";
    // i starts at 1 so that text[i - 1] exists, and i + 19 < size keeps the closing '=' in range.
    // A 21-character text of "=", 19 characters and "=" can match only at i = 1, where 20 < 21.
    for (std::size_t i = 1; i + mask.size() < text.size(); ++i) {
        bool match = text[i - 1] == '=' && text[i + mask.size()] == '=';
        for (std::size_t k = 0; match && k < mask.size(); ++k) {
            const char ch = text[i + k];
            // A '0' in the mask stands for any digit; '-', '.' and ':' must match exactly.
            match = mask[k] == '0' ? ch >= '0' && ch <= '9' : ch == mask[k];
        }
        if (match) {
            // The text shrinks by 13 characters here, from 19 down to 6. The scan goes on from i +
            // 1 and skips over the placeholder. A second stamp that shares the closing '=' as its
            // own opening '=' still matches.
            text.replace(i, mask.size(), kTimePlaceholder);
        }
    }
    return text;
}

std::string processedText(std::string_view input, std::string_view lines)
{
    // The whole expected file: two comment lines, the second naming the input, then "objs", the
    // given lines (each must already end in "\n"), and "end".
    return "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n#Original File location --> " +
           std::string(input) + "\nobjs\n" + std::string(lines) + "end\n";
}

std::string comparable(std::string text)
{
    if (windowsBuild()) {
        // Only the '\r' is erased, so pos lands on the '\n' and the next search starts there.
        // "\r\r\n" therefore becomes "\r\n", keeping a line's own trailing '\r'.
        for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos)) {
            text.erase(pos, 1);
        }
    }
    return text;
}

std::size_t occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    // The search resumes after the whole match, so "aaaa" holds "aa" twice, not three times.
    for (std::size_t pos = text.find(part); pos != std::string_view::npos; pos = text.find(part, pos + part.size())) {
        ++count;
    }
    return count;
}

bool isTemporaryFileName(std::string_view name)
{
    constexpr std::string_view head = ".ide-kvoren-";
    constexpr std::string_view tail = ".tmp";
    // The name must be 12 + 6 + 4 = 22 characters long. Any six characters between the head and
    // the tail pass.
    return name.size() == head.size() + 6 + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

std::vector<std::string> temporaryFilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads mean a folder that is missing or unreadable yields an empty list
    // instead of throwing, and an error partway through ends the walk with the names found so far.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (isTemporaryFileName(it->path().filename().string())) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified, so the list is sorted to make it comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path newTemporaryFolder(std::string_view prefix)
{
    // mkdtemp overwrites the trailing six X characters in place, which is why the pattern lives in
    // a mutable std::string whose data() is passed.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

void FolderTest::SetUp()
{
    root_ = newTemporaryFolder(prefix_);
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_FALSE(root_.empty()) << "can't make a folder in " << fs::temp_directory_path();
}

void FolderTest::TearDown()
{
    // A failed test keeps its folder for inspection, and a folder that was never made has nothing
    // to remove.
    if (root_.empty() || HasFailure()) {
        return;
    }
    // Folders a test made read-only are opened again, so that everything can go.
    std::error_code error;
    for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        // Owner permissions are added only to real folders, because remove_all can't delete
        // entries in a folder without write and search permission. Symlinks are skipped so that
        // the permission change can't follow one to a folder outside root_.
        if (it->is_directory() && !it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    // Errors are absorbed by the error_code; anything left over stays in the system's temporary
    // folder.
    fs::remove_all(root_, error);
}

IgnoredSigpipe::IgnoredSigpipe()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // The handler runs with no extra mask and no flags. saved_ receives the earlier disposition,
    // which the destructor restores.
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &saved_);
}

IgnoredSigpipe::~IgnoredSigpipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }

std::ostream& operator<<(std::ostream& os, const Ending& ending)
{
    if (!ending.ended) {
        return os << "did not end within " << kPatience.count() << " s";
    }
    // A run ended by a signal has status -1 (set in waitForEnd), so only the signal is printed.
    return ending.signal != 0 ? os << "ended by signal " << ending.signal : os << "exit status " << ending.status;
}

// Every pipe end is made with O_CLOEXEC, so the tool inherits only the copies that dup2 makes,
// which don't carry the flag. If any pipe fails, all ends made so far are closed and pid_ stays
// -1, so started() is false.
LiveTool::LiveTool(const fs::path& dir, const Launch& launch) : ownGroup_(launch.ownGroup)
{
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        for (const int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return;
    }
    // For a folder /t and an empty launch, the script is: cd '/t' && exec followed by the command.
    // exec keeps the shell's pid for the first program, and env and setpriv each exec the next one
    // in turn. Because of this order, the wrapper runs with the environment and as the
    // unprivileged user. args is inserted as raw shell text.
    const std::string script = "cd " + shellQuoted(dir) + " && exec " +
                               (launch.environment.empty() ? std::string() : "env " + launch.environment + " ") +
                               (launch.unprivileged ? unprivilegedPrefix(launch.groups) : std::string()) +
                               (launch.wrapper.empty() ? std::string() : launch.wrapper + " ") + toolCommand() +
                               (launch.args.empty() ? "" : " " + launch.args);
    // If fork fails, pid_ is -1, no child exists, and the code below still closes the child's
    // ends. The destructor then closes the parent's ends.
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only calls that are safe between fork and exec. The pipes' own descriptors close on exec.
        if (launch.ownGroup) {
            ::setpgid(0, 0);
        }
        // Ignored dispositions survive exec, and the test process may be ignoring SIGPIPE under
        // IgnoredSigpipe. Without this reset the tool would inherit that.
        for (const int fatal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            (void)::signal(fatal, SIG_DFL);
        }
        for (const int ignored : launch.ignoredSignals) {
            (void)::signal(ignored, SIG_IGN);
        }
        // The blocked-signal mask also survives exec, so it is cleared explicitly.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // No core files are left by a tool that a test kills or that crashes.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (launch.fileSizeLimit) {
            const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
            // Exit status 126 marks a limit that could not be set, apart from 127 for a failed
            // dup2 or exec.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(126);
            }
        }
        if (launch.openFilesLimit) {
            const rlimit limit{*launch.openFilesLimit, *launch.openFilesLimit};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                ::_exit(126);
            }
        }
        if (launch.umask) {
            ::umask(*launch.umask);
        }
        // The dup2 calls come before the closes, so closing 0, 1 or 2 afterwards leaves that
        // channel absent in the tool rather than on its pipe.
        if (::dup2(inPipe[0], 0) < 0 || ::dup2(outPipe[1], 1) < 0 || ::dup2(errPipe[1], 2) < 0) {
            ::_exit(127);
        }
        if (launch.closeIn) {
            ::close(0);
        }
        if (launch.closeOut) {
            ::close(1);
        }
        if (launch.closeErr) {
            ::close(2);
        }
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    err_ = errPipe[0];
    if (pid_ > 0 && ownGroup_) {
        ::setpgid(pid_, pid_); // also here, so that the group exists whichever side runs first
    }
}

LiveTool::~LiveTool()
{
    // Closing input first lets a tool that is blocked reading it see end of file.
    closeInput();
    for (const int fd : {out_, err_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (pid_ > 0 && !reaped_) {
        ::kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool LiveTool::answer(std::string_view text)
{
    // Partial writes are looped over and interruptions retried. A write to a tool that has closed
    // its end fails with EPIPE only while SIGPIPE is ignored; otherwise the signal ends the test
    // process.
    while (!text.empty() && in_ >= 0) {
        const ssize_t done = ::write(in_, text.data(), text.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    // Also false when input was already closed and text was left unwritten.
    return text.empty();
}

void LiveTool::signal(int number) const
{
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

void LiveTool::signalGroup(int number) const
{
    if (pid_ > 0 && ownGroup_) {
        ::kill(-pid_, number);
    }
}

bool LiveTool::pump(int waitMs)
{
    // Descriptors already set to -1 are ignored by poll and keep revents at 0, so take skips them.
    // With both closed, poll just sleeps for waitMs.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // A time-out, an error and an interruption all give false.
    if (::poll(fds, 2, waitMs) <= 0) {
        return false;
    }
    take(fds[0], out_, outText_);
    take(fds[1], err_, errText_);
    return true;
}

template <typename Done> bool LiveTool::waitUntil(Done done)
{
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (!done()) {
        // The remaining time is rounded down to whole milliseconds; less than 1 ms counts as the
        // time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (out_ < 0 || left <= 0) {
            return false;
        }
        (void)pump(static_cast<int>(left));
    }
    return true;
}

bool LiveTool::waitForOutput(std::string_view text, std::size_t times)
{
    // The count starts from the beginning of outText_ each time, so output that came before this
    // call counts too.
    return waitUntil([&] { return occurrences(outText_, text) >= times; });
}

bool LiveTool::waitForOutputAfter(std::size_t from, std::string_view text)
{
    // Passing an out().size() taken earlier ignores any match already present at that point.
    return waitUntil([&] { return outText_.find(text, from) != std::string::npos; });
}

bool LiveTool::waitForError(std::string_view text)
{
    return waitUntil([&] { return errText_.find(text) != std::string::npos; });
}

bool LiveTool::running() const
{
    siginfo_t info{};
    // WNOWAIT leaves the ended child waitable, so waitForEnd can still reap it and read its
    // status. info is zeroed, so si_pid stays 0 while no child has ended. A waitid error gives
    // false.
    return pid_ > 0 && !reaped_ && ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

Ending LiveTool::waitForEnd()
{
    // Input is closed first so that a tool reading until end of file can finish.
    closeInput();
    if (pid_ <= 0) {
        return {};
    }
    const Clock::time_point deadline = Clock::now() + kPatience;
    Ending ending;
    while (!ending.ended) {
        int status = 0;
        // Each 10 ms pump also drains the pipes, so the tool can't block on a full pipe while it
        // is being waited for.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            ending.ended = true;
            // For example, exit(3) gives status 3 and signal 0, while a kill gives status -1 and
            // WTERMSIG's signal number.
            ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        } else if (done < 0 || Clock::now() >= deadline) {
            // A waitpid error or the deadline returns ended as false and leaves reaped_ false, so
            // the destructor still kills and reaps the tool.
            return ending;
        } else {
            (void)pump(10);
        }
    }
    // Drains what is already in the pipes without waiting: pump(0) is false as soon as poll finds
    // nothing ready.
    while (pump(0)) {
    }
    return ending;
}

void LiveTool::closeInput()
{
    if (in_ >= 0) {
        ::close(in_);
        // -1 marks the descriptor as closed, so a later call here or in the destructor doesn't
        // close it twice.
        in_ = -1;
    }
}

} // namespace live
