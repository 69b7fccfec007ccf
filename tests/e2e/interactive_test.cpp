// The tool in a live dialogue over pipes: each answer is written only once its question has arrived, and while
// the tool waits for an answer, every log record written so far must already be in IDE_Kvoren.log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The tool may run under wine, whose start alone can take a long while on a busy machine.
constexpr std::chrono::seconds kPatience{60};

std::string toolCommand()
{
    const char* command = std::getenv("IDE_KVOREN_COMMAND");
    return command != nullptr && *command != '\0' ? command : IDE_KVOREN_DEFAULT_COMMAND;
}

bool windowsBuild() { return std::getenv("IDE_KVOREN_WINDOWS") != nullptr; }

// What the tool wrote, with Windows line ends turned into "\n" for the Windows build.
std::string comparable(std::string text)
{
    if (windowsBuild()) {
        for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos)) {
            text.erase(pos, 1);
            ++pos;
        }
    }
    return text;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ignores SIGPIPE while it lives, so that an answer to a tool that has ended fails the write instead of the test.
class IgnoredSigpipe {
public:
    IgnoredSigpipe()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved_);
    }
    ~IgnoredSigpipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

private:
    struct sigaction saved_ {};
};

// The tool started in `dir` with its three standard channels on pipes; it is killed if it is still running when
// this ends. Only the tool itself: a wine server it started may serve other runs too.
class LiveTool {
public:
    explicit LiveTool(const fs::path& dir)
    {
        int toTool[2] = {-1, -1};
        int fromOut[2] = {-1, -1};
        int fromErr[2] = {-1, -1};
        if (::pipe2(toTool, O_CLOEXEC) != 0 || ::pipe2(fromOut, O_CLOEXEC) != 0 || ::pipe2(fromErr, O_CLOEXEC) != 0) {
            for (const int fd : {toTool[0], toTool[1], fromOut[0], fromOut[1], fromErr[0], fromErr[1]}) {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
            return;
        }
        const std::string script = "cd '" + dir.string() + "' && exec " + toolCommand();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe between fork and exec. The pipes' own descriptors close on exec.
            (void)::signal(SIGPIPE, SIG_DFL);
            if (::dup2(toTool[0], 0) < 0 || ::dup2(fromOut[1], 1) < 0 || ::dup2(fromErr[1], 2) < 0) {
                ::_exit(127);
            }
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toTool[0]);
        ::close(fromOut[1]);
        ::close(fromErr[1]);
        in_ = toTool[1];
        out_ = fromOut[0];
        err_ = fromErr[0];
    }
    ~LiveTool()
    {
        closeInput();
        for (const int fd : {out_, err_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    LiveTool(const LiveTool&) = delete;
    LiveTool& operator=(const LiveTool&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& out() const { return outText_; }
    const std::string& err() const { return errText_; }

    // Reads the tool's output until standard output holds `text` at or after `from`; false on time-out or
    // when the tool closed its output first.
    bool waitForOutput(std::string_view text, std::size_t from)
    {
        const Clock::time_point deadline = Clock::now() + kPatience;
        while (outText_.find(text, from) == std::string::npos) {
            if (out_ < 0 || !readSome(deadline)) {
                return false;
            }
        }
        return true;
    }

    bool answer(std::string_view line)
    {
        std::string text(line);
        text += '\n';
        std::string_view rest = text;
        while (!rest.empty()) {
            const ssize_t done = ::write(in_, rest.data(), rest.size());
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                return false;
            }
            rest.remove_prefix(static_cast<std::size_t>(done));
        }
        return true;
    }

    // Reads both outputs to their end and waits for the tool to end; its exit status, or -1 on time-out.
    int waitForEnd()
    {
        closeInput();
        const Clock::time_point deadline = Clock::now() + kPatience;
        while (out_ >= 0 || err_ >= 0) {
            if (!readSome(deadline)) {
                return -1;
            }
        }
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (done < 0 || Clock::now() >= deadline) {
                return -1;
            }
            ::usleep(10'000);
        }
    }

private:
    void closeInput()
    {
        if (in_ >= 0) {
            ::close(in_);
            in_ = -1;
        }
    }

    // Waits for output on either channel and takes what came; false on time-out.
    bool readSome(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0) {
            return errno == EINTR;
        }
        take(fds[0], out_, outText_);
        take(fds[1], err_, errText_);
        return true;
    }

    static void take(const pollfd& polled, int& fd, std::string& text)
    {
        if (fd < 0 || (polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            return;
        }
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            ::close(fd);
            fd = -1;
        }
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outText_;
    std::string errText_;
};

class Interactive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "ide-interactive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "can't make a folder from " << pattern;
        dir_ = pattern;
    }
    void TearDown() override
    {
        if (!dir_.empty() && !HasFailure()) {
            fs::remove_all(dir_);
        }
    }
    fs::path dir_;
};

// A question, the end of the log while the tool waits for its answer, and the answer.
struct Checkpoint {
    std::string_view prompt;
    std::string logEnd;
    std::string_view answer;
};

TEST_F(Interactive, EachQuestionArrivesBeforeItsAnswerWithTheLogUpToDate)
{
    {
        std::ofstream input(dir_ / "props.ide", std::ios::binary);
        input << "objs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n";
        ASSERT_TRUE(input.flush()) << "can't write the input file";
    }
    const std::string intermediateOpened =
        "IDE_Process.txt file does not exist.Creating it.\n-->Sucessfully created IDE_Process.txt\n\n";
    const Checkpoint checkpoints[] = {
        {"Enter the IDE file name/location --> ", intermediateOpened, "props.ide"},
        {"Enter the processed file name --> ", intermediateOpened, "out.ide"},
        {"Enter the start id no -->", "out.ide file does not exist.Creating it.\n-->Sucessfully created out.ide\n\n",
         "500"},
        {"Enter the IDE file name/location --> ", "log ended.\n", "exit"},
    };

    const IgnoredSigpipe ignored;
    LiveTool tool(dir_);
    ASSERT_TRUE(tool.started()) << "can't start " << toolCommand();
    std::size_t seen = 0;
    for (const Checkpoint& checkpoint : checkpoints) {
        ASSERT_TRUE(tool.waitForOutput(checkpoint.prompt, seen))
            << "no \"" << checkpoint.prompt << "\" within " << kPatience.count() << " s.\nstandard output:\n"
            << tool.out() << "\nstandard error:\n"
            << tool.err();
        EXPECT_TRUE(tool.out().ends_with(checkpoint.prompt))
            << "the tool went on without waiting for an answer to \"" << checkpoint.prompt << "\":\n"
            << tool.out().substr(seen);
        seen = tool.out().size();
        const std::string log = comparable(readFile(dir_ / "IDE_Kvoren.log"));
        EXPECT_TRUE(log.ends_with(checkpoint.logEnd))
            << "at \"" << checkpoint.prompt << "\" the log should end with\n"
            << checkpoint.logEnd << "but ends with\n"
            << log.substr(log.size() - std::min(log.size(), checkpoint.logEnd.size() + 200));
        ASSERT_TRUE(tool.answer(checkpoint.answer))
            << "the tool stopped reading before \"" << checkpoint.answer << "\"";
    }
    EXPECT_EQ(tool.waitForEnd(), 1) << "after \"exit\" the tool ends with status 1.\nstandard error:\n" << tool.err();
    EXPECT_EQ(tool.out().substr(seen), "") << "nothing follows the answer \"exit\"";
}

} // namespace
