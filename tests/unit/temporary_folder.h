// A folder of a unit test's own, under a name no other test run can guess or clear: the tests that work on real
// files make one each and remove it when they end.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace unit {

// Makes a new folder in the system's temporary folder whose name starts with `prefix`; empty when it can't.
inline std::filesystem::path newTemporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
#ifdef _WIN32
    if (_mktemp_s(pattern.data(), pattern.size() + 1) != 0 || !std::filesystem::create_directory(pattern)) {
        return {};
    }
#else
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
#endif
    return pattern;
}

} // namespace unit
