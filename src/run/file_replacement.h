// The new content of a file, written to a temporary file of this run's own beside it, which takes the file's
// place in one step. A run killed at any moment leaves the file as it was or whole, never a mix of the two.
#pragma once

#include <string>
#include <vector>

#include "os/places.h"

// The pattern of the temporary files' names, in the folder of the file they replace; the Xs are chosen anew
// for each file, so that no two runs share one and no file of someone else's is ever reused.
inline constexpr const char* kTemporaryNamePattern = ".ide-kvoren-XXXXXX.tmp";
// The pattern of the second names under which a group of files keeps each one's old content while it puts them
// in place, so that it can put them back.
inline constexpr const char* kOldNamePattern = ".ide-kvoren-XXXXXX.old";

// The second names of the file `name` beside it that a group of the tool's own gave its old content
// (kOldNamePattern) and a run or an undo stopped before it could remove, joined to the file's folder with `/`, in
// byte order. They are the tool's own: no one else's second name of the file.
std::vector<std::string> oldContentNamesBeside(const std::string& name);

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement()
    {
        abandon();
        dropOldContent();
    }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    enum class Begun {
        Yes,           // the temporary file is there: write to its descriptor
        FolderRefuses, // the folder takes no new files (no right to, a read-only mount): nothing was made
        Failed,        // anything else (no space, no inodes, too many open files, no folder): see failure()
    };

    // Makes a new temporary file in the folder of `place`, where the file `name` leads (so a link stays a link) and
    // which is open on `fileFd`, with that file's permission bits and, where the system allows it, its owner and
    // group. Nothing that is already there is opened, reused or removed; every later step works in that folder
    // without resolving the name again.
    Begun begin(const os::Place& place, const std::string& name, int fileFd);
    // Hands the temporary file's descriptor, for the new content, to the caller, who closes it before commit.
    int takeDescriptor();
    // The file, and the temporary file that takes its place.
    const os::Place& target() const { return target_; }
    const os::Place& temporary() const { return temporary_; }
    // Why begin failed, or why commit did.
    const os::Failure& failure() const { return failure_; }
    // After a commit: the warning that the file could not keep its group, naming the group it now has; else empty.
    const std::string& groupWarning() const { return groupWarning_; }
    // Removes the file, open on `fileFd`, when it is still empty: for a file this run made, so that the new
    // content takes a free name, which ext4 and others do without writing the new file out at once.
    void removeOwnEmptyFile(int fileFd);
    // Renames the temporary file, closed and whole, over the file. On failure the file is unchanged, the
    // temporary file is gone and failure() says what the system refused.
    bool commit();
    // Removes the temporary file (closing it if it was not handed over); the file stays as it was.
    void abandon();

    // Before a commit that may have to be undone: the file's old content gets a second name of the run's own beside
    // it (kOldNamePattern), a hard link, or a whole copy where the system makes none; false with failure().
    bool keepOldContent();
    // After a commit: the old content back in the file's place, from its second name; false with failure().
    bool putBack();
    // The second name of the old content removed, when there is one; false, with failure() and the name left in
    // oldName(), when it can't be.
    bool dropOldContent();
    const std::string& oldName() const { return old_.path; }

private:
    int fd_ = -1;
    bool begun_ = false;
    os::Place target_;
    os::Place temporary_;
    os::Failure failure_;
    std::string pendingWarning_;
    std::string groupWarning_;
    int cleanupSlot_ = -1;
    os::Place old_;
    int oldSlot_ = -1;
};

// A whole copy of the file at `from` as the new file `to`, with its owner and mode where the system allows them,
// made durable; false with the system's error number in `error`, `to` then gone (EEXIST when `to` is taken).
bool copyWhole(const os::Place& from, const os::Place& to, os::Failure& failure);

// True when the folder of the file `name` lets this run make new files in it; false when it has no right to,
// or the folder is on a read-only mount. A name that does not exist yet is judged by its folder too.
bool folderTakesNewFiles(const std::string& name);
