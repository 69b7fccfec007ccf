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
std::string uniqueName(const char* pattern)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name = pattern;
    std::transform(name.begin(), name.end(), name.begin(),
                   [&](char ch) { return ch == 'X' ? kChars[pick(generator)] : ch; });
    return name;
}

// A whole copy of the file `from` as the new file `to`, with its owner and mode where the system allows them;
// false with the system's reason, `to` then gone. EEXIST when `to` is taken.
bool copyWhole(const std::string& from, const std::string& to, int& error)
{
    const int in = os::openFile(from, os::OpenFor::Reading, {});
    if (in < 0) {
        error = os::lastError();
        return false;
    }
    const int out = os::createExclusive(to);
    if (out < 0) {
        error = os::lastError();
        (void)os::closeFile(in);
        return false;
    }
    std::string ignored;
    os::keepOwnerAndMode(out, in, from, &ignored);
    std::string block(std::size_t{1} << 18, '\0');
    bool ok = true;
    for (;;) {
        const long long got = os::readSome(in, block.data(), block.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (long long done = 0; ok && done < got;) {
            const long long put = os::writeSome(out, block.data() + done, static_cast<std::size_t>(got - done));
            ok = put > 0;
            done += ok ? put : 0;
        }
        if (!ok) {
            break;
        }
    }
    error = ok ? 0 : os::lastError();
    const bool closed = os::closeFile(out);
    error = error != 0 || closed ? error : os::lastError();
    (void)os::closeFile(in);
    if (!ok || !closed) {
        (void)os::removeFile(to);
        return false;
    }
    return true;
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
        temporary_ = os::joined(folder, uniqueName(kTemporaryNamePattern));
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

bool FileReplacement::keepOldContent()
{
    dropOldContent();
    const std::string folder = os::parentOf(target_);
    constexpr int kTries = 100;
    int error = 0;
    bool kept = false;
    // A hard link where the system makes one; else a whole copy.
    for (int i = 0; i < kTries && !kept; ++i) {
        old_ = os::joined(folder, uniqueName(kOldNamePattern));
        kept = os::makeHardLink(target_, old_);
        error = kept ? 0 : os::lastError();
        if (!kept && error != EEXIST) {
            break;
        }
    }
    for (int i = 0; i < kTries && !kept && error != 0; ++i) {
        old_ = os::joined(folder, uniqueName(kOldNamePattern));
        kept = copyWhole(target_, old_, error);
        if (!kept && error != EEXIST) {
            break;
        }
    }
    if (!kept) {
        old_.clear();
        reason_ = os::reasonFor(error);
        return false;
    }
    oldSlot_ = removeIfRunEnds(old_);
    return true;
}

bool FileReplacement::putBack()
{
    if (old_.empty() || !os::renameOver(old_, target_, &reason_)) {
        return false;
    }
    old_.clear();
    keepWhenRunEnds(oldSlot_);
    oldSlot_ = -1;
    return true;
}

void FileReplacement::dropOldContent()
{
    if (old_.empty()) {
        return;
    }
    (void)os::removeFile(old_);
    old_.clear();
    keepWhenRunEnds(oldSlot_);
    oldSlot_ = -1;
}

bool folderTakesNewFiles(const std::string& name) { return os::folderTakesNewFiles(os::parentOf(targetOf(name))); }
