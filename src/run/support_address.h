// The maker's support e-mail address, shown in the welcome banner and in the log banner.
// It is set when the tool is built (CMake cache variable SUPPORT_ADDRESS).
#pragma once

#include <string_view>

#ifndef IDE_SUPPORT_ADDRESS
#error "IDE_SUPPORT_ADDRESS must be defined by the build"
#endif

inline constexpr std::string_view supportAddress = IDE_SUPPORT_ADDRESS;
