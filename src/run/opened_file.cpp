// Files are opened in binary mode, so that positions are exact; the kind of a file is checked on the descriptor
// that was opened, so that no other file can take the name between the check and the open.
#include "run/opened_file.h"

#include <cerrno>

namespace {

os::OpenOptions optionsFor(OpenRule rule)
{
    return {.followLinks = rule != OpenRule::WorkingFile, .mayWait = rule == OpenRule::AnyFile};
}

} // namespace

bool OpenedFile::openFile(const std::string& name, Access access)
{
    if (open_) {
        markFailed();
        return false;
    }
    failure_ = {};
    failure_.file = name;
    created_ = false;
    const os::OpenOptions options = optionsFor(openRule_);
    int fd = -1;
    if (access == Access::Create) {
        // A new file is made only where nothing is, open for reading and writing; a file that is there is
        // opened as it is, so that its bytes stay until new ones are written.
        fd = os::openFile(name, os::OpenFor::New, options);
        created_ = fd >= 0;
        if (fd < 0 && os::lastError() == EEXIST) {
            fd = os::openFile(name, os::OpenFor::WritingAsItIs, options);
        }
    } else {
        fd = os::openFile(name, access == Access::Reading ? os::OpenFor::Reading : os::OpenFor::Update, options);
    }
    if (fd < 0) {
        const int error = os::lastError();
        const bool link = error != 0 && error == os::linkRefusedError() && openRule_ == OpenRule::WorkingFile;
        fail("open", link ? "it is a symbolic link, which the tool does not follow" : os::reasonFor(error));
        return false;
    }
    if (openRule_ != OpenRule::AnyFile) {
        const os::FileKind kind = os::kindOf(fd);
        const char* refusal = !kind.regular ? "it is not a regular file"
                              : openRule_ == OpenRule::WorkingFile && !kind.oneName
                                  ? "it has a second name (a hard link), which the tool does not write through"
                                  : nullptr;
        if (refusal != nullptr) {
            (void)os::closeFile(fd);
            fail("open", refusal);
            return false;
        }
    }
    startOn(os::systemFile(fd));
    onOpened();
    return true;
}

void OpenedFile::startOn(std::unique_ptr<os::File> file)
{
    file_ = std::move(file);
    lineEnd_ = file_->lineEnd();
    open_ = true;
    failed_ = false;
}

void OpenedFile::fail(const char* verb, const std::string& reason)
{
    failed_ = true;
    if (!failure_.happened()) {
        failure_.verb = verb;
        failure_.reason = reason;
    }
    onFailed();
}

bool deleteFile(const std::string& name) { return os::removeFile(name); }
