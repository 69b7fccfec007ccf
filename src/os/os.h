// The one seam between the tool and the operating system: files by descriptor, names and folders, the lock of a
// working folder, the console's channels, fatal signals and the program's arguments. posix.cpp and windows.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The line end of the system's text files.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// The system's error number of the last call that failed, and its text ("No space left on device").
int lastError();
std::string reasonFor(int error);

// ---- Files by descriptor. Each call returns -1 or false on failure, with lastError() set.

enum class OpenFor {
    Update,        // an existing file, read and written at its first byte; nothing is cut
    Reading,       // an existing file, only read
    New,           // a new file only, read and written; one that is there is not opened (EEXIST)
    WritingAsItIs, // an existing file, written at its first byte; nothing is cut
};

struct OpenOptions {
    bool followLinks = true; // false: a symbolic link as the last part of the name is refused
    bool mayWait = false;    // false: a pipe without writer or a device never makes the open wait
};

int openFile(const std::string& name, OpenFor how, OpenOptions options);
long long readSome(int fd, char* data, std::size_t size);
long long writeSome(int fd, const char* data, std::size_t size);
long long seekToEnd(int fd);
bool seekTo(int fd, long long pos);
bool cutAt(int fd, long long size);
bool closeFile(int fd);

struct FileKind {
    bool regular = false;
    bool oneName = false; // no second name (hard link)
};
FileKind kindOf(int fd);

// A file a stream reads and writes: one of the system's, on its descriptor, or memory (for tests). Each call
// returns -1 or false on failure, with lastError() set.
class File {
public:
    virtual ~File() = default;
    virtual long long readSome(char* data, std::size_t size) = 0;
    virtual long long writeSome(const char* data, std::size_t size) = 0;
    virtual long long seekToEnd() = 0;
    virtual bool seekTo(long long pos) = 0;
    virtual bool cutAt(long long size) = 0;
    virtual bool close() = 0;
    // The system's descriptor, or -1 for memory.
    virtual int descriptor() const = 0;
    // The line end of text written there: the system's, or "\n" in memory.
    virtual std::string_view lineEnd() const = 0;
};

// The system's file open on `fd`, which it then owns.
std::unique_ptr<File> systemFile(int fd);

// A file in memory: reads deliver `content`; writes go to `*written` at the file's position, which the caller
// owns and which outlives the file.
std::unique_ptr<File> memoryFile(std::string content, std::string* written);

// The error number of an open that refused a symbolic link (followLinks false), or 0 where none exists.
int linkRefusedError();

// ---- Names and folders.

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
bool removeFile(const std::string& name);
// Removes `name` when it is the file open on `fd` and that file is empty; true when it did. Where a file that
// takes another's place costs nothing more than one that takes a free name (Windows), it removes nothing.
bool removeEmptyFileOpenOn(const std::string& name, int fd);

// The absolute path of a name, the working folder before a relative one; the text a symbolic link holds.
std::string absolutePath(const std::string& name);
std::optional<std::string> readLink(const std::string& name);
// The folder part of a path, empty for a bare name; a path joined to a name with the system's separator.
std::string parentOf(const std::string& path);
std::string joined(const std::string& folder, const std::string& name);
bool isAbsolute(const std::string& path);
// The path with `/` between its folders, as the tool shows paths it finds: Windows' `\` become `/` (but in a
// "\\?\" path, which takes no `/`); unchanged on POSIX, where `\` is a byte of a name.
std::string withForwardSlashes(std::string path);
// The path with links, "." and ".." resolved as far as the path exists, the rest kept as written.
std::string resolvedPath(const std::string& path);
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
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason);

// True when the symbolic link `link` lies in a shared folder (sticky and writable by all) and belongs neither
// to the user running the tool nor to the folder's owner. Never on Windows.
bool isLinkOfAnotherUserInASharedFolder(const std::string& link);
// True when the folder (empty: the working folder) lets this process make files in it.
bool folderTakesNewFiles(const std::string& folder);
// True when a failed creation in `folder` with `error` was the folder's refusal, not a missing part or a lack of
// space.
bool isFolderRefusal(int error, const std::string& folder);

