// The seam to the operating system on POSIX systems (Linux): descriptors, names and folders, locks, signals.
// Calls interrupted by a signal are made again; everything else the system refuses is handed up as it is.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include "os.h"
#include "paths.h"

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

void (*fatalCleanup)() = nullptr;

// The working folder's descriptor that holds its lock, or -1.
int lockedFolder = -1;

extern "C" void onFatalSignal(int signal)
{
    if (fatalCleanup != nullptr) {
        fatalCleanup();
    }
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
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

bool cloneContent(int fromFd, int toFd, CloneWay& way, std::string* reason)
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
        *reason = reasonFor(errno);
        return false;
    }
#endif
    struct stat info {};
    if (::fstat(fromFd, &info) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    // What the kernel did not copy (a file that grew, or one of the kernel's own that says its size is 0) is read
    // to its end.
    off_t pos = 0;
    bool wayMissing = false;
    if ((!copyInKernel(fromFd, toFd, info.st_size, pos, wayMissing) && !wayMissing) ||
        !copyByBytes(fromFd, toFd, pos)) {
        *reason = reasonFor(errno);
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
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<unsigned long>(info.st_nlink) : 0;
}

bool removeFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool removeEmptyFileOpenOn(const std::string& name, int fd)
{
    struct stat open {};
    struct stat named {};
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
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string pathKey(const std::string& path) { return path; }

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string* reason)
{
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        *reason = reasonFor(errno);
        return false;
    }
    for (;;) {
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
        entries.push_back({name, nodeAt(path), S_ISLNK(info.st_mode), {}});
    }
    const int error = errno;
    (void)::closedir(dir);
    if (error != 0) {
        *reason = reasonFor(error);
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
    return (error == EACCES || error == EPERM || error == EROFS) && !folderTakesNewFiles(folder);
}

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

bool renameOver(const std::string& from, const std::string& to, std::string* reason)
{
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    *reason = reasonFor(errno);
    return false;
}

Lock lockWorkingFolder()
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Lock::Unavailable;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lockedFolder = fd; // open until the process ends or the lock is let go
        return Lock::Held;
    }
    const int error = errno;
    (void)::close(fd);
    return error == EWOULDBLOCK ? Lock::Busy : Lock::Unavailable;
}

Lock lockThroughLog(const std::string& /*logName*/) { return Lock::Held; }

void releaseFolderLock()
{
    if (lockedFolder >= 0) {
        (void)::close(lockedFolder);
        lockedFolder = -1;
    }
}

bool enterFolder(const std::string& folder, std::string* reason)
{
    if (::chdir(folder.c_str()) == 0) {
        return true;
    }
    *reason = reasonFor(errno);
    return false;
}

void openClosedStandardChannels()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lower descriptors are open by now, so the null device takes this one.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            (void)::dup2(null, fd);
            (void)::close(null);
        }
    }
}

void writeStandardOutputAsItIs() {}

void onFatalSignals(void (*cleanup)())
{
    fatalCleanup = cleanup;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)::sigaction(SIGXFSZ, &ignore, nullptr);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        (void)::sigaction(signal, &action, nullptr);
    }
}

namespace {

sigset_t fatalSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

namespace {
int signalsHeld = 0; // how many FatalSignalsHeld live: the outermost one holds and lets go
} // namespace

FatalSignalsHeld::FatalSignalsHeld()
{
    const sigset_t set = fatalSignals();
    if (signalsHeld++ == 0) {
        (void)::sigprocmask(SIG_BLOCK, &set, nullptr);
    }
}

FatalSignalsHeld::~FatalSignalsHeld()
{
    const sigset_t set = fatalSignals();
    if (--signalsHeld == 0) {
        (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void removeFileNow(const char* path) { (void)::unlink(path); }

std::string withoutWindowsQuotes(std::string name) { return name; }

std::string withForwardSlashes(std::string path) { return path; }

bool arguments(int argc, char** argv, std::vector<std::string>& args, std::string* /*problem*/)
{
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return true;
}

std::filesystem::path pathOf(const std::string& name) { return name; }

std::string nameOf(const std::filesystem::path& path) { return path.string(); }

void writeStandard(Channel channel, std::string_view text)
{
    if (!text.empty()) {
        // A channel that can't be written to has no other one to report to; flushStandard tells.
        (void)std::fwrite(text.data(), 1, text.size(), channel == Channel::Output ? stdout : stderr);
    }
}

bool flushStandard(Channel channel)
{
    std::FILE* stream = channel == Channel::Output ? stdout : stderr;
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

int readInput() { return std::getc(stdin); }

int peekInput()
{
    const int ch = std::getc(stdin);
    if (ch != EOF) {
        (void)std::ungetc(ch, stdin);
    }
    return ch;
}

bool canBeName(std::string_view /*text*/) { return true; }

bool consoleIsOwnWindow() { return false; }

bool standardOutputIsConsole() { return ::isatty(STDOUT_FILENO) == 1; }

} // namespace os
