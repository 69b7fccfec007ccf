// Windows has no shared folders where another user's link could wait: a place is the path a link at the end of the
// name leads to, and every call on it is made by that path.
#include <algorithm>

#include <direct.h>

#include "names.h"
#include "paths.h"
#include "places.h"

namespace os {

// Nothing to hold: every call goes by the path.
struct HeldFolder {};

Found findPlace(const std::string& name, bool /*refuseLinksOfOthers*/, Place& place, Failure& /*failure*/)
{
    const std::string target = isSymbolicLink(name) ? resolvedPath(absolutePath(name)) : name;
    const std::size_t slash = target.find_last_of("/\\");
    place = {std::make_shared<HeldFolder>(), slash == std::string::npos ? target : target.substr(slash + 1), target};
    return Found::Yes;
}

Place besideIt(const Place& place, const std::string& name)
{
    return {place.folder, name, joined(parentOf(place.path), name)};
}

int openAt(const Place& place, OpenFor how, OpenOptions options) { return openFile(place.path, how, options); }

int createExclusiveAt(const Place& place) { return createExclusive(place.path); }

bool renameAt(const Place& from, const Place& to, Failure& failure) { return renameOver(from.path, to.path, failure); }

bool hardLinkAt(const Place& existing, const Place& newName) { return makeHardLink(existing.path, newName.path); }

bool removeAt(const Place& place) { return removeFile(place.path); }

bool makeFolderAt(const Place& place) { return _wmkdir(pathOf(place.path).c_str()) == 0; }

bool removeFolderAt(const Place& place) { return _wrmdir(pathOf(place.path).c_str()) == 0; }

bool syncFolderOf(const Place& /*place*/) { return true; }

bool removeEmptyFileAt(const Place& place, int fd) { return removeEmptyFileOpenOn(place.path, fd); }

} // namespace os
