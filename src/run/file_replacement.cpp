// The new content of a file, written to a temporary file beside it that takes the file's place in one step.
// The rename is the one step: a reader, or a run killed at any moment, sees the old file or the whole new one.
#include "run/file_replacement.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "run/exit_cleanup.h"
#include "run/file_stream.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
void removeFile(const std::string& path) { (void)_unlink(path.c_str()); }
bool closeFd(int fd) { return _close(fd) == 0; }
// A new file only: a name planted in the way is not written through.
int createTemporary(const std::string& path, int /*fileFd*/)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
#else
void removeFile(const std::string& path) { (void)::unlink(path.c_str()); }
bool closeFd(int fd) { return ::close(fd) == 0; }
int createTemporary(const std::string& path, int fileFd)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat file {};
    if (fd >= 0 && ::fstat(fileFd, &file) == 0) {
        // The new content keeps the file's owner where the system allows it, and its permission bits.
        (void)::fchown(fd, file.st_uid, file.st_gid);
        (void)::fchmod(fd, file.st_mode & 07777);
    }
    return fd;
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

} // namespace

std::string FileReplacement::temporaryNameFor(const std::string& path) { return path + ".ide-kvoren.tmp"; }

bool FileReplacement::begin(const std::string& name, int fileFd)
{
    abandon();
    target_ = targetOf(name);
    temporary_ = temporaryNameFor(target_);
    // A temporary file left by a run that was killed goes first; so does anything else planted under its name.
    removeFile(temporary_);
    fd_ = createTemporary(temporary_, fileFd);
    if (fd_ < 0) {
        return false;
    }
    cleanupSlot_ = removeIfRunEnds(temporary_);
    return true;
}

bool FileReplacement::commit(const char*& verb, std::string& reason)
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
        reason = closed ? error.message() : systemReason(closeError);
        removeFile(temporary_);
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
