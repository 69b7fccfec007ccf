// The new content of a file, written to a temporary file beside it that takes the file's place in one step.
// A run killed at any moment leaves the file as it was or whole; the temporary file it leaves is reused.
#pragma once

#include <string>

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file beside the file `name`, which is open on `fileFd` (a symbolic link is followed to
    // the file it names, so the link stays a link), with that file's permission bits. False when it can't be made.
    bool begin(const std::string& name, int fileFd);
    // The temporary file's descriptor, for the new content.
    int descriptor() const { return fd_; }
    // Closes the temporary file and renames it over the file. On failure the file is unchanged, the temporary
    // file is gone and `verb` ("write" or "replace") and `reason` say what the system refused.
    bool commit(const char*& verb, std::string& reason);
    // Closes and removes the temporary file; the file stays as it was.
    void abandon();

    // The name of the temporary file for the file at `path`: beside it, recognisable as the tool's.
    static std::string temporaryNameFor(const std::string& path);

private:
    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    int cleanupSlot_ = -1;
};
