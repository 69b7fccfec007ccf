// Which build of the tool the end-to-end tests run, and the processed file it writes, for the scenario table,
// which needs no more of the live helpers (live_tool.h, which brings GoogleTest with it).
#pragma once

#include <string>
#include <string_view>

namespace live {

// True when the tool under test is the Windows build (IDE_KVOREN_WINDOWS is set).
bool windowsBuild();

// The processed file the tool writes for `input` around its renumbered lines.
std::string processedText(std::string_view input, std::string_view lines);

} // namespace live
