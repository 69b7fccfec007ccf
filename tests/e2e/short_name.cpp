// A helper of the end-to-end tests, built for Windows: prints the short (8.3) name Windows gives the file named by
// its argument, or nothing when the volume gives it none.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        return 2;
    }
    std::wstring full(32768, L'\0');
    const DWORD size = GetShortPathNameW(argv[1], full.data(), static_cast<DWORD>(full.size()));
    if (size == 0 || size >= full.size()) {
        return 1;
    }
    full.resize(size);
    const std::size_t slash = full.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? full : full.substr(slash + 1);
    std::string utf8(name.size() * 3 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()), utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, nullptr);
    std::fwrite(utf8.data(), 1, static_cast<std::size_t>(bytes), stdout);
    return 0;
}
