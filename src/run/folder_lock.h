// One run per folder: a lock on the folder's tool log, taken at start-up and held for the whole run; the
// system frees it when the process ends, however it ends.
#pragma once

#include <string>

enum class FolderLock {
    Held,        // this run has the folder
    Busy,        // another run has it
    Unavailable, // the file system keeps no locks; the run goes on without one
};

// Takes the lock on the log `logName`, open on `logFd`, through a handle of its own that stays open until the
// process ends (the log itself is closed earlier).
FolderLock lockFolder(int logFd, const std::string& logName);
