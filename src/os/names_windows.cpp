// The Windows seam's names and folders: what a name leads to, links and second names, a file's identity and a
// name's key by the system's letter case, folder listings, and Windows' rules for names.
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "files.h"
#include "names.h"
#include "paths.h"
#include "system_windows.h"
#include "unicode.h"

namespace fs = std::filesystem;

namespace os {

namespace {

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
        std::string identity = "v";
        identity += std::to_string(id.VolumeSerialNumber);
        identity += ':';
        identity += hexOf(static_cast<const unsigned char*>(id.FileId.Identifier), sizeof id.FileId.Identifier);
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) != 0) {
        const unsigned long long index =
            (static_cast<unsigned long long>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow;
        std::string identity = "v";
        identity += std::to_string(info.dwVolumeSerialNumber);
        identity += ':';
        identity += std::to_string(index);
        return identity;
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

std::filesystem::path pathOf(const std::string& name) { return fs::path(wide(name)); }

std::string nameOf(const std::filesystem::path& path) { return utf8Of(path.native()); }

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

bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, Failure& failure)
{
    entries.clear();
    const std::string base = folder.empty() ? std::string(".") : folder;
    const std::wstring pattern = systemName(base + "\\*");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        failure = Failure::ofSystem("list", folder, errorNumberOf(GetLastError()));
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
        failure = Failure::ofSystem("list", folder, errorNumberOf(error));
        return false;
    }
    return true;
}

bool folderTakesNewFiles(const std::string& /*folder*/) { return true; } // Windows says so when a file is made

bool isFolderRefusal(int error, const std::string& /*folder*/) { return error == EACCES; }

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

bool canBeName(std::string_view text) { return isUtf8(text); }

} // namespace os
