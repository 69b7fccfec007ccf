// One run per folder: a lock on the folder's tool log, held through a handle that is never closed.
// On Windows the lock covers one byte far beyond any log's end, so that it never gets in the way of the writes.
#include "run/folder_lock.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

FolderLock lockFolder([[maybe_unused]] int logFd, [[maybe_unused]] const std::string& logName)
{
#ifdef _WIN32
    HANDLE handle = CreateFileA(logName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return FolderLock::Unavailable;
    }
    OVERLAPPED beyondEnd{};
    beyondEnd.Offset = 0xFFFFFFFEU;
    beyondEnd.OffsetHigh = 0x7FFFFFFFU;
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyondEnd) != 0) {
        return FolderLock::Held; // the handle stays open until the process ends
    }
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? FolderLock::Busy : FolderLock::Unavailable;
#else
    // A second descriptor of the log's open file: the lock stays when the log's own descriptor is closed.
    const int fd = ::fcntl(logFd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
        return FolderLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return FolderLock::Held; // the descriptor stays open until the process ends
    }
    const int error = errno;
    (void)::close(fd);
    return error == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unavailable;
#endif
}
