// The seam to the operating system on Windows: the C library's descriptors, the file's own information for links,
// a lock on the log for the folder, Windows' rules for names, and names and a console in UTF-16.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <system_error>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "os/os.h"
#include "os/paths.h"
#include "os/unicode.h"

namespace fs = std::filesystem;

namespace os {

namespace {

// The C library's stat says one link on Windows whatever the file has; the file's own information tells.
DWORD linksOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) != 0 ? info.nNumberOfLinks : 1;
}

// The UTF-16 of a name, for the system's wide calls; empty (a name no call finds) when the name is not UTF-8.
std::wstring wide(const std::string& name)
{
    std::u16string utf16;
    if (!utf16FromUtf8(name, utf16)) {
        return {};
    }
    return {utf16.begin(), utf16.end()};
}

// The handle on the log that holds the working folder's lock, or none.
HANDLE lockedLog = INVALID_HANDLE_VALUE;

std::string utf8Of(const std::wstring& utf16)
{
    std::string utf8;
    (void)utf8FromUtf16(std::u16string(utf16.begin(), utf16.end()), utf8);
    return utf8;
}

} // namespace

std::filesystem::path pathOf(const std::string& name) { return fs::path(wide(name)); }

std::string nameOf(const std::filesystem::path& path) { return utf8Of(path.native()); }

int openFile(const std::string& name, OpenFor how, OpenOptions /*options*/)
{
    switch (how) {
    case OpenFor::Update:
        return _wopen(wide(name).c_str(), _O_RDWR | _O_BINARY);
    case OpenFor::Reading:
        return _wopen(wide(name).c_str(), _O_RDONLY | _O_BINARY);
    case OpenFor::New:
        return _wopen(wide(name).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    case OpenFor::WritingAsItIs:
        return _wopen(wide(name).c_str(), _O_WRONLY | _O_BINARY);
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

FileKind kindOf(int fd)
{
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0) {
        return {};
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // NOLINT: the C library's handle type
    return {(info.st_mode & _S_IFMT) == _S_IFREG, linksOf(handle) <= 1};
}

int linkRefusedError() { return 0; }

NodeKind nodeAt(const std::string& name)
{
    if (isWindowsDeviceName(name)) {
        return NodeKind::Device;
    }
    struct _stat64 info {};
    if (_wstat64(wide(name).c_str(), &info) != 0) {
        return NodeKind::Missing;
    }
    const auto type = info.st_mode & _S_IFMT;
    return type == _S_IFDIR ? NodeKind::Folder : type == _S_IFREG ? NodeKind::File : NodeKind::Device;
}

bool isSymbolicLink(const std::string& name)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(pathOf(name), error));
}

bool hasSecondName(const std::string& name)
{
    HANDLE handle = CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD links = linksOf(handle);
    CloseHandle(handle);
    return links > 1;
}

bool removeFile(const std::string& name) { return _wunlink(wide(name).c_str()) == 0; }

bool removeEmptyFileOpenOn(const std::string& /*name*/, int /*fd*/) { return false; }

std::string pathKey(const std::string& path) { return lowerAscii(nameOf(pathOf(path).generic_wstring())); }

bool samePath(const std::string& a, const std::string& b) { return pathKey(a) == pathKey(b); }

// Windows' names have no device and file number the C library tells: the resolved path stands for the file.
std::string existingFileIdentity(const std::string& /*name*/) { return {}; }

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason)
{
    entries.clear();
    std::error_code error;
    try {
        fs::directory_iterator it(pathOf(folder), error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = nameOf(it->path().filename());
            const std::string path = joined(folder, name);
            entries.push_back({name, nodeAt(path), isSymbolicLink(path)});
        }
    } catch (const fs::filesystem_error& failure) {
        reason = failure.code().message();
        return false;
    }
    if (error) {
        reason = error.message();
        return false;
    }
    return true;
}

bool isLinkOfAnotherUserInASharedFolder(const std::string& /*link*/) { return false; }

bool folderTakesNewFiles(const std::string& /*folder*/) { return true; } // Windows says so when a file is made

bool isFolderRefusal(int error, const std::string& /*folder*/) { return error == EACCES; }

