// The seam's names and folders: what a name leads to, links and second names, paths, a file's identity and a name's
// key, folder listings and the rules for names that hold on every system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"

namespace os {

enum class NodeKind {
    Missing,
    File,
    Folder,
    Pipe,
    Socket,
    Device, // also a name the system takes as a device whatever its folder (Windows: CON, NUL, COM1, ...)
};
// What a name leads to, links followed.
NodeKind nodeAt(const std::string& name);
bool isSymbolicLink(const std::string& name);
// True for a regular file that has another name too (a hard link); a link is not followed.
bool hasSecondName(const std::string& name);
// How many names the regular file that `name` leads to has (links followed): 1 without a hard link; 0 when it is
// no regular file or can't be asked.
unsigned long nameCount(const std::string& name);
bool removeFile(const std::string& name);
// Removes `name` when it is the file open on `fd` and that file is empty; true when it did. Where a file that
// takes another's place costs nothing more than one that takes a free name (Windows), it removes nothing.
bool removeEmptyFileOpenOn(const std::string& name, int fd);

// The absolute path of a name, the working folder before a relative one; the text a symbolic link holds.
std::string absolutePath(const std::string& name);
std::optional<std::string> readLink(const std::string& name);
// The folder part of a path, empty for a bare name; its last part; a path joined to a name with the system's
// separator.
std::string parentOf(const std::string& path);
std::string leafOf(const std::string& path);
std::string joined(const std::string& folder, const std::string& name);
bool isAbsolute(const std::string& path);
// The path with `/` between its folders, as the tool shows paths it finds: Windows' `\` become `/` (but in a
// "\\?\" path, which takes no `/`); unchanged on POSIX, where `\` is a byte of a name.
std::string withForwardSlashes(std::string path);
// The path with links, "." and ".." resolved as far as the path exists, the rest kept as written.
std::string resolvedPath(const std::string& path);
// The path of `name` from the working folder, with `/` between its folders: its folder's path resolved (links,
// "." and ".."), its last part as it is, so that a link is named as the link; empty when it lies outside the working
// folder (or is the working folder itself).
std::string pathInWorkingFolder(const std::string& name);
// True when `part` names one entry of a folder and nothing else: not empty, "." or "..", and on Windows without a
// backslash (a separator there) or a colon (a drive, or a stream of a file).
bool isPlainName(std::string_view part);
// The identity of an existing file or folder, links followed: its device and number (on Windows its volume's
// serial number and its file ID, asked of the file itself, so that every spelling of its name gives the same one),
// or empty when nothing is there or it can't be asked. A device is never opened for it.
std::string existingFileIdentity(const std::string& name);
// A resolved path that may name nothing yet, as a key: two keys are equal when the system would take the two
// paths for one name. POSIX: the path's bytes. Windows: the identity of its folder where that exists (so that a
// short name, a "\\?\" form or another spelling of the folder counts as the same), and the last name with its
// letter case folded by the system's own rule (and its trailing dots and spaces gone, as Windows drops them).
std::string pathKey(const std::string& path);

// One name in a folder: what it leads to, links followed, and whether the name itself is a link (on Windows a
// reparse point that reparsePointIsLink takes for one). `failure` is the system's reason when the entry itself
// can't be examined (a folder that can be read but not searched, a path too long for the system); then `kind`
// says nothing.
struct FolderEntry {
    std::string name;
    NodeKind kind = NodeKind::Missing;
    bool isLink = false;
    std::string failure;
};
// The names in a folder but "." and "..", in no set order; false with the system's reason when it can't be read.
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, Failure& failure);

// True when the folder (empty: the working folder) lets this process make files in it.
bool folderTakesNewFiles(const std::string& folder);
// True when a failed creation in `folder` with `error` was the folder's refusal, not a missing part or a lack of
// space.
bool isFolderRefusal(int error, const std::string& folder);

// True when the text can be a name on this system: on Windows, where names are characters, when it is UTF-8;
// on the others, whose names are bytes, always.
bool canBeName(std::string_view text);
// True when a reparse point with this tag is a link that a folder scan does not enter and a working file is not
// written through: a name surrogate (a symbolic link, a junction), or a tag of 0 or one the tool does not know
// (wine reports a link of the system below it with tag 0). Known reparse points that hold a file or folder's own
// content (cloud-synced, deduplicated, archived, compressed) are no links. The rule itself, for every system.
bool reparsePointIsLink(unsigned long tag);

// The text with ASCII capitals made small; other bytes as they are.
std::string lowerAscii(std::string text);

// True for a name the system takes as a device whatever its folder and extension (Windows: CON, PRN, AUX, NUL,
// COM1 to COM9 and LPT1 to LPT9, in any letter case, with any extension: the part before the first dot decides,
// so con.tar.ide is a device too). The rule itself, for every system.
bool isWindowsDeviceName(std::string_view name);
// The name as the system's file dialogs give it: on Windows a name in double quotes loses them ("Copy as path";
// Windows forbids the quote in names). Unchanged elsewhere.
std::string withoutWindowsQuotes(std::string name);

} // namespace os
