// The new content of a file, written to a temporary file of this run's own beside it, which takes its place.
// The rename is the one step: a reader, or a run killed at any moment, sees the old file or the whole new one.
#include "run/file_replacement.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "run/exit_cleanup.h"
#include "run/file_stream.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Six characters in place of the pattern's Xs: 62^6 names, so that a name someone else holds is rare and the
// next try finds a free one.
std::string uniqueTemporaryName()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name = kTemporaryNamePattern;
    for (char& ch : name) {
        if (ch == 'X') {
            ch = kChars[pick(generator)];
        }
    }
    return name;
}

#ifdef _WIN32
void removeFile(const std::string& path) { (void)_unlink(path.c_str()); }
bool closeFd(int fd) { return _close(fd) == 0; }
// A new file only: a name that is taken is never opened.
int createNew(const std::string& path)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool refusedByFolder(int error, const std::string& /*folder*/) { return error == EACCES; }
// Windows files have no owner or mode bits the tool could keep.
std::string keepOwnerAndMode(int /*fd*/, int /*fileFd*/, const std::string& /*name*/) { return {}; }
#else
void removeFile(const std::string& path) { (void)::unlink(path.c_str()); }
bool closeFd(int fd) { return ::close(fd) == 0; }
int createNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }

// The folder refuses when the system's answer is a refusal and the folder itself can't be written, not when
// some other part of the path is at fault.
bool refusedByFolder(int error, const std::string& folder)
{
    return (error == EACCES || error == EPERM || error == EROFS) &&
           ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0;
}

std::string groupName(gid_t gid)
{
    std::string buffer(4096, '\0');
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

// The new content gets the file's owner and group where the system allows it, else at least its group; the
// permission bits without setuid, setgid and sticky. Returns the warning when the group could not be kept.
std::string keepOwnerAndMode(int fd, int fileFd, const std::string& name)
{
    struct stat file {};
    if (::fstat(fileFd, &file) != 0) {
        return {};
    }
    std::string warning;
    if (::fchown(fd, file.st_uid, file.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), file.st_gid) != 0) {
        const int error = errno;
        struct stat made {};
        if (::fstat(fd, &made) == 0 && made.st_gid != file.st_gid) {
            warning = "Could not keep the group " + groupName(file.st_gid) + " of " + name + ": " +
                      systemReason(error) + "; " + name + " now belongs to the group " + groupName(made.st_gid) + ".";
        }
    }
    (void)::fchmod(fd, file.st_mode & 0777);
    return warning;
}
#endif

// The file a name stands for: a symbolic link is followed to the file it names.
std::string targetOf(const std::string& name)
{
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(name, error))) {
        const fs::path target = fs::canonical(name, error);
        if (!error) {
            return target.string();
        }
    }
    return name;
}

// The folder part of a path with its separator, or an empty text for a name in the working folder.
std::string folderOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string() : (parent / "").string();
}

} // namespace

FileReplacement::Begun FileReplacement::begin(const std::string& name, int fileFd)
{
    abandon();
    reason_.clear();
    groupWarning_.clear();
    target_ = targetOf(name);
    const std::string folder = folderOf(target_);
    constexpr int kTries = 100;
    for (int i = 0; i < kTries && fd_ < 0; ++i) {
        temporary_ = folder + uniqueTemporaryName();
        fd_ = createNew(temporary_);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        const int error = errno;
        if (refusedByFolder(error, folder)) {
            return Begun::FolderRefuses;
        }
        reason_ = systemReason(error);
        return Begun::Failed;
    }
    cleanupSlot_ = removeIfRunEnds(temporary_);
    pendingWarning_ = keepOwnerAndMode(fd_, fileFd, name);
    return Begun::Yes;
}

bool FileReplacement::commit(const char*& verb)
{
    if (fd_ < 0) {
        return true;
    }
    const bool closed = closeFd(fd_);
    const int closeError = errno;
    fd_ = -1;
    std::error_code error;
    if (closed) {
        fs::rename(temporary_, target_, error);
    }
    if (!closed || error) {
        verb = closed ? "replace" : "write";
        reason_ = closed ? error.message() : systemReason(closeError);
        removeFile(temporary_);
    } else {
        groupWarning_ = pendingWarning_;
    }
    keepWhenRunEnds(cleanupSlot_);
    cleanupSlot_ = -1;
    return closed && !error;
}

void FileReplacement::abandon()
{
    if (fd_ < 0) {
        return;
    }
    (void)closeFd(fd_);
    fd_ = -1;
    removeFile(temporary_);
    keepWhenRunEnds(cleanupSlot_);
    cleanupSlot_ = -1;
}

bool folderTakesNewFiles(const std::string& name)
{
#ifdef _WIN32
    (void)name;
    return true; // Windows says so only when a file is made
#else
    const std::string folder = folderOf(targetOf(name));
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
#endif
}
