// Files that must not outlive a run that ends before they are finished, removed at an early exit or a signal.
// The marks are fixed buffers, so that a signal handler can read them without allocating.
#include "run/exit_cleanup.h"

#include <csignal>
#include <cstring>

#include "os/os.h"

namespace {

constexpr int kMarks = 4;
constexpr std::size_t kLongestPath = 4096;

struct Mark {
    char path[kLongestPath];
    volatile std::sig_atomic_t armed;
};

Mark marks[kMarks];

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
            os::removeFileNow(mark.path);
            mark.armed = 0;
        }
    }
}

void removeUnfinishedFilesOnFatalSignals() { os::onFatalSignals(removeUnfinishedFiles); }
