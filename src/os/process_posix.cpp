// The POSIX seam's process: the working folder locked on its own descriptor, the working folder, closed standard
// channels, fatal signals handled and held, and the program's arguments as the system gives them.
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "files.h"
#include "process.h"

namespace os {

namespace {

void (*fatalCleanup)() = nullptr;

// The working folder's descriptor that holds its lock, or -1.
int lockedFolder = -1;

extern "C" void onFatalSignal(int signal)
{
    if (fatalCleanup != nullptr) {
        fatalCleanup();
    }
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

} // namespace

Lock lockWorkingFolder()
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Lock::Unavailable;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lockedFolder = fd; // open until the process ends or the lock is let go
        return Lock::Held;
    }
    const int error = errno;
    (void)::close(fd);
    return error == EWOULDBLOCK ? Lock::Busy : Lock::Unavailable;
}

Lock lockThroughLog(const std::string& /*logName*/) { return Lock::Held; }

void releaseFolderLock()
{
    if (lockedFolder >= 0) {
        (void)::close(lockedFolder);
        lockedFolder = -1;
    }
}

bool enterFolder(const std::string& folder, Failure& failure)
{
    if (::chdir(folder.c_str()) == 0) {
        return true;
    }
    failure = Failure::ofSystem("enter", folder, errno);
    return false;
}

void openClosedStandardChannels()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lower descriptors are open by now, so the null device takes this one.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            (void)::dup2(null, fd);
            (void)::close(null);
        }
    }
}

void writeStandardOutputAsItIs() {}

void onFatalSignals(void (*cleanup)())
{
    fatalCleanup = cleanup;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)::sigaction(SIGXFSZ, &ignore, nullptr);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        (void)::sigaction(signal, &action, nullptr);
    }
}

namespace {

sigset_t fatalSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        sigaddset(&set, signal);
    }
    return set;
}

int signalsHeld = 0; // how many FatalSignalsHeld live: the outermost one holds and lets go

} // namespace

FatalSignalsHeld::FatalSignalsHeld()
{
    const sigset_t set = fatalSignals();
    if (signalsHeld++ == 0) {
        (void)::sigprocmask(SIG_BLOCK, &set, nullptr);
    }
}

FatalSignalsHeld::~FatalSignalsHeld()
{
    const sigset_t set = fatalSignals();
    if (--signalsHeld == 0) {
        (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void removeFileNow(const char* path) { (void)::unlink(path); }

bool arguments(int argc, char** argv, std::vector<std::string>& args, Failure& /*failure*/)
{
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return true;
}

} // namespace os
