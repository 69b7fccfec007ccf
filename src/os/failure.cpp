// The failure value's text and its named constructors.
// The reason of a system's failure is the system's own text for its error number.
#include "failure.h"

#include <utility>

#include "files.h"

namespace os {

std::string Failure::text() const
{
    if (!happened()) {
        return {};
    }
    return verb.empty() ? reason : verb + " " + file + ": " + reason;
}

Failure Failure::ofSystem(std::string verb, std::string file, int error)
{
    return because(std::move(verb), std::move(file), reasonFor(error), error);
}

Failure Failure::because(std::string verb, std::string file, std::string reason, int error)
{
    return {std::move(verb), std::move(file), std::move(reason), error};
}

Failure Failure::refusal(std::string text) { return because({}, {}, std::move(text)); }

} // namespace os
