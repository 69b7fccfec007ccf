// The seam's files: descriptors and the calls on them, the File a stream reads and writes, the replacement of a
// file by new content beside it, and the system's error numbers. The thin calls on descriptors mirror the system's
// own convention, -1 or false with lastError() set, which the streams turn into a Failure at once; the calls that do
// more (a copy, a rename) hand back a Failure they are given, as every other call of the tool that can fail does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "failure.h"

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
// Writes all of `bytes` at `pos` of the file open on `fd` (not one opened to append), whatever its position, and
// leaves its position where it was.
bool writeAt(int fd, long long pos, std::string_view bytes);
// The file's content, as written so far, made durable: on the disk, not only in the system's memory. Windows needs
// a descriptor open for writing.
bool syncFile(int fd);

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
// owns and which outlives the file (null for a file that is only read).
std::unique_ptr<File> memoryFile(std::string content, std::string* written);

// The error number of an open that refused a symbolic link (followLinks false), or 0 where none exists.
int linkRefusedError();

// ---- Copying files.

// How cloneContent gave one file the content of another.
enum class CloneWay {
    SharedBlocks, // the file system shares the source's blocks with the destination, each copied on a write
    Copied,       // the bytes were read and written
};

// Gives the file open on `toFd` (new and empty, open for writing) the content of the file open on `fromFd` (open
// for reading), from its first byte to its end: its blocks shared where the file system can (Linux: a clone, on
// btrfs, XFS and the like), a copy else (Windows: always). Neither file's position moves; the destination's stays at
// 0. Sets `way`; false with the system's reason, and the destination then holds a part of the content or none.
bool cloneContent(int fromFd, int toFd, CloneWay& way, Failure& failure);

// ---- Replacing files.

// Creates a new file at `path` for writing only, never opening one that is there; -1 with lastError() else.
int createExclusive(const std::string& path);
// Gives the existing file `existing` the second name `newName` (a hard link), never replacing a file that is there;
// false with lastError() set (EEXIST when the name is taken; another error where the system or the file system
// makes no hard links).
bool makeHardLink(const std::string& existing, const std::string& newName);
// Gives the file open on `fd` the owner and group where the system allows it, else the group, and the permission
// bits without setuid, setgid and sticky, of the file open on `fileFd`. Sets `warning` to what to say when the group
// could not be kept (naming `name`), and leaves it as it is otherwise.
void keepOwnerAndMode(int fd, int fileFd, const std::string& name, std::string* warning);
// Renames `from` over `to` in one step; false with the system's reason.
bool renameOver(const std::string& from, const std::string& to, Failure& failure);

} // namespace os