// ---- Replacing files.

// Creates a new file at `path` for writing only, never opening one that is there; -1 with lastError() else.
int createExclusive(const std::string& path);
// Gives the file open on `fd` the owner and group where the system allows it, else the group, and the permission
// bits without setuid, setgid and sticky, of the file open on `fileFd`. Returns the warning to say when the group
// could not be kept (naming `name`); empty otherwise.
std::string keepOwnerAndMode(int fd, int fileFd, const std::string& name);
// Renames `from` over `to` in one step; false with the system's reason.
bool renameOver(const std::string& from, const std::string& to, std::string* reason);

// ---- One run per folder.

enum class Lock {
    Held,        // this run has the folder
    Busy,        // another run has it
    Unavailable, // the system keeps no lock here; the run goes on without one
};
// Locks the working folder itself, where the system can (Linux); held until the process ends.
Lock lockWorkingFolder();
// Locks the folder through its log `logName`, where the folder can't be locked itself (Windows); the log can then
// be neither deleted nor renamed until the process ends.
Lock lockThroughLog(const std::string& logName);
// Lets go of the lock that lockWorkingFolder or lockThroughLog took, before the process ends.
void releaseFolderLock();

// Makes `folder` the working folder; false with the system's reason when it can't be entered.
bool enterFolder(const std::string& folder, std::string& reason);

// ---- The console's channels.

enum class Channel {
    Output,
    Error
};
// Writes to standard output or error: where the channel is a file or a pipe, its bytes as they are (standard
// output buffered until flushStandard); on a Windows console at once, as characters (utf16ForConsole).
void writeStandard(Channel channel, std::string_view text);
// Sends on what the channel holds; false when anything written to it could not be written.
bool flushStandard(Channel channel);
// The next byte of standard input, or -1 at its end; peekInput leaves it to be read. A Windows console's
// characters arrive as UTF-8 (ConsoleInput).
int readInput();
int peekInput();

// True when the console is a window of the tool's own, which closes the moment the tool ends: Windows made it for
// the tool alone (a double-click on the .exe, a file dropped on it), and standard input reads it. Never on POSIX.
// Test hook: the Windows seam takes the answer from IDE_KVOREN_OWN_WINDOW when that is set ("1": yes, any other
// text: no), as a test that drives the tool over pipes can't give it a console of its own.
bool consoleIsOwnWindow();
// The rule itself, for every system: the number of processes attached to the console (0 when there is none) and
// whether standard input is that console.
bool isOwnWindow(unsigned long consoleProcesses, bool inputIsConsole);

// True when the text can be a name on this system: on Windows, where names are characters, when it is UTF-8;
// on the others, whose names are bytes, always.
bool canBeName(std::string_view text);

// ---- The process.

// Opens the null device on standard input, output or error where they are closed, so that no file opened later
// takes their place.
void openClosedStandardChannels();
// From now on standard output passes its bytes as they are: Windows no longer turns "\n" into "\r\n", for
// output whose line ends are set (CSV). Nothing changes elsewhere.
void writeStandardOutputAsItIs();
// Interrupts, hang-ups, broken pipes and quits call `cleanup` (which must be safe in a signal handler), then end
// the process as they would have; signals that are ignored stay ignored. A file-size limit is ignored, so that a
// write beyond it fails like any other.
void onFatalSignals(void (*cleanup)());
// Removes a file from a signal handler: no allocation.
void removeFileNow(const char* path);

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

// The program's arguments as the system's entry gave them, without its own name: the bytes of each, or on
// Windows each one's UTF-16 as UTF-8. False, with `problem` saying which one, when one can't be a name (an
// unpaired surrogate).
#ifdef _WIN32
bool arguments(int argc, wchar_t** argv, std::vector<std::string>& args, std::string& problem);
#else
bool arguments(int argc, char** argv, std::vector<std::string>& args, std::string& problem);
#endif

} // namespace os
