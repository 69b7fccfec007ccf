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

bool OpenedFile::openFile(const std::string& name, Access access, const os::Place* place)
{
    if (open_) {
        markFailed();
        return false;
    }
    failure_ = {};
    failure_.file = name;
    created_ = false;
    place_ = {};
    const bool given = place != nullptr && place->found();
    const bool atPlace = given || (access != Access::Reading && openRule_ == OpenRule::RegularFile);
    if (given) {
        place_ = *place;
    } else if (atPlace) {
        os::Failure why;
        const os::Found found = os::findPlace(name, refusesLinksOfOthers_, place_, why);
        if (found != os::Found::Yes) {
            fail("open",
                 found == os::Found::LinkOfAnotherUser ? "it is " + std::string(kLinkOfAnotherUser) : why.reason);
            return false;
        }
    }
    const os::OpenOptions options = optionsFor(openRule_);
    const auto open = [&](os::OpenFor how) {
        return atPlace ? os::openAt(place_, how, options) : os::openFile(name, how, options);
    };
    int fd = -1;
    if (access == Access::Create) {
        // A new file is made only where nothing is, open for reading and writing; a file that is there is
        // opened as it is, so that its bytes stay until new ones are written.
        fd = open(os::OpenFor::New);
        created_ = fd >= 0;
        if (fd < 0 && os::lastError() == EEXIST) {
            fd = open(os::OpenFor::WritingAsItIs);
        }
    } else {
        fd = open(access == Access::Reading ? os::OpenFor::Reading : os::OpenFor::Update);
    }
    if (fd < 0) {
        const int error = os::lastError();
        const bool link =
            error != 0 && error == os::linkRefusedError() && (openRule_ == OpenRule::WorkingFile || atPlace);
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
