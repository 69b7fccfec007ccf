// The backup of a run in place: one new folder in the working folder that keeps the old content of every file the
// run replaces, at its path from the working folder, and a manifest that records each file's old and new content.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "os/places.h"
#include "run/manifest.h"

// The start of a backup folder's name; the local time (YYYYMMDD-HHMMSS) follows it, and "-2", "-3", ... when a
// folder of that name is there already.
inline constexpr const char* kBackupFolderPrefix = "ide-kvoren-backup-";

// The name of a backup folder made at `timeStamp` (YYYYMMDD-HHMMSS), the `attempt`th try (from 1) of that second.
std::string backupFolderName(const std::string& timeStamp, int attempt);

// True when `folder` holds a manifest of the tool's backup folders (its first line is that of either version).
bool isBackupFolder(const std::string& folder);
// The backup folder of the tool's among the folders on the way to `path` (from the working folder, with "/"), or
// empty when there is none.
std::string backupFolderAbove(const std::string& path);

// The tool's backup folders that hold files a run would write, each folder on the way asked of the system once.
class BackupFolders {
public:
    // The backup folder of the tool's among the folders that hold the file `name` names: by its own name (its folders
    // as written, then resolved) or by where its links lead. Shown from the working folder when it lies there, else as
    // its absolute path; empty when there is none. A file there is the only copy of an old content that its undo puts
    // back.
    std::string holding(const std::string& name);

private:
    // The backup folder that is `folder` (an absolute path) or holds it, or empty.
    const std::string& above(const std::string& folder);

    // A folder as named: its absolute path as written, and the one it resolves to (links, "." and "..").
    std::map<std::string, std::pair<std::string, std::string>> folders_;
    std::map<std::string, std::string> above_; // an absolute folder: what above() found for it
};

// The size and SHA-256 checksum of the content of the file at `place`, every byte; false with the system's reason.
// With the `archiveRule` of a manifest of version 1, the checksum of an archive whose directory fits covers its size,
// its directory and its binary placement entries, and nothing else. With `kind`, what the file is (from its own
// descriptor) is set before it is read, and one that is no regular file is not read: false, with no reason.
bool checksumOf(const os::Place& place, bool archiveRule, std::uint64_t& size, std::string& checksum,
                os::Failure& failure, os::FileKind* kind = nullptr);

// One backup folder, made by make() and filled by keep(); seal() writes the manifest and makes it all durable. A
// backup that is dropped removes everything it made, unless it was kept for good.
class Backup {
public:
    Backup() = default;
    ~Backup() { drop(); }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // Makes the new folder in the working folder, with a manifest of no file yet, so that a run stopped before it
    // is sealed leaves a folder the tool knows as its own; false with failure().
    bool make();
    // Its name, once made.
    const std::string& folder() const { return folder_; }
    // The old content of the file at `file` kept in the folder at `path` (from the working folder, with "/"): the
    // file itself under a second name (a hard link), or a whole copy where the system makes none; false with
    // failure().
    bool keep(const os::Place& file, const std::string& path);
    // The manifest written, then it, every file and folder of the backup and the working folder's name of it made
    // durable; false with failure().
    bool seal(const std::vector<ManifestEntry>& entries);
    // Everything the backup made removed, in the reverse order; nothing is removed once it was kept for good.
    void drop();
    // The backup stays: drop() removes nothing.
    void keepForGood() { made_.clear(); }
    const os::Failure& failure() const { return failure_; }

private:
    enum class Made {
        Yes,
        Taken, // something of that name is there
        Failed,
    };
    // The folder `name` made, and noted as the backup's own.
    Made makeFolder(const std::string& name);
    // The folders of the backup on the way to `path`, made where they are not yet; false with failure().
    bool makeFoldersOf(const std::string& path);
    // The manifest of `entries` written, made on the first call; `durable`: on the disk before it returns.
    bool writeManifest(const std::vector<ManifestEntry>& entries, bool durable);
    bool failed(const std::string& what, int error);

    std::string folder_;
    // What the backup made, in order: a name in it, and whether it is a folder.
    std::vector<std::pair<os::Place, bool>> made_;
    os::Failure failure_;
};
