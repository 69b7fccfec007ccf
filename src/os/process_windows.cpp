// The Windows seam's process: the working folder's lock through its log, the working folder, the standard
// channels and the control keys, the time stamp, and the program's arguments in UTF-8.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>

#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include "files.h"
#include "process.h"
#include "system_windows.h"
#include "unicode.h"

namespace os {

namespace {

// The handle on the log that holds the working folder's lock, or none.
HANDLE lockedLog = INVALID_HANDLE_VALUE;

} // namespace

// The folder itself can't be locked on Windows; its log stands for it.
Lock lockWorkingFolder() { return Lock::Held; }

Lock lockThroughLog(const std::string& logName)
{
    // No FILE_SHARE_DELETE: while this handle is open, the log can be neither deleted nor renamed. The lock covers
    // one byte far beyond any log's end, so that it never gets in the way of the writes.
    HANDLE handle = CreateFileW(systemName(logName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Lock::Unavailable;
    }
    OVERLAPPED beyondEnd{};
    beyondEnd.Offset = 0xFFFFFFFEU;
    beyondEnd.OffsetHigh = 0x7FFFFFFFU;
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyondEnd) != 0) {
        lockedLog = handle; // open until the process ends or the lock is let go
        return Lock::Held;
    }
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Lock::Busy : Lock::Unavailable;
}

void releaseFolderLock()
{
    if (lockedLog != INVALID_HANDLE_VALUE) {
        CloseHandle(lockedLog);
        lockedLog = INVALID_HANDLE_VALUE;
    }
}

bool enterFolder(const std::string& folder, Failure& failure)
{
    if (_wchdir(wide(folder).c_str()) == 0) {
        return true;
    }
    failure = Failure::ofSystem("enter", folder, errno);
    return false;
}

void openClosedStandardChannels()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) >= 0) {
            continue;
        }
        const int nul = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (nul >= 0 && nul != fd) {
            (void)_dup2(nul, fd);
            (void)_close(nul);
        }
    }
}

// Windows ends a process without signals the tool could catch; a file left behind is no one else's.
void writeStandardOutputAsItIs()
{
    (void)std::fflush(stdout);
    (void)_setmode(_fileno(stdout), _O_BINARY);
}

void onFatalSignals(void (* /*cleanup*/)()) {}

namespace {

BOOL WINAPI holdControlKeys(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE; }

} // namespace

int signalsHeld = 0; // how many FatalSignalsHeld live: the outermost one holds and lets go

FatalSignalsHeld::FatalSignalsHeld()
{
    if (signalsHeld++ == 0) {
        (void)SetConsoleCtrlHandler(holdControlKeys, TRUE);
    }
}

FatalSignalsHeld::~FatalSignalsHeld()
{
    if (--signalsHeld == 0) {
        (void)SetConsoleCtrlHandler(holdControlKeys, FALSE);
    }
}

void removeFileNow(const char* path) { (void)_wunlink(wide(path).c_str()); }

bool arguments(int argc, wchar_t** argv, std::vector<std::string>& args, Failure& failure)
{
    args.clear();
    for (int i = 1; i < argc; ++i) {
        const std::u16string utf16(argv[i], argv[i] + std::wcslen(argv[i]));
        std::string utf8;
        if (!utf8FromUtf16(utf16, utf8)) {
            failure = Failure::refusal("argument " + std::to_string(i) + " ('" + shownUtf16(utf16) +
                                       "') holds an unpaired surrogate, so it is no text and can't be a name");
            return false;
        }
        args.push_back(std::move(utf8));
    }
    return true;
}

bool typedArguments(int argc, wchar_t** argv, std::vector<std::string>& args, Failure& failure)
{
    const wchar_t* line = GetCommandLineW();
    if (line == nullptr) {
        return arguments(argc, argv, args, failure);
    }
    const std::wstring_view typedLine(line);
    const std::vector<std::u16string> split = commandLineWords(std::u16string(typedLine.begin(), typedLine.end()));
    std::vector<std::wstring> words(split.size());
    std::transform(split.begin(), split.end(), words.begin(),
                   [](const std::u16string& word) { return std::wstring(word.begin(), word.end()); });
    std::vector<wchar_t*> typed(words.size());
    std::transform(words.begin(), words.end(), typed.begin(), [](std::wstring& word) { return word.data(); });
    return arguments(static_cast<int>(typed.size()), typed.data(), args, failure);
}

} // namespace os
