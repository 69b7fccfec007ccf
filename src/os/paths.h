// Inside the seam only: the standard library's paths built from the tool's names and turned back into them, in
// each system's encoding of names (bytes on POSIX, UTF-8 for Windows' UTF-16).
#pragma once

#include <filesystem>
#include <string>

namespace os {

std::filesystem::path pathOf(const std::string& name);
std::string nameOf(const std::filesystem::path& path);

} // namespace os
