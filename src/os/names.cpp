// What every system's seam shares: paths built on the standard library's, error texts, and the rules for names
// that hold on every system, so that each system can apply them and the tests can check them anywhere.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "os/os.h"
#include "os/paths.h"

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

bool sameExistingFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(pathOf(a), pathOf(b), error) && !error;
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
