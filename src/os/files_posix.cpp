// The POSIX seam's files: descriptors opened, read, written and cut with interrupted calls made again, a write at
// a place, a file given another's content (a clone, an in-kernel copy, or bytes), hard links, renames and modes.
#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include "files.h"

namespace os {

namespace {

// Opening never waits (a pipe without writer, a device) and never takes a terminal as the controlling one.
int flagsFor(OpenOptions options)
{
    return O_CLOEXEC | O_NOCTTY | (options.mayWait ? 0 : O_NONBLOCK) | (options.followLinks ? 0 : O_NOFOLLOW);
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

} // namespace

int openFile(const std::string& name, OpenFor how, OpenOptions options)
{
    const int flags = flagsFor(options);
    switch (how) {
    case OpenFor::Update:
        return ::open(name.c_str(), O_RDWR | flags);
    case OpenFor::Reading:
        return ::open(name.c_str(), O_RDONLY | flags);
    case OpenFor::New:
        return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
    case OpenFor::WritingAsItIs:
        return ::open(name.c_str(), O_WRONLY | flags);
    }
    return -1;
}

long long readSome(int fd, char* data, std::size_t size)
{
    long long got = 0;
    do {
        got = ::read(fd, data, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

long long writeSome(int fd, const char* data, std::size_t size)
{
    long long done = 0;
    do {
        done = ::write(fd, data, size);
    } while (done < 0 && errno == EINTR);
    return done;
}

long long seekToEnd(int fd) { return ::lseek(fd, 0, SEEK_END); }

bool seekTo(int fd, long long pos) { return ::lseek(fd, pos, SEEK_SET) == pos; }

bool cutAt(int fd, long long size) { return ::ftruncate(fd, size) == 0; }

bool closeFile(int fd) { return ::close(fd) == 0; }

bool writeAt(int fd, long long pos, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(pos));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
        pos += done;
    }
    return true;
}

namespace {

// Whether a clone or an in-kernel copy that failed with `error` says only that this way is not there for these
// files (the file system, two file systems, the kernel), so that the next way is to be tried.
bool isWayMissing(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EXDEV || error == EINVAL || error == ENOTTY ||
           error == ENOSYS;
}

// Copies from `pos` of the source to its end, at the same place of the destination, by reading and writing.
bool copyByBytes(int fromFd, int toFd, off_t pos)
{
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string buffer(1, '\0'); // the end, where the kernel copied all, is found without a block's buffer
    for (;;) {
        const ssize_t got = ::pread(fromFd, buffer.data(), buffer.size(), pos);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!writeAt(toFd, pos, std::string_view(buffer).substr(0, static_cast<std::size_t>(got)))) {
            return false;
        }
        pos += got;
        buffer.resize(kBlock);
    }
}

// Copies the source's first `size` bytes in the kernel, at the same places; sets `pos` to where it got, so that a
// copy by bytes goes on from there. `wayMissing` is set when it stopped because the kernel can't go on.
bool copyInKernel(int fromFd, int toFd, off_t size, off_t& pos, bool& wayMissing)
{
#ifdef __linux__
    while (pos < size) {
        loff_t from = pos;
        loff_t to = pos;
        const ssize_t done = ::copy_file_range(fromFd, &from, toFd, &to, static_cast<std::size_t>(size - pos), 0);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            wayMissing = isWayMissing(errno);
            return false;
        }
        if (done == 0) { // a file system that says nothing: the copy by bytes finds out
            wayMissing = true;
            return false;
        }
        pos += done;
    }
    return true;
#else
    (void)fromFd;
    (void)toFd;
    (void)size;
    (void)pos;
    wayMissing = true;
    return false;
#endif
}

} // namespace

bool cloneContent(int fromFd, int toFd, CloneWay& way, Failure& failure)
{
#ifdef __linux__
    int result = 0;
    do {
        result = ::ioctl(toFd, FICLONE, fromFd);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        way = CloneWay::SharedBlocks;
        return true;
    }
    if (!isWayMissing(errno)) {
        failure = Failure::ofSystem("copy", {}, errno);
        return false;
    }
#endif
    struct stat info {};
    if (::fstat(fromFd, &info) != 0) {
        failure = Failure::ofSystem("copy", {}, errno);
        return false;
    }
    // What the kernel did not copy (a file that grew, or one of the kernel's own that says its size is 0) is read
    // to its end.
    off_t pos = 0;
    bool wayMissing = false;
    if ((!copyInKernel(fromFd, toFd, info.st_size, pos, wayMissing) && !wayMissing) ||
        !copyByBytes(fromFd, toFd, pos)) {
        failure = Failure::ofSystem("copy", {}, errno);
        return false;
    }
    way = CloneWay::Copied;
    return true;
}

bool syncFile(int fd) { return ::fsync(fd) == 0; }

FileKind kindOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {};
    }
    return {S_ISREG(info.st_mode), info.st_nlink <= 1};
}

int linkRefusedError() { return ELOOP; }

bool makeHardLink(const std::string& existing, const std::string& newName)
{
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

int createExclusive(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void keepOwnerAndMode(int fd, int fileFd, const std::string& name, std::string* warning)
{
    struct stat file {};
    if (::fstat(fileFd, &file) != 0) {
        return;
    }
    if (::fchown(fd, file.st_uid, file.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), file.st_gid) != 0) {
        const int error = errno;
        struct stat made {};
        if (::fstat(fd, &made) == 0 && made.st_gid != file.st_gid) {
            *warning = "Could not keep the group " + groupName(file.st_gid) + " of " + name + ": " + reasonFor(error) +
                       "; " + name + " now belongs to the group " + groupName(made.st_gid) + ".";
        }
    }
    (void)::fchmod(fd, file.st_mode & 0777);
}

bool renameOver(const std::string& from, const std::string& to, Failure& failure)
{
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    failure = Failure::ofSystem("rename", from, errno);
    return false;
}

} // namespace os
