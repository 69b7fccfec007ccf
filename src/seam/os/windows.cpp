// The seam to the operating system on Windows: the C library's descriptors, the file's own information for links,
// a lock on the log for the folder, Windows' rules for names, and names and a console in UTF-16.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

std::wstring fullPathOf(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return full;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The name for a system call: as it is, or, when it is too long for the system's old limit, absolute with the
// "\\?\" prefix, which lifts the limit (and with it the system's tidying of the name, done here first).
std::wstring systemName(const std::string& name)
{
    std::wstring path = wide(name);
    constexpr std::size_t kOldLimit = 240; // MAX_PATH, less room for a folder's own entries
    if (path.size() < kOldLimit || path.starts_with(kLongPrefix) || path.starts_with(L"\\\\.\\")) {
        return path;
    }
    const std::wstring full = fullPathOf(path);
    if (full.starts_with(L"\\\\")) {
        return std::wstring(kLongUncPrefix) + full.substr(2);
    }
    return std::wstring(kLongPrefix) + full;
}

// The C library's error number for what a system call refused.
int errorNumberOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EINVAL;
    }
}

int failedWith(DWORD error)
{
    errno = errorNumberOf(error);
    return -1;
}

// Opens a file or folder with no access to its content, only to ask what it is; never waits on anything.
HANDLE openToAsk(const std::wstring& path)
{
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string hexOf(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// The volume and file ID of an open file: 128 bits where the system has them, the older 64 otherwise.
std::string identityOf(HANDLE handle)
{
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0) {
        return "v" + std::to_string(id.VolumeSerialNumber) + ":" +
               hexOf(static_cast<const unsigned char*>(id.FileId.Identifier), sizeof id.FileId.Identifier);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) != 0) {
        const unsigned long long index =
            (static_cast<unsigned long long>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow;
        return "v" + std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(index);
    }
    return {};
}

std::string identityAt(const std::wstring& path)
{
    HANDLE handle = openToAsk(path);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

// The text with its letter case folded by the system's own rule for names.
std::wstring upperCaseOf(const std::wstring& text)
{
    if (text.empty()) {
        return text;
    }
    const int size = static_cast<int>(text.size());
    std::wstring upper(text.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), size, upper.data(), size, nullptr, nullptr,
                      0) != size) {
        return text;
    }
    return upper;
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

namespace {

// What an open handle of a name opened with FILE_FLAG_OPEN_REPARSE_POINT is: the file itself, a link, or a
// reparse point with content of its own.
enum class Reparse {
    None,
    Link,
    Content,
};

Reparse reparseOf(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0 ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return Reparse::None;
    }
    return reparsePointIsLink(tag.ReparseTag) ? Reparse::Link : Reparse::Content;
}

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

// Whether the name itself (not what it leads to) is a link by reparsePointIsLink.
bool isLinkItself(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool link = reparseOf(handle) == Reparse::Link;
    CloseHandle(handle);
    if (link) {
        return true;
    }
    // The folder's listing tells the tag too, where the file's own information leaves it out (wine, for a link of
    // the system below it): it is asked as a folder scan asks it.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && reparsePointIsLink(found.dwReserved0);
}

bool isDeviceNamespace(const std::wstring& path) { return path.starts_with(L"\\\\.\\") || path.starts_with(L"//./"); }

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
bool cloneContent(int fromFd, int toFd, CloneWay& way, std::string* reason)
{
    const long long was = _lseeki64(fromFd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fromFd, 0, SEEK_SET) != 0 || _lseeki64(toFd, 0, SEEK_SET) != 0) {
        *reason = reasonFor(errno);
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
        *reason = reasonFor(errno);
        return false;
    }
    way = CloneWay::Copied;
    return true;
}

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[32] = "00000000-000000";
    if (localtime_s(&parts, &now) == 0) {
        (void)std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    }
    return text;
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

NodeKind nodeAt(const std::string& name)
{
    if (isWindowsDeviceName(name)) {
        return NodeKind::Device;
    }
    struct _stat64 info {};
    if (_wstat64(systemName(name).c_str(), &info) != 0) {
        return NodeKind::Missing;
    }
    const auto type = info.st_mode & _S_IFMT;
    return type == _S_IFDIR ? NodeKind::Folder : type == _S_IFREG ? NodeKind::File : NodeKind::Device;
}

bool isSymbolicLink(const std::string& name) { return isLinkItself(systemName(name)); }

bool hasSecondName(const std::string& name)
{
    HANDLE handle = openToAsk(systemName(name));
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD links = linksOf(handle);
    CloseHandle(handle);
    return links > 1;
}

