// What the units of the Windows seam share: names turned into the system's UTF-16 and its long form, the C
// library's error numbers for the system's, and what a handle's reparse point is.
#include "system_windows.h"

#include <cerrno>

#include "names.h"
#include "unicode.h"

namespace os {

// One when the query fails, the same figure stat would give.
DWORD linksOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) != 0 ? info.nNumberOfLinks : 1;
}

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
    // A first call with no buffer gives the size needed, terminator included.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A success gives the length without the terminator, so a length at or above size means the
    // answer grew between the calls; the path then comes back as given.
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return full;
}

std::wstring systemName(const std::string& name)
{
    std::wstring path = wide(name);
    constexpr std::size_t kOldLimit = 240; // MAX_PATH, less room for a folder's own entries
    if (path.size() < kOldLimit || path.starts_with(kLongPrefix) || path.starts_with(L"\\\\.\\")) {
        return path;
    }
    const std::wstring full = fullPathOf(path);
    // A network path \\server\share becomes \\?\UNC\server\share: its two leading backslashes give
    // way to the UNC prefix.
    if (full.starts_with(L"\\\\")) {
        return std::wstring(kLongUncPrefix) + full.substr(2);
    }
    return std::wstring(kLongPrefix) + full;
}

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
        // Any error not listed maps to EINVAL.
        return EINVAL;
    }
}

int failedWith(DWORD error)
{
    // Returns -1 so a caller can fail like a C library call: errno set, -1 back.
    errno = errorNumberOf(error);
    return -1;
}

std::string utf8Of(const std::wstring& utf16)
{
    std::string utf8;
    (void)utf8FromUtf16(std::u16string(utf16.begin(), utf16.end()), utf8);
    return utf8;
}

Reparse reparseOf(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // A failed query counts as no reparse point; reparsePointIsLink sorts the tag into a link or a
    // point with content of its own.
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0 ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return Reparse::None;
    }
    return reparsePointIsLink(tag.ReparseTag) ? Reparse::Link : Reparse::Content;
}

} // namespace os
