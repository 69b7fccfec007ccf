// The seam's clock, the same on every system: the local time from the C library, read by the call each system
// has that keeps no state between threads.
#include <ctime>
#include <string>

#include "process.h"

namespace os {

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    const bool known = localtime_s(&parts, &now) == 0;
#else
    const bool known = localtime_r(&now, &parts) != nullptr;
#endif
    char text[32] = "00000000-000000";
    if (known) {
        (void)std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    }
    return text;
}

} // namespace os
