// The POSIX seam's names and folders: what a name leads to, links and second names, a file's identity, folder
// listings; a name is its bytes, so the rules Windows adds to names leave it as it is.
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "names.h"
#include "paths.h"

namespace os {

// Answers questions about names on POSIX with stat and lstat: what a name leads to, whether it is
// a link or has more than one hard link, and its identity as "device:inode". stat follows links,
// while lstat examines the name itself. listFolder lists a folder, skipping "." and "..", and
// classifies each entry with these same calls. The Windows name helpers hand their input back
// unchanged.
NodeKind nodeAt(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return NodeKind::Missing;
    }
    if (S_ISREG(info.st_mode)) {
        return NodeKind::File;
    }
    if (S_ISDIR(info.st_mode)) {
        return NodeKind::Folder;
    }
    if (S_ISFIFO(info.st_mode)) {
        return NodeKind::Pipe;
    }
    // Whatever is not a file, folder, pipe or socket (character or block devices, for instance)
    // counts as a Device.
    return S_ISSOCK(info.st_mode) ? NodeKind::Socket : NodeKind::Device;
}

bool isSymbolicLink(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool hasSecondName(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1;
}

unsigned long nameCount(const std::string& name)
{
    struct stat info {};
    // Uses stat, so the count is for what a link leads to; any non-regular node or stat failure
    // gives 0.
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<unsigned long>(info.st_nlink) : 0;
}

bool removeFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool removeEmptyFileOpenOn(const std::string& name, int fd)
{
    struct stat open {};
    struct stat named {};
    // Unlinks only when the open file is empty and the name still leads to that same inode; lstat
    // means a link now at the name never matches.
    if (::fstat(fd, &open) != 0 || open.st_size != 0 || ::lstat(name.c_str(), &named) != 0 ||
        open.st_dev != named.st_dev || open.st_ino != named.st_ino) {
        return false;
    }
    return ::unlink(name.c_str()) == 0;
}

std::string existingFileIdentity(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return {};
    }
    // For example, st_dev 2049 and st_ino 12 give "2049:12", so any hard link or spelling of one
    // file yields the same text.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string pathKey(const std::string& path) { return path; }

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, Failure& failure)
{
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        failure = Failure::ofSystem("list", folder, errno);
        return false;
    }
    for (;;) {
        // readdir returns nullptr both at the end and on error; errno, zeroed first, tells which.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = joined(folder, name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            // A name gone since the listing is no entry; one that can't be examined is said.
            if (errno != ENOENT) {
                entries.push_back({name, NodeKind::Missing, false, reasonFor(errno)});
            }
            continue;
        }
        // nodeAt follows the link to its target's kind, while the flag records that the name
        // itself is a link.
        entries.push_back({name, nodeAt(path), S_ISLNK(info.st_mode), {}});
    }
    // Saved before closedir, which may overwrite errno.
    const int error = errno;
    (void)::closedir(dir);
    if (error != 0) {
        failure = Failure::ofSystem("list", folder, error);
        return false;
    }
    return true;
}

bool folderTakesNewFiles(const std::string& folder)
{
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

bool isFolderRefusal(int error, const std::string& folder)
{
    // A permission error is blamed on the folder only when the folder really refuses writes.
    return (error == EACCES || error == EPERM || error == EROFS) && !folderTakesNewFiles(folder);
}

std::string withoutWindowsQuotes(std::string name) { return name; }

std::string withForwardSlashes(std::string path) { return path; }

bool canBeName(std::string_view /*text*/) { return true; }

std::filesystem::path pathOf(const std::string& name) { return name; }

std::string nameOf(const std::filesystem::path& path) { return path.string(); }

} // namespace os
