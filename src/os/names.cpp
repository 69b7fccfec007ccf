// What every system's seam shares: paths built on the standard library's, error texts, and the rules for names
// that hold on every system, so that each system can apply them and the tests can check them anywhere.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "os.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace os {

std::string absolutePath(const std::string& name)
{
    std::error_code error;
    const fs::path path = fs::absolute(pathOf(name), error);
    return error ? name : nameOf(path);
}

std::optional<std::string> readLink(const std::string& name)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(pathOf(name), error);
    if (error) {
        return std::nullopt;
    }
    return nameOf(target);
}

std::string parentOf(const std::string& path) { return nameOf(pathOf(path).parent_path()); }

std::string leafOf(const std::string& path) { return nameOf(pathOf(path).filename()); }

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : nameOf(pathOf(folder) / pathOf(name));
}

bool isAbsolute(const std::string& path) { return pathOf(path).is_absolute(); }

std::string resolvedPath(const std::string& path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(pathOf(path), error);
    return nameOf(error ? pathOf(path).lexically_normal() : canonical);
}

std::string pathInWorkingFolder(const std::string& name)
{
    std::error_code error;
    const fs::path work = fs::current_path(error);
    const fs::path given = pathOf(name);
    const std::string parent = parentOf(name);
    if (error || !given.has_filename()) {
        return {};
    }
    const fs::path folder = pathOf(resolvedPath(absolutePath(parent.empty() ? "." : parent)));
    const fs::path relative = (folder / given.filename()).lexically_relative(pathOf(resolvedPath(nameOf(work))));
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        return {};
    }
    return withForwardSlashes(nameOf(relative));
}

bool isPlainName(std::string_view part)
{
#ifdef _WIN32
    if (part.find_first_of("\\:") != std::string_view::npos) {
        return false;
    }
#endif
    return !part.empty() && part != "." && part != "..";
}

int lastError() { return errno; }

std::string reasonFor(int error) { return std::generic_category().message(error); }

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return text;
}

bool isOwnWindow(unsigned long consoleProcesses, bool inputIsConsole)
{
    return consoleProcesses == 1 && inputIsConsole;
}

bool reparsePointIsLink(unsigned long tag)
{
    constexpr unsigned long kNameSurrogate = 0x20000000UL;
    if ((tag & kNameSurrogate) != 0) {
        return true;
    }
    // Cloud files carry a number of their own in bits 12 to 15.
    if ((tag & 0xFFFF0FFFUL) == 0x9000001AUL) {
        return false;
    }
    constexpr unsigned long kContentOfTheirOwn[] = {
        0xC0000004UL, // HSM
        0x80000006UL, // HSM2
        0x80000007UL, // single-instance storage
        0x80000008UL, // WIM image
        0x80000009UL, // cluster shared volume
        0x8000000AUL, // DFS
        0x80000012UL, // DFS replication
        0x80000013UL, // deduplication
        0x80000015UL, // file placeholder
        0x80000017UL, // compressed by the overlay filter
        0x80000018UL, // container isolation
        0x90001018UL, // container isolation
        0x9000001CUL, // projected file system
        0x8000001EUL, // storage sync
        0x80000021UL, // cloud placeholder
    };
    return std::find(std::begin(kContentOfTheirOwn), std::end(kContentOfTheirOwn), tag) == std::end(kContentOfTheirOwn);
}

bool isWindowsDeviceName(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\:");
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    const std::string stem = lowerAscii(std::string(base));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

} // namespace os
