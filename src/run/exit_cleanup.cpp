// Files that must not outlive a run that ends before they are finished, removed at an early exit or a signal.
// The marks form a list that only grows and is published node by node, so that a signal handler walks it without
// allocating, however many files the run has in hand; a mark let go is used again.
#include "run/exit_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include "os/os.h"

namespace {

struct Mark {
    char* path = nullptr;
    std::size_t capacity = 0; // the bytes `path` holds, its NUL included
    volatile std::sig_atomic_t armed = 0;
    Mark* next = nullptr;
};

static_assert(std::atomic<Mark*>::is_always_lock_free, "the signal handler reads the list's head");

// The list the signal handler walks; a mark is whole before it is linked in.
std::atomic<Mark*> firstMark{nullptr};
// Every mark by its number, for the run's own calls.
std::vector<Mark*>& allMarks()
{
    static std::vector<Mark*> marks;
    return marks;
}

} // namespace

int removeIfRunEnds(const std::string& path)
{
    std::vector<Mark*>& marks = allMarks();
    try {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            Mark& mark = *marks[i];
            if (mark.armed == 0 && mark.capacity > path.size()) {
                std::memcpy(mark.path, path.c_str(), path.size() + 1);
                std::atomic_signal_fence(std::memory_order_seq_cst);
                mark.armed = 1;
                return static_cast<int>(i);
            }
        }
        marks.reserve(marks.size() + 1);
        auto* mark = new Mark{new char[path.size() + 1], path.size() + 1, 1, firstMark.load()};
        std::memcpy(mark->path, path.c_str(), path.size() + 1);
        marks.push_back(mark);
        firstMark.store(mark);
        return static_cast<int>(marks.size() - 1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void keepWhenRunEnds(int mark)
{
    const std::vector<Mark*>& marks = allMarks();
    if (mark >= 0 && static_cast<std::size_t>(mark) < marks.size()) {
        marks[static_cast<std::size_t>(mark)]->armed = 0;
    }
}

void removeUnfinishedFiles()
{
    for (Mark* mark = firstMark.load(); mark != nullptr; mark = mark->next) {
        if (mark->armed != 0) {
            os::removeFileNow(mark->path);
            mark->armed = 0;
        }
    }
}

void removeUnfinishedFilesOnFatalSignals() { os::onFatalSignals(removeUnfinishedFiles); }
