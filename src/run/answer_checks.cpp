// Which names an answer may give for the input or the processed file.
// The tool's own files are recognised in any spelling of their path and through symbolic links.
#include "run/answer_checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "run/run_state.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

char lowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return lowerAscii(ch); });
    return text;
}

// The absolute path a name leads to: symbolic links are followed, also to a file that does not exist yet.
fs::path destinationOf(const fs::path& name)
{
    std::error_code error;
    fs::path path = fs::absolute(name, error);
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

bool samePath(const fs::path& a, const fs::path& b)
{
#ifdef _WIN32
    return lowerAscii(a.generic_string()) == lowerAscii(b.generic_string());
#else
    return a == b;
#endif
}

const char* kindOfNonFile(const std::string& name)
{
#ifdef _WIN32
    if (isWindowsDeviceName(name)) {
        return "a device";
    }
    struct _stat64 info {};
    if (_stat64(name.c_str(), &info) != 0) {
        return nullptr;
    }
    const auto type = info.st_mode & _S_IFMT;
    return type == _S_IFDIR ? "a folder" : type == _S_IFREG ? nullptr : "a device";
#else
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        return "a folder";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(info.st_mode)) {
        return "a socket";
    }
    return S_ISREG(info.st_mode) ? nullptr : "a device";
#endif
}

} // namespace

std::string plantedLinkRefusal(const std::string& name)
{
#ifdef _WIN32
    (void)name;
    return {}; // Windows has no such shared folders
#else
    std::error_code error;
    fs::path path = fs::absolute(name, error);
    for (int hops = 0; hops < 40 && !error; ++hops) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            break;
        }
        struct stat folder {};
        const bool shared = ::stat(path.parent_path().c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
                            (folder.st_mode & S_IWOTH) != 0;
        if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
            return name + " is a symbolic link that another user made in a shared folder, which the tool does not "
                          "follow";
        }
        const fs::path target = fs::read_symlink(path, error);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {};
#endif
}

std::string fileIdentity(const std::string& name)
{
#ifndef _WIN32
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    return "path " + destinationOf(name).string();
#else
    return "path " + lowerAscii(destinationOf(name).generic_string());
#endif
}

bool namesTheSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error) && !error) {
        return true;
    }
    return samePath(destinationOf(a), destinationOf(b));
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

std::string refusalOf(const std::string& name)
{
    if (namesTheSameFile(name, kLogName)) {
        return name + " is the tool's own log " + kLogName;
    }
    if (namesTheSameFile(name, kIntermediateName)) {
        return name + " is the tool's own intermediate file " + kIntermediateName;
    }
    if (const char* kind = kindOfNonFile(name)) {
        return name + " is " + kind + ", not a file";
    }
    return {};
}
