// One run per folder: on Linux a lock on the working folder's own descriptor, on Windows one on the log, held
// through a handle that is never closed. On Windows the lock covers one byte far beyond any log's end, so that
// it never gets in the way of the writes.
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

FolderLock lockWorkingFolder()
{
#ifdef _WIN32
    return FolderLock::Held;
#else
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return FolderLock::Unavailable;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return FolderLock::Held; // the descriptor stays open until the process ends
    }
    const int error = errno;
    (void)::close(fd);
    return error == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unavailable;
#endif
}

FolderLock lockFolderThroughLog([[maybe_unused]] const std::string& logName)
{
#ifdef _WIN32
    // No FILE_SHARE_DELETE: while this handle is open, the log can be neither deleted nor renamed.
    HANDLE handle = CreateFileA(logName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    return FolderLock::Held;
#endif
}