unsigned long nameCount(const std::string& name)
{
    if (nodeAt(name) != NodeKind::File) {
        return 0;
    }
    HANDLE handle = openToAsk(systemName(name));
    if (handle == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const DWORD links = linksOf(handle);
    CloseHandle(handle);
    return links;
}

bool removeFile(const std::string& name) { return _wunlink(systemName(name).c_str()) == 0; }

bool removeEmptyFileOpenOn(const std::string& /*name*/, int /*fd*/) { return false; }

std::string pathKey(const std::string& path)
{
    const std::wstring full = fullPathOf(systemName(path));
    std::wstring plain = full;
    if (plain.starts_with(kLongUncPrefix)) {
        plain = L"\\\\" + plain.substr(kLongUncPrefix.size());
    } else if (plain.starts_with(kLongPrefix)) {
        plain = plain.substr(kLongPrefix.size());
    }
    const std::size_t slash = plain.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash + 1 < plain.size()) {
        std::wstring folder = full.substr(0, full.size() - (plain.size() - slash));
        if (folder.ends_with(L':')) {
            folder += L'\\';
        }
        if (const std::string identity = identityAt(folder); !identity.empty()) {
            return "in " + identity + "/" + utf8Of(upperCaseOf(plain.substr(slash + 1)));
        }
    }
    return "path " + utf8Of(upperCaseOf(plain));
}

std::string existingFileIdentity(const std::string& name)
{
    const std::wstring path = systemName(name);
    if (path.empty() || isWindowsDeviceName(name) || isDeviceNamespace(path)) {
        return {};
    }
    return identityAt(path);
}

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string* reason)
{
    entries.clear();
    const std::string base = folder.empty() ? std::string(".") : folder;
    const std::wstring pattern = systemName(base + "\\*");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        *reason = reasonFor(errorNumberOf(GetLastError()));
        return false;
    }
    do {
        const std::string name = utf8Of(found.cFileName);
        if (name == "." || name == "..") {
            continue;
        }
        // The listing tells what each entry is; only a link is asked again, for what it leads to.
        const bool link =
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && reparsePointIsLink(found.dwReserved0);
        const NodeKind kind = link                                                       ? nodeAt(joined(folder, name))
                              : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NodeKind::Folder
                                                                                         : NodeKind::File;
        entries.push_back({name, kind, link, {}});
    } while (FindNextFileW(search, &found) != 0);
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        *reason = reasonFor(errorNumberOf(error));
        return false;
    }
    return true;
}

bool folderTakesNewFiles(const std::string& /*folder*/) { return true; } // Windows says so when a file is made

bool isFolderRefusal(int error, const std::string& /*folder*/) { return error == EACCES; }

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

bool enterFolder(const std::string& folder, std::string* reason)
{
    if (_wchdir(wide(folder).c_str()) == 0) {
        return true;
    }
    *reason = reasonFor(errno);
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

std::string withoutWindowsQuotes(std::string name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    return name;
}

std::string withForwardSlashes(std::string path)
{
    if (!path.starts_with("\\\\?\\")) {
        std::replace(path.begin(), path.end(), '\\', '/');
    }
    return path;
}

bool arguments(int argc, wchar_t** argv, std::vector<std::string>& args, std::string* problem)
{
    args.clear();
    for (int i = 1; i < argc; ++i) {
        const std::u16string utf16(argv[i], argv[i] + std::wcslen(argv[i]));
        std::string utf8;
        if (!utf8FromUtf16(utf16, utf8)) {
            *problem = "argument " + std::to_string(i) + " ('" + shownUtf16(utf16) +
                       "') holds an unpaired surrogate, so it is no text and can't be a name";
            return false;
        }
        args.push_back(std::move(utf8));
    }
    return true;
}

bool typedArguments(int argc, wchar_t** argv, std::vector<std::string>& args, std::string* problem)
{
    const wchar_t* line = GetCommandLineW();
    if (line == nullptr) {
        return arguments(argc, argv, args, problem);
    }
    const std::wstring_view wide(line);
    const std::vector<std::u16string> split = commandLineWords(std::u16string(wide.begin(), wide.end()));
    std::vector<std::wstring> words(split.size());
    std::transform(split.begin(), split.end(), words.begin(),
                   [](const std::u16string& word) { return std::wstring(word.begin(), word.end()); });
    std::vector<wchar_t*> typed(words.size());
    std::transform(words.begin(), words.end(), typed.begin(), [](std::wstring& word) { return word.data(); });
    return arguments(static_cast<int>(typed.size()), typed.data(), args, problem);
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

bool standardOutputIsConsole() { return channels().outIsConsole; }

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
