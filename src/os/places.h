// The seam's places: where a name leads, found once with every symbolic link on the way read on a descriptor, and
// the calls that open, make, rename and remove names there without resolving the name again.
#pragma once

#include <memory>
#include <string>

#include "files.h"

namespace os {

// A folder held for the calls on names in it: on POSIX its descriptor, kept open (past a few hundred, closed and
// opened again hop by hop when it is needed, and then only when it is still the same folder); on Windows its path.
struct HeldFolder;

// A name in a held folder. `path` is how the tool names it: the name it was found from when no link was followed,
// else the path the links lead to; the clean-up at a signal removes a file of the run's own by it.
struct Place {
    std::shared_ptr<HeldFolder> folder;
    std::string name;
    std::string path;

    bool found() const { return folder != nullptr; }
};

enum class Found {
    Yes,
    LinkOfAnotherUser, // a link on the way lies in a shared folder and is another user's: see findPlace
    Failed,            // a folder on the way can't be opened, or the links go on too long: see the reason
};

// Finds where `name` leads. POSIX: each part of the name is opened without following it, relative to the folder
// before it; a symbolic link is read on its own descriptor and its target taken from the link's folder (from the
// root when it is absolute), link after link; a last part that does not exist yet ends the search too. With
// `refuseLinksOfOthers`, a link that lies in a shared folder (sticky and writable by all) and belongs neither to the
// user running the tool nor to the folder's owner ends it as LinkOfAnotherUser. Windows, which has no such shared
// folders: a link at the end of the name is followed by name.
Found findPlace(const std::string& name, bool refuseLinksOfOthers, Place& place, Failure& failure);
// The name `name` in the folder of `place`.
Place besideIt(const Place& place, const std::string& name);

// As openFile, on the name in its folder; a link found there now is not followed (linkRefusedError()).
int openAt(const Place& place, OpenFor how, OpenOptions options);
// As createExclusive, in the place's folder.
int createExclusiveAt(const Place& place);
// Renames `from` over `to`, both in one folder, in one step; false with the system's reason.
bool renameAt(const Place& from, const Place& to, Failure& failure);
// As makeHardLink, in the places' folders.
bool hardLinkAt(const Place& existing, const Place& newName);
bool removeAt(const Place& place);
// A new folder at the place, for this user alone to write in; false with lastError() (EEXIST when the name is taken).
bool makeFolderAt(const Place& place);
// Removes the empty folder at the place; false with lastError().
bool removeFolderAt(const Place& place);
// The folder that holds the place made durable: its names, as renamed, made or removed so far, survive a power cut.
// True where the system keeps no such thing to flush (Windows, whose file system journals its names).
bool syncFolderOf(const Place& place);
// As removeEmptyFileOpenOn, in the place's folder.
bool removeEmptyFileAt(const Place& place, int fd);

} // namespace os
