// The new content of a file, written to a temporary file of this run's own beside it, which takes its place.
// The rename is the one step: a reader, or a run killed at any moment, sees the old file or the whole new one.
#include "run/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <random>

#include "os/os.h"
#include "run/exit_cleanup.h"

namespace {

// Six characters in place of the pattern's Xs: 62^6 names, so that a name someone else holds is rare and the
// next try finds a free one.
std::string uniqueTemporaryName()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name = kTemporaryNamePattern;
    std::transform(name.begin(), name.end(), name.begin(),
                   [&](char ch) { return ch == 'X' ? kChars[pick(generator)] : ch; });
    return name;
}

// The file a name stands for: a symbolic link is followed to the file it names.
std::string targetOf(const std::string& name)
{
    return os::isSymbolicLink(name) ? os::resolvedPath(os::absolutePath(name)) : name;
}

} // namespace

FileReplacement::Begun FileReplacement::begin(const std::string& name, int fileFd)
{
    abandon();
    reason_.clear();
    groupWarning_.clear();
    target_ = targetOf(name);
    const std::string folder = os::parentOf(target_);
    constexpr int kTries = 100;
    int error = 0;
    for (int i = 0; i < kTries && fd_ < 0; ++i) {
        temporary_ = os::joined(folder, uniqueTemporaryName());
        fd_ = os::createExclusive(temporary_);
        error = fd_ < 0 ? os::lastError() : 0;
        if (fd_ < 0 && error != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        if (os::isFolderRefusal(error, folder)) {
            return Begun::FolderRefuses;
        }
        reason_ = os::reasonFor(error);
        return Begun::Failed;
    }
    begun_ = true;
    cleanupSlot_ = removeIfRunEnds(temporary_);
    pendingWarning_.clear();
    os::keepOwnerAndMode(fd_, fileFd, name, &pendingWarning_);
    return Begun::Yes;
}

int FileReplacement::takeDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileReplacement::removeOwnEmptyFile(int fileFd)
{
    if (begun_) {
        (void)os::removeEmptyFileOpenOn(target_, fileFd);
    }
}

bool FileReplacement::commit()
{
    if (!begun_) {
        return true;
    }
    begun_ = false;
    const bool renamed = os::renameOver(temporary_, target_, &reason_);
    if (renamed) {
        groupWarning_ = pendingWarning_;
    } else {
        (void)os::removeFile(temporary_);
    }
    keepWhenRunEnds(cleanupSlot_);
    cleanupSlot_ = -1;
    return renamed;
}

void FileReplacement::abandon()
{
    if (!begun_) {
        return;
    }
    begun_ = false;
    if (fd_ >= 0) {
        (void)os::closeFile(fd_);
        fd_ = -1;
    }
    (void)os::removeFile(temporary_);
    keepWhenRunEnds(cleanupSlot_);
    cleanupSlot_ = -1;
}

bool folderTakesNewFiles(const std::string& name) { return os::folderTakesNewFiles(os::parentOf(targetOf(name))); }
