// The new content of a file, written to a temporary file of this run's own beside it, which takes its place.
// The rename is the one step: a reader, or a run killed at any moment, sees the old file or the whole new one.
#include "run/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <random>

#include "os/os.h"
#include "run/answer_checks.h"
#include "run/exit_cleanup.h"

namespace {

// Six characters in place of the pattern's Xs: 62^6 names, so that a name someone else holds is rare and the
// next try finds a free one.
std::string uniqueName(const char* pattern)
{
    // The 62 letters and digits the Xs are drawn from; sizeof counts the closing NUL too, so the
    // last index is sizeof kChars - 2, which is 61.
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once per process and shared by every call, so successive names keep drawing from one
    // sequence.
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name = pattern;
    std::transform(name.begin(), name.end(), name.begin(),
                   [&](char ch) { return ch == 'X' ? kChars[pick(generator)] : ch; });
    return name;
}

} // namespace

// Any temporary this object still held is abandoned first, so it holds at most one at a time.
FileReplacement::Begun FileReplacement::begin(const os::Place& place, const std::string& name, int fileFd)
{
    abandon();
    failure_ = {};
    groupWarning_.clear();
    target_ = place;
    constexpr int kTries = 100;
    int error = 0;
    for (int i = 0; i < kTries && fd_ < 0; ++i) {
        temporary_ = os::besideIt(target_, uniqueName(kTemporaryNamePattern));
        fd_ = os::createExclusiveAt(temporary_);
        error = fd_ < 0 ? os::lastError() : 0;
        // Only a name another file already holds is worth a new try, up to 100 of them; any other
        // error would repeat for every name, so it ends the loop.
        if (fd_ < 0 && error != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        // A folder that refuses new files is not a failure here: the caller hears FolderRefuses
        // and may write the file in place instead.
        if (os::isFolderRefusal(error, os::parentOf(target_.path))) {
            return Begun::FolderRefuses;
        }
        failure_ = os::Failure::ofSystem("create", temporary_.path, error);
        return Begun::Failed;
    }
    begun_ = true;
    // If there is no memory for the mark this is -1, which keepWhenRunEnds ignores, so the
    // temporary then has no removal at an early exit.
    cleanupSlot_ = removeIfRunEnds(temporary_.path);
    pendingWarning_.clear();
    // Any warning about owner or mode is held back and becomes groupWarning_ only once the rename
    // succeeds.
    os::keepOwnerAndMode(fd_, fileFd, name, &pendingWarning_);
    return Begun::Yes;
}

int FileReplacement::takeDescriptor()
{
    // The caller owns the descriptor from now on; abandon no longer closes it.
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileReplacement::removeOwnEmptyFile(int fileFd)
{
    if (begun_) {
        (void)os::removeEmptyFileAt(target_, fileFd);
    }
}

// With nothing begun there is nothing to rename, so this counts as success.
bool FileReplacement::commit()
{
    if (!begun_) {
        return true;
    }
    begun_ = false;
    os::Failure rename;
    const bool renamed = os::renameAt(temporary_, target_, rename);
    if (renamed) {
        groupWarning_ = pendingWarning_;
    } else {
        // A failed rename leaves the target untouched, and the temporary is removed rather than
        // left beside it.
        failure_ = rename;
        (void)os::removeAt(temporary_);
    }
    // Either way the temporary's path no longer holds an unfinished file of this run, so its mark
    // is let go.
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
    (void)os::removeAt(temporary_);
    keepWhenRunEnds(cleanupSlot_);
    cleanupSlot_ = -1;
}

bool FileReplacement::keepOldContent()
{
    // Any earlier copy of the old content is removed first, so only one is kept.
    dropOldContent();
    constexpr int kTries = 100;
    int error = 0;
    bool kept = false;
    // A hard link where the system makes one; else a whole copy.
    for (int i = 0; i < kTries && !kept; ++i) {
        old_ = os::besideIt(target_, uniqueName(kOldNamePattern));
        kept = os::hardLinkAt(target_, old_);
        error = kept ? 0 : os::lastError();
        if (!kept && error != EEXIST) {
            break;
        }
    }
    // The copy loop runs only when no link was made, including when all 100 link names were taken.
    for (int i = 0; i < kTries && !kept && error != 0; ++i) {
        old_ = os::besideIt(target_, uniqueName(kOldNamePattern));
        os::Failure copy;
        kept = copyWhole(target_, old_, copy);
        error = kept ? 0 : copy.error;
        if (!kept && error != EEXIST) {
            break;
        }
    }
    if (!kept) {
        old_ = {};
        failure_ = os::Failure::ofSystem("keep", target_.path, error);
        return false;
    }
    // The kept copy goes at an early exit unless putBack or dropOldContent lets the mark go.
    oldSlot_ = removeIfRunEnds(old_.path);
    return true;
}

bool FileReplacement::putBack()
{
    os::Failure rename;
    // Without a kept copy there is nothing to restore; this returns false and leaves failure_
    // unchanged.
    if (!old_.found()) {
        return false;
    }
    if (!os::renameAt(old_, target_, rename)) {
        failure_ = rename;
        return false;
    }
    old_ = {};
    keepWhenRunEnds(oldSlot_);
    oldSlot_ = -1;
    return true;
}

bool FileReplacement::dropOldContent()
{
    // With no copy kept, there is nothing to drop, and that counts as success.
    if (!old_.found()) {
        return true;
    }
    if (!os::removeAt(old_)) {
        failure_ = os::Failure::ofSystem("remove", old_.path, os::lastError());
        // The run's end removes it where it can; it holds nothing the file lacks.
        return false;
    }
    old_ = {};
    keepWhenRunEnds(oldSlot_);
    oldSlot_ = -1;
    return true;
}

bool copyWhole(const os::Place& from, const os::Place& to, os::Failure& failure)
{
    const int in = os::openAt(from, os::OpenFor::Reading, {});
    if (in < 0) {
        failure = os::Failure::ofSystem("copy", from.path, os::lastError());
        return false;
    }
    const int out = os::createExclusiveAt(to);
    if (out < 0) {
        failure = os::Failure::ofSystem("copy", from.path, os::lastError());
        (void)os::closeFile(in);
        return false;
    }
    std::string ignored;
    os::keepOwnerAndMode(out, in, from.path, &ignored);
    // Blocks of 1 << 18 = 262144 bytes are copied one after another; a negative read ends the copy
    // as a failure, zero as the end of the file.
    std::string block(std::size_t{1} << 18, '\0');
    bool ok = true;
    for (;;) {
        const long long got = os::readSome(in, block.data(), block.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // A write may take only part of what is left, so the loop goes on from `done` until the
        // block is written; a write of zero or less stops it.
        for (long long done = 0; ok && done < got;) {
            const long long put = os::writeSome(out, block.data() + done, static_cast<std::size_t>(got - done));
            ok = put > 0;
            done += ok ? put : 0;
        }
        if (!ok) {
            break;
        }
    }
    // A copy stands for the old content: it is on the disk before anything relies on it.
    ok = ok && os::syncFile(out);
    int error = ok ? 0 : os::lastError();
    const bool closed = os::closeFile(out);
    // The close's own error counts only when nothing failed before it: a failed sync keeps its
    // error even if close also fails.
    error = error != 0 || closed ? error : os::lastError();
    (void)os::closeFile(in);
    if (!ok || !closed) {
        failure = os::Failure::ofSystem("copy", from.path, error);
        (void)os::removeAt(to);
        return false;
    }
    return true;
}

bool folderTakesNewFiles(const std::string& name)
{
    os::Place place;
    os::Failure failure;
    const bool found = os::findPlace(name, false, place, failure) == os::Found::Yes;
    // When the name can't be resolved, the parent folder of the name as given is checked.
    return os::folderTakesNewFiles(os::parentOf(found ? place.path : name));
}

namespace {

// Whether `name` is one that kOldNamePattern gives.
bool isOldContentName(const std::string& name)
{
    const std::string_view pattern = kOldNamePattern;
    // A name matches when it has the pattern's length and its text before the first X and after
    // the last X; the characters in place of the Xs are not checked.
    const std::size_t xs = pattern.find('X');
    return name.size() == pattern.size() && name.starts_with(pattern.substr(0, xs)) &&
           name.ends_with(pattern.substr(pattern.rfind('X') + 1));
}

} // namespace

// Plain files, not links, named as kOldNamePattern gives and with the same fileIdentity as `name`,
// in name order; a folder that can't be listed gives none.
std::vector<std::string> oldContentNamesBeside(const std::string& name)
{
    const std::string identity = fileIdentity(name);
    const std::string folder = os::parentOf(name);
    std::vector<os::FolderEntry> entries;
    os::Failure failure;
    std::vector<std::string> names;
    if (!os::listFolder(folder.empty() ? "." : folder, entries, failure)) {
        return names;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const os::FolderEntry& entry : entries) {
        const std::string other = os::joined(folder, entry.name);
        if (entry.kind == os::NodeKind::File && !entry.isLink && isOldContentName(entry.name) &&
            fileIdentity(other) == identity) {
            names.push_back(os::withForwardSlashes(other));
        }
    }
    return names;
}
