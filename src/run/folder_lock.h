// One run per folder: a lock taken at start-up and held for the whole run, which the system frees when the
// process ends, however it ends. Deleting or renaming the log does not lift it.
#pragma once

#include <string>

enum class FolderLock {
    Held,        // this run has the folder
    Busy,        // another run has it
    Unavailable, // the file system keeps no locks; the run goes on without one
};

// Linux: locks the working folder itself, through a descriptor of the folder that stays open until the process
// ends; call it before any file of the folder is opened, so that a run that is refused writes nothing.
// Windows: Held, as the lock is the log's (lockFolderThroughLog).
FolderLock lockWorkingFolder();

// Windows: locks the open log `logName` through a handle of its own that stays open until the process ends (the
// log itself is closed earlier) and that lets no one delete or rename the log meanwhile.
// Linux: Held, as the folder itself is locked (lockWorkingFolder).
FolderLock lockFolderThroughLog(const std::string& logName);
