// Which names an answer may give for the input or the processed file.
// The tool's own files are recognised in any spelling of their path and through symbolic links.
#include "run/answer_checks.h"

#include "os/os.h"
#include "run/opened_file.h"
#include "run/working_files.h"

namespace {

// Follows the chain of symbolic links a name starts, by hand, so that a link to a file that does not exist yet
// is followed too; calls `visit` with each link on the way. Returns where the chain ends, as an absolute path.
template <typename Visit> std::string followLinks(const std::string& name, Visit visit)
{
    std::string path = os::absolutePath(name);
    for (int hops = 0; hops < 40 && os::isSymbolicLink(path); ++hops) {
        if (!visit(path)) {
            break;
        }
        const std::optional<std::string> target = os::readLink(path);
        if (!target) {
            break;
        }
        path = os::isAbsolute(*target) ? *target : os::joined(os::parentOf(path), *target);
    }
    return path;
}

const char* kindOfNonFile(const std::string& name)
{
    switch (os::nodeAt(name)) {
    case os::NodeKind::Missing:
    case os::NodeKind::File:
        return nullptr;
    case os::NodeKind::Folder:
        return "a folder";
    case os::NodeKind::Pipe:
        return "a pipe";
    case os::NodeKind::Socket:
        return "a socket";
    case os::NodeKind::Device:
        return "a device";
    }
    return nullptr;
}

} // namespace

std::string destinationOf(const std::string& name)
{
    return os::resolvedPath(followLinks(name, [](const std::string&) { return true; }));
}

bool hasNoPlantedLink(const std::string& name, os::Failure& failure)
{
    os::Place place;
    os::Failure found;
    if (os::findPlace(name, true, place, found) == os::Found::LinkOfAnotherUser) {
        failure = os::Failure::refusal(name + " is " + kLinkOfAnotherUser);
        return false;
    }
    return true;
}

std::string fileIdentity(const std::string& name)
{
    const std::string identity = os::existingFileIdentity(name);
    return identity.empty() ? "path " + os::pathKey(destinationOf(name)) : "file " + identity;
}

bool namesTheSameFile(const std::string& a, const std::string& b)
{
    // A file that exists is never the same as a name that leads nowhere: only when neither exists are the names'
    // destinations, the costly part, worked out.
    const std::string existingA = os::existingFileIdentity(a);
    const std::string existingB = os::existingFileIdentity(b);
    if (!existingA.empty() || !existingB.empty()) {
        return existingA == existingB;
    }
    return os::pathKey(destinationOf(a)) == os::pathKey(destinationOf(b));
}

bool acceptsName(const std::string& name, os::Failure& failure)
{
    std::string refusal;
    if (!os::canBeName(name)) {
        refusal = name + " is not UTF-8, which a name must be on this system";
    } else if (namesTheSameFile(name, kLogName)) {
        refusal = name + " is the tool's own log " + kLogName;
    } else if (namesTheSameFile(name, kIntermediateName)) {
        refusal = name + " is the tool's own intermediate file " + kIntermediateName;
    } else if (const char* kind = kindOfNonFile(name)) {
        refusal = name + " is " + kind + ", not a file";
    }
    failure = os::Failure::refusal(std::move(refusal));
    return !failure.happened();
}