int createExclusive(const std::string& path)
{
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Windows files have no owner or mode bits the tool could keep.
std::string keepOwnerAndMode(int /*fd*/, int /*fileFd*/, const std::string& /*name*/) { return {}; }

bool renameOver(const std::string& from, const std::string& to, std::string* reason)
{
    std::error_code error;
    fs::rename(pathOf(from), pathOf(to), error);
    if (!error) {
        return true;
    }
    *reason = error.message();
    return false;
}

// The folder itself can't be locked on Windows; its log stands for it.
Lock lockWorkingFolder() { return Lock::Held; }

Lock lockThroughLog(const std::string& logName)
{
    // No FILE_SHARE_DELETE: while this handle is open, the log can be neither deleted nor renamed. The lock covers
    // one byte far beyond any log's end, so that it never gets in the way of the writes.
    HANDLE handle = CreateFileW(wide(logName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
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

bool enterFolder(const std::string& folder, std::string& reason)
{
    if (_wchdir(wide(folder).c_str()) == 0) {
        return true;
    }
    reason = reasonFor(errno);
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

void removeFileNow(const char* path) { (void)_wunlink(wide(path).c_str()); }

std::string withoutWindowsQuotes(std::string name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    return name;
}

bool arguments(int argc, wchar_t** argv, std::vector<std::string>& args, std::string& problem)
{
    args.clear();
    for (int i = 1; i < argc; ++i) {
        const std::u16string utf16(argv[i], argv[i] + std::wcslen(argv[i]));
        std::string utf8;
        if (!utf8FromUtf16(utf16, utf8)) {
            problem = "argument " + std::to_string(i) + " ('" + shownUtf16(utf16) +
                      "') holds an unpaired surrogate, so it is no text and can't be a name";
            return false;
        }
        args.push_back(std::move(utf8));
    }
    return true;
}

bool canBeName(std::string_view text) { return isUtf8(text); }

// ---- The console's channels: a console speaks UTF-16 through its own calls; files and pipes take bytes.

namespace {

struct StandardChannels {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    bool outIsConsole = isConsole(out);
    bool errorIsConsole = isConsole(error);
    bool outFailed = false;
    bool errorFailed = false;
    std::optional<ConsoleInput> input;

    StandardChannels()
    {
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        if (isConsole(in)) {
            input.emplace([in](char16_t* units, std::size_t capacity) -> long long {
                DWORD got = 0;
                const auto size = static_cast<DWORD>(capacity < 4096 ? capacity : 4096);
                return ReadConsoleW(in, units, size, &got, nullptr) != 0 ? static_cast<long long>(got) : -1;
            });
        }
    }

    static bool isConsole(HANDLE handle)
    {
        DWORD mode = 0;
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
    }
};

StandardChannels& channels()
{
    static StandardChannels standard;
    return standard;
}

bool writeConsole(HANDLE console, std::string_view text)
{
    return writeToConsole(
        [console](const char16_t* units, std::size_t count) -> long long {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(count < 16384 ? count : 16384);
            return WriteConsoleW(console, units, size, &written, nullptr) != 0 ? static_cast<long long>(written) : -1;
        },
        text);
}

} // namespace

void writeStandard(Channel channel, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    StandardChannels& standard = channels();
    const bool output = channel == Channel::Output;
    if (output ? standard.outIsConsole : standard.errorIsConsole) {
        bool& failed = output ? standard.outFailed : standard.errorFailed;
        failed = !writeConsole(output ? standard.out : standard.error, text) || failed;
        return;
    }
    (void)std::fwrite(text.data(), 1, text.size(), output ? stdout : stderr);
}

bool flushStandard(Channel channel)
{
    const StandardChannels& standard = channels();
    if (channel == Channel::Output ? standard.outIsConsole : standard.errorIsConsole) {
        return !(channel == Channel::Output ? standard.outFailed : standard.errorFailed);
    }
    std::FILE* stream = channel == Channel::Output ? stdout : stderr;
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

int readInput()
{
    StandardChannels& standard = channels();
    return standard.input ? standard.input->get() : std::getc(stdin);
}

int peekInput()
{
    StandardChannels& standard = channels();
    if (standard.input) {
        return standard.input->peek();
    }
    const int ch = std::getc(stdin);
    if (ch != EOF) {
        (void)std::ungetc(ch, stdin);
    }
    return ch;
}

// Explorer gives a double-clicked or dropped-on console program a console of its own; a console opened by the user
// has its shell attached too.
bool consoleIsOwnWindow()
{
    if (const wchar_t* hook = _wgetenv(L"IDE_KVOREN_OWN_WINDOW"); hook != nullptr) {
        return std::wcscmp(hook, L"1") == 0;
    }
    DWORD processes[2] = {};
    const DWORD count = GetConsoleProcessList(processes, 2);
    return isOwnWindow(count, StandardChannels::isConsole(GetStdHandle(STD_INPUT_HANDLE)));
}

} // namespace os
