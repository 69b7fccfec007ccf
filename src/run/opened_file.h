// The opening rule the tool's line reader and line writer share: which files a stream agrees to open, how it opens
// a name, and the first thing the system refused, kept as the stream's failure. Memory stands in for a file below it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "os/failure.h"
#include "os/os.h"

// What a symbolic link is that the tool does not follow to write through it.
inline constexpr const char* kLinkOfAnotherUser =
    "a symbolic link that another user made in a shared folder, which the tool does not follow";

// Which files a stream agrees to open. A file that breaks the rule is closed again at once, unread and unwritten.
enum class OpenRule {
    AnyFile,     // devices too (used by measurements that write to the null device)
    RegularFile, // no folder, device, pipe or socket; opening never waits
    WorkingFile, // a regular file with one name, reached without following a symbolic link
};

// A stream's file and its state: open or not, failed or not, and why. LineReader and LineWriter are made of it; a
// caller that only checks or opens a stream takes it as an OpenedFile.
class OpenedFile {
public:
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    // Opens an existing file for reading and writing at its first byte; truncates nothing.
    bool openForUpdate(const std::string& name) { return openFile(name, Access::Update); }
    // Opens the file `other` is open on, where its name led when `other` was opened, as openForUpdate does.
    bool openForUpdateAt(const OpenedFile& other)
    {
        return openFile(other.failure_.file, Access::Update, &other.place_);
    }
    // Opens a file for writing, creating it when missing; an existing file keeps its bytes until written. A file
    // it creates can be read too, so that a reader whose file went missing finds a new, empty one.
    bool openWithCreate(const std::string& name) { return openFile(name, Access::Create); }
    // Closes without finishing: a writer's new content waiting to replace its file is dropped, and the file stays
    // as it was.
    virtual void abandon() = 0;

    bool isOpen() const { return open_; }
    bool failed() const { return failed_; }
    // True when the last open made the file.
    bool created() const { return created_; }
    // What the system refused: its text "write NAME: reason" (or read, open, replace), its reason alone; nothing
    // happened when nothing was refused. A stream only marked failed (the end of its data, a closed stream) has none.
    const os::Failure& failure() const { return failure_; }

    void setOpenRule(OpenRule rule) { openRule_ = rule; }
    // From now on a file opened for writing is not reached through a symbolic link that another user made in a
    // shared folder (sticky and writable by all): the open fails, naming it.
    void refuseLinksOfOthers() { refusesLinksOfOthers_ = true; }
    // The path of the file the stream was opened on: the name it was opened with, or, when that is a symbolic link
    // the stream followed, the path the link leads to.
    const std::string& placePath() const { return place_.found() ? place_.path : failure_.file; }
    // The line end of the file: "\r\n" or "\n" for a file, as the platform has it; "\n" in memory.
    std::string_view lineEnd() const { return lineEnd_; }

protected:
    enum class Access {
        Reading, // an existing file, read only
        Update,  // an existing file, read and written
        Create,  // made when missing, read and written
    };

    OpenedFile() = default;
    virtual ~OpenedFile() = default;

    // Opens `name` under the open rule and, when that works, calls onOpened(); a stream that is open already is
    // only marked failed. False, with the failure kept, when the system or the rule refuses the file.
    // A stream that may write (Update, Create) under the RegularFile rule finds where the name leads once, every
    // link on the way read on a descriptor (at `place`, when given, instead), and opens the file there.
    bool openFile(const std::string& name, Access access, const os::Place* place = nullptr);
    // Takes `file` as the stream's file, open and not failed, with its line end.
    void startOn(std::unique_ptr<os::File> file);
    // Takes a file in memory as the stream's file: no name, nothing made, no failure kept.
    void startInMemory(std::unique_ptr<os::File> file)
    {
        failure_ = {};
        created_ = false;
        startOn(std::move(file));
    }
    // Marks the stream failed with the system's reason for the operation `verb` ("read", "write", ...); the first
    // reason is the one kept.
    void fail(const char* verb, const std::string& reason);
    // Marks the stream failed without a reason.
    void markFailed()
    {
        failed_ = true;
        onFailed();
    }
    // What a stream does when openFile has opened its file, and when it is marked failed.
    virtual void onOpened() = 0;
    virtual void onFailed() {}

    std::unique_ptr<os::File> file_;
    bool open_ = false;
    bool failed_ = false;
    bool created_ = false;
    OpenRule openRule_ = OpenRule::RegularFile;
    bool refusesLinksOfOthers_ = false;
    os::Place place_;     // where the name led, for a stream opened at a place; else nothing
    os::Failure failure_; // its file is the name the stream was opened with
    std::string_view lineEnd_ = "\n";
};

// Deletes a file by name; true when it is gone.
bool deleteFile(const std::string& name);
