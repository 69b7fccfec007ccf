// Rules for names that hold on every system the tool runs on, so that each system's seam can apply them and the
// tests can check them anywhere.
#include <string>

#include "os/os.h"

namespace os {

bool isWindowsDeviceName(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\:");
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    std::string stem(base);
    for (char& ch : stem) {
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

} // namespace os
