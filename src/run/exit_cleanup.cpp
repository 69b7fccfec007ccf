// Files that must not outlive a run that ends before they are finished, removed at an early exit or a signal.
// The marks are fixed buffers, so that a signal handler can read them without allocating.
#include "run/exit_cleanup.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kMarks = 4;
constexpr std::size_t kLongestPath = 4096;

struct Mark {
    char path[kLongestPath];
    volatile std::sig_atomic_t armed;
};

Mark marks[kMarks];

void removePath(const char* path)
{
#ifdef _WIN32
    (void)_unlink(path);
#else
    (void)::unlink(path);
#endif
}

#ifndef _WIN32
extern "C" void onFatalSignal(int signal)
{
    removeUnfinishedFiles();
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}
#endif

} // namespace

int removeIfRunEnds(const std::string& path)
{
    if (path.size() >= kLongestPath) {
        return -1;
    }
    for (int i = 0; i < kMarks; ++i) {
        if (marks[i].armed == 0) {
            std::memcpy(marks[i].path, path.c_str(), path.size() + 1);
            marks[i].armed = 1;
            return i;
        }
    }
    return -1;
}

void keepWhenRunEnds(int mark)
{
    if (mark >= 0 && mark < kMarks) {
        marks[mark].armed = 0;
    }
}

void removeUnfinishedFiles()
{
    for (Mark& mark : marks) {
        if (mark.armed != 0) {
            removePath(mark.path);
            mark.armed = 0;
        }
    }
}

void removeUnfinishedFilesOnFatalSignals()
{
#ifndef _WIN32
    // A write beyond the file-size limit then fails with EFBIG, which the stream reports like any failed write.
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
#endif
}
