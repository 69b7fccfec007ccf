// The Windows seam's files: the C library's descriptors over the system's handles, a working file opened without
// following a link, a write at a place and a copy of a file's content, hard links, renames.
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "files.h"
#include "paths.h"
#include "system_windows.h"

namespace fs = std::filesystem;

namespace os {

namespace {

struct OpenWay {
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    int flags = _O_RDWR | _O_BINARY; // the C library's flags of the descriptor
};

OpenWay openWayFor(OpenFor how)
{
    switch (how) {
    case OpenFor::Update:
        return {};
    case OpenFor::Reading:
        return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY | _O_BINARY};
    case OpenFor::New:
        return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW, _O_RDWR | _O_BINARY};
    case OpenFor::WritingAsItIs:
        return {GENERIC_WRITE, OPEN_EXISTING, _O_WRONLY | _O_BINARY};
    }
    return {};
}

// A working file opened through one handle that is first asked whether it is a link: a link is refused (ELOOP),
// as POSIX refuses one with O_NOFOLLOW, and nothing is written through it.
int openWithoutFollowing(const std::string& name, OpenFor how)
{
    const auto [access, disposition, flags] = openWayFor(how);
    const std::wstring path = systemName(name);
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return failedWith(GetLastError());
    }
    if (const Reparse reparse = reparseOf(handle); reparse != Reparse::None) {
        CloseHandle(handle);
        if (reparse == Reparse::Link) {
            errno = ELOOP;
            return -1;
        }
        // A reparse point with content of its own (a cloud file, a deduplicated one) is read as the file it is.
        handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return failedWith(GetLastError());
        }
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags); // NOLINT: the C library's type
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

} // namespace

int openFile(const std::string& name, OpenFor how, OpenOptions options)
{
    if (!options.followLinks) {
        return openWithoutFollowing(name, how);
    }
    switch (how) {
    case OpenFor::Update:
        return _wopen(systemName(name).c_str(), _O_RDWR | _O_BINARY);
    case OpenFor::Reading:
        return _wopen(systemName(name).c_str(), _O_RDONLY | _O_BINARY);
    case OpenFor::New:
        return _wopen(systemName(name).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    case OpenFor::WritingAsItIs:
        return _wopen(systemName(name).c_str(), _O_WRONLY | _O_BINARY);
    }
    return -1;
}

long long readSome(int fd, char* data, std::size_t size)
{
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    return _read(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
}

long long writeSome(int fd, const char* data, std::size_t size)
{
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    return _write(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
}

long long seekToEnd(int fd) { return _lseeki64(fd, 0, SEEK_END); }

bool seekTo(int fd, long long pos) { return _lseeki64(fd, pos, SEEK_SET) == pos; }

bool cutAt(int fd, long long size) { return _chsize_s(fd, size) == 0; }

bool closeFile(int fd) { return _close(fd) == 0; }

namespace {

// Writes all of `bytes` at the descriptor's position.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const long long done = writeSome(fd, bytes.data(), bytes.size());
        if (done <= 0) {
            if (done == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

// Puts the descriptor back at `pos` after a call that moved it; keeps the call's failure, and is one itself when
// the descriptor can't be put back.
bool backAt(int fd, long long pos, bool done)
{
    const int error = errno;
    if (_lseeki64(fd, pos, SEEK_SET) != pos) {
        return false;
    }
    errno = error;
    return done;
}

} // namespace

// The C library has no write at a place: the descriptor is moved there and back.
bool writeAt(int fd, long long pos, std::string_view bytes)
{
    const long long was = _lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fd, pos, SEEK_SET) != pos) {
        return false;
    }
    return backAt(fd, was, writeAll(fd, bytes));
}

// A copy, read and written through the descriptors; the source is put back where it was.
bool cloneContent(int fromFd, int toFd, CloneWay& way, Failure& failure)
{
    const long long was = _lseeki64(fromFd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fromFd, 0, SEEK_SET) != 0 || _lseeki64(toFd, 0, SEEK_SET) != 0) {
        failure = Failure::ofSystem("copy", {}, errno);
        return false;
    }
    std::string buffer(std::size_t{1} << 20, '\0');
    bool copied = true;
    for (;;) {
        const long long got = readSome(fromFd, buffer.data(), buffer.size());
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!writeAll(toFd, std::string_view(buffer).substr(0, static_cast<std::size_t>(got)))) {
            copied = false;
            break;
        }
    }
    if (!backAt(toFd, 0, backAt(fromFd, was, copied))) {
        failure = Failure::ofSystem("copy", {}, errno);
        return false;
    }
    way = CloneWay::Copied;
    return true;
}

bool syncFile(int fd) { return _commit(fd) == 0; }

FileKind kindOf(int fd)
{
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0) {
        return {};
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // NOLINT: the C library's handle type
    return {(info.st_mode & _S_IFMT) == _S_IFREG, linksOf(handle) <= 1};
}

int linkRefusedError() { return ELOOP; }

bool makeHardLink(const std::string& existing, const std::string& newName)
{
    if (CreateHardLinkW(systemName(newName).c_str(), systemName(existing).c_str(), nullptr) != 0) {
        return true;
    }
    (void)failedWith(GetLastError());
    return false;
}

int createExclusive(const std::string& path)
{
    return _wopen(systemName(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Windows files have no owner or mode bits the tool could keep.
void keepOwnerAndMode(int /*fd*/, int /*fileFd*/, const std::string& /*name*/, std::string* /*warning*/) {}

bool renameOver(const std::string& from, const std::string& to, Failure& failure)
{
    std::error_code error;
    fs::rename(pathOf(from), pathOf(to), error);
    if (!error) {
        return true;
    }
    failure = Failure::because("rename", from, error.message());
    return false;
}

} // namespace os
