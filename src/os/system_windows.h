// Inside the Windows seam only: what its units share. Names in UTF-16 for the system's wide calls (long ones with
// the prefix that lifts the old limit), the C library's error numbers for the system's, and what a handle is.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

namespace os {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The C library's stat says one link on Windows whatever the file has; the file's own information tells.
DWORD linksOf(HANDLE handle);
// The UTF-16 of a name, for the system's wide calls; empty (a name no call finds) when the name is not UTF-8.
std::wstring wide(const std::string& name);
// The UTF-8 of a name the system gives.
std::string utf8Of(const std::wstring& utf16);
// The absolute form of a path, as the system makes it; the path itself when the system can't.
std::wstring fullPathOf(const std::wstring& path);
// The name for a system call: as it is, or, when it is too long for the system's old limit, absolute with the
// "\\?\" prefix, which lifts the limit (and with it the system's tidying of the name, done here first).
std::wstring systemName(const std::string& name);
// The C library's error number for what a system call refused.
int errorNumberOf(DWORD error);
// Sets errno for what a system call refused; -1.
int failedWith(DWORD error);

// What an open handle of a name opened with FILE_FLAG_OPEN_REPARSE_POINT is: the file itself, a link, or a
// reparse point with content of its own.
enum class Reparse {
    None,
    Link,
    Content,
};
Reparse reparseOf(HANDLE handle);

} // namespace os
