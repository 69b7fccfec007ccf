// The backup folder is made fresh, so that nothing in it is anyone else's: every name in it is made exclusively, and
// a name that is taken (two files of one path) fails the backup instead of sharing it.
#include "run/backup.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "ide/archive_directory.h"
#include "os/os.h"
#include "os/sha256.h"
#include "run/answer_checks.h"
#include "run/file_replacement.h"
#include "run/line_reader.h"

namespace {

// The place of a name of the backup, found from the working folder; false with the system's reason.
bool placeOf(const std::string& name, os::Place& place, os::Failure& failure)
{
    return os::findPlace(name, false, place, failure) == os::Found::Yes;
}

} // namespace

std::string backupFolderName(const std::string& timeStamp, int attempt)
{
    std::string name = kBackupFolderPrefix;
    name += timeStamp;
    // The first attempt has no suffix; the third gives the prefix, the stamp and "-3".
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return name;
}

bool isBackupFolder(const std::string& folder)
{
    LineReader manifest;
    std::string firstLine;
    // The manifest must be a file whose first line is that of either manifest version; a failure
    // to open or read it means no backup folder.
    return os::nodeAt(os::joined(folder, kManifestName)) == os::NodeKind::File &&
           manifest.openForReading(os::joined(folder, kManifestName)) && manifest.readLine(firstLine) &&
           (firstLine == kManifestFirstLine || firstLine == kFirstManifestFirstLine);
}

std::string BackupFolders::holding(const std::string& name)
{
    const std::string parent = os::parentOf(name);
    // Keyed by the parent as written, so each parent's absolute and resolved paths are asked of
    // the system once.
    auto [folder, isNew] = folders_.try_emplace(parent);
    if (isNew) {
        folder->second.first = os::absolutePath(parent.empty() ? "." : parent);
        folder->second.second = os::resolvedPath(folder->second.first);
    }
    // The folders as named come first, so that the one said is the user's name of it.
    std::string found = above(folder->second.first);
    if (found.empty()) {
        found = above(folder->second.second);
    }
    // Only when neither path of the parent lies in a backup folder is the folder of the link's
    // destination asked.
    if (found.empty() && os::isSymbolicLink(name)) {
        found = above(os::parentOf(destinationOf(name)));
    }
    if (found.empty()) {
        return {};
    }
    const std::string shown = os::pathInWorkingFolder(found);
    return shown.empty() ? os::withForwardSlashes(found) : shown;
}

const std::string& BackupFolders::above(const std::string& folder)
{
    if (const auto known = above_.find(folder); known != above_.end()) {
        return known->second;
    }
    const std::string up = os::parentOf(folder);
    // Walks up one parent at a time, stopping at a backup folder or where parentOf gives empty or
    // the folder itself; every answer, empty ones too, is kept, so folders shared by many names
    // are checked once.
    std::string found = isBackupFolder(folder) ? folder : up.empty() || up == folder ? std::string() : above(up);
    // A std::map keeps its elements in place on later inserts, so the reference returned stays
    // valid.
    return above_.insert_or_assign(folder, std::move(found)).first->second;
}

std::string backupFolderAbove(const std::string& path)
{
    // Checks the part before each slash, shortest first: for x/y/f.ide, x then x/y; the whole path
    // is never checked itself.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (isBackupFolder(path.substr(0, slash))) {
            return path.substr(0, slash);
        }
    }
    return {};
}

namespace {

// Adds `count` bytes of `fd` from `at` on to `sha` (fewer at the file's end); `first` gets the first of them, up to its
// size. False when the system can't read.
bool addBytes(int fd, std::uint64_t at, std::uint64_t count, Sha256& sha, std::string* first = nullptr)
{
    if (!os::seekTo(fd, static_cast<long long>(at))) {
        return false;
    }
    std::string block(std::size_t{1} << 18, '\0');
    // The caller sizes `first` to the number of leading bytes it wants; without it none are kept.
    const std::size_t wanted = first == nullptr ? 0 : first->size();
    std::size_t kept = 0;
    while (count != 0) {
        const long long got =
            os::readSome(fd, block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(count, block.size())));
        if (got < 0) {
            return false;
        }
        // A read of nothing is the file's end: fewer bytes than `count` were added, and the result
        // is still true.
        if (got == 0) {
            break;
        }
        const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        if (kept < wanted) {
            const std::size_t take = std::min(wanted - kept, bytes.size());
            first->replace(kept, take, bytes.substr(0, take));
            kept += take;
        }
        sha.add(bytes);
        count -= static_cast<std::uint64_t>(got);
    }
    if (first != nullptr) {
        first->resize(kept);
    }
    return true;
}

// The archive rule of checksumOf: false with `fits` set when the system can't read, and unset when its directory
// does not fit (the whole file counts then).
bool archiveChecksumOf(int fd, std::uint64_t size, Sha256& sha, bool& fits)
{
    fits = true;
    // The header and directory are checked before any of them goes to `sha`, so this sum is thrown
    // away; once they fit, they are added below.
    Sha256 ignored;
    std::string header(kArchiveHeaderSize, '\0');
    std::uint32_t count = 0;
    if (!addBytes(fd, 0, kArchiveHeaderSize, ignored, &header)) {
        return false;
    }
    if (!readArchiveHeader(header, size, count).empty()) {
        fits = false;
        return false;
    }
    std::string directory(std::size_t{count} * kArchiveEntrySize, '\0');
    std::vector<ArchiveEntry> entries;
    if (!addBytes(fd, kArchiveHeaderSize, directory.size(), ignored, &directory)) {
        return false;
    }
    if (!readArchiveDirectory(directory, count, size, entries).empty()) {
        fits = false;
        return false;
    }
    // A file of 4096 bytes starts the sum with "archive 4096" and a newline, before the header and
    // directory bytes.
    sha.add("archive " + std::to_string(size) + "\n");
    sha.add(header);
    sha.add(directory);
    for (const ArchiveEntry& entry : entries) {
        // Entries are taken in the directory's order, and only the placement entries' bytes are
        // added.
        if (isPlacementEntryName(entry.name) && !addBytes(fd, entry.offset, entry.size, sha)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool checksumOf(const os::Place& place, bool archiveRule, std::uint64_t& size, std::string& checksum,
                os::Failure& failure, os::FileKind* kind)
{
    const int fd = os::openAt(place, os::OpenFor::Reading, {});
    if (fd < 0) {
        failure = os::Failure::ofSystem("read", place.path, os::lastError());
        return false;
    }
    // The kind comes from the open descriptor; a file that is no regular one is closed unread and
    // `failure` cleared, so the caller sees false with no reason.
    if (kind != nullptr && !(*kind = os::kindOf(fd)).regular) {
        (void)os::closeFile(fd);
        failure = {};
        return false;
    }
    Sha256 sha;
    const long long end = os::seekToEnd(fd);
    bool done = false;
    if (end >= 0) {
        bool fits = false;
        // `fits` starts false, so without the archive rule, or when the directory does not fit,
        // the whole file is summed; a read failure with a fitting directory ends in false.
        done = archiveRule && archiveChecksumOf(fd, static_cast<std::uint64_t>(end), sha, fits);
        if (!archiveRule || !fits) {
            sha = Sha256();
            done = addBytes(fd, 0, UINT64_MAX, sha);
        }
    }
    const int error = os::lastError();
    (void)os::closeFile(fd);
    if (!done) {
        failure = os::Failure::ofSystem("read", place.path, error);
        return false;
    }
    size = static_cast<std::uint64_t>(end);
    checksum = sha.finishHex();
    return true;
}

bool Backup::failed(const std::string& what, int error)
{
    // Always false, so callers can return failed(...) directly; the system's error number is kept
    // with the text.
    failure_ = os::Failure::refusal(what + ": " + os::reasonFor(error));
    failure_.error = error;
    return false;
}

Backup::Made Backup::makeFolder(const std::string& name)
{
    os::Place place;
    os::Failure found;
    if (!placeOf(name, place, found)) {
        failure_ = os::Failure::refusal("Could not make " + name + ": " + found.reason);
        return Made::Failed;
    }
    if (os::makeFolderAt(place)) {
        made_.emplace_back(place, true);
        return Made::Yes;
    }
    // A name already there is Taken, not a failure, so make() tries the next name and
    // makeFoldersOf can accept a folder it made earlier.
    if (os::lastError() == EEXIST) {
        return Made::Taken;
    }
    (void)failed("Could not make " + name, os::lastError());
    return Made::Failed;
}

bool Backup::make()
{
    const std::string stamp = os::localTimeStamp();
    constexpr int kTries = 1000;
    // Up to 1000 names of one stamp are tried: the stamp alone, then with -2 up to -1000.
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        std::string name = backupFolderName(stamp, attempt);
        const Made made = makeFolder(name);
        if (made == Made::Yes) {
            folder_ = std::move(name);
            // The manifest of no entries is written at once, unsynced, so an interrupted run
            // leaves a folder isBackupFolder knows.
            return writeManifest({}, false);
        }
        if (made == Made::Failed) {
            return false;
        }
    }
    return failed("Could not make " + backupFolderName(stamp, kTries), EEXIST);
}

bool Backup::makeFoldersOf(const std::string& path)
{
    // For a/b/f.ide this makes a and a/b inside the backup folder; the file's own name is left for
    // keep().
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string inside = folder_ + "/" + path.substr(0, slash);
        const Made made = makeFolder(inside);
        if (made == Made::Failed) {
            return false;
        }
        // Something already there is accepted only when it is a folder, as one made for an earlier
        // file of the same folders is.
        if (made == Made::Taken && os::nodeAt(inside) != os::NodeKind::Folder) {
            return failed("Could not make " + inside, EEXIST);
        }
    }
    return true;
}

bool Backup::keep(const os::Place& file, const std::string& path)
{
    if (!makeFoldersOf(path)) {
        return false;
    }
    const std::string name = folder_ + "/" + path;
    os::Place place;
    os::Failure found;
    if (!placeOf(name, place, found)) {
        failure_ = os::Failure::refusal("Could not keep " + path + " in " + name + ": " + found.reason);
        return false;
    }
    int error = 0;
    // A hard link first; a copy only when the link failed for another reason than EEXIST, since a
    // taken name means two files of one path and fails the backup.
    bool kept = os::hardLinkAt(file, place);
    if (!kept) {
        error = os::lastError();
        os::Failure copy;
        kept = error != EEXIST && copyWhole(file, place, copy);
        error = copy.happened() ? copy.error : error;
    }
    if (!kept) {
        return failed("Could not keep " + path + " in " + name, error);
    }
    made_.emplace_back(place, false);
    return true;
}

bool Backup::writeManifest(const std::vector<ManifestEntry>& entries, bool durable)
{
    const std::string name = folder_ + "/" + kManifestName;
    os::Place place;
    os::Failure found;
    if (!placeOf(name, place, found)) {
        failure_ = os::Failure::refusal("Could not write " + name + ": " + found.reason);
        return false;
    }
    // The first write makes it, with no file yet; the last one writes every file over it from its first byte, and
    // as the lines it had start it, it is always the manifest of a backup, whole or cut short.
    const bool first = !durable;
    // The first write creates the file exclusively, failing when the name is taken; a later one
    // opens the existing file as it is.
    const int fd = first ? os::createExclusiveAt(place) : os::openAt(place, os::OpenFor::WritingAsItIs, {});
    if (fd < 0) {
        return failed("Could not write " + name, os::lastError());
    }
    if (first) {
        made_.emplace_back(place, false);
    }
    const std::string text = manifestText(entries);
    bool written = true;
    // A write may take part of the text; the rest is written again until all is put or a write
    // puts nothing.
    for (std::size_t done = 0; written && done < text.size();) {
        const long long put = os::writeSome(fd, text.data() + done, text.size() - done);
        written = put > 0;
        done += written ? static_cast<std::size_t>(put) : 0;
    }
    written = written && (!durable || os::syncFile(fd));
    const int error = os::lastError();
    const bool closed = os::closeFile(fd);
    if (!written || !closed) {
        return failed("Could not write " + name, written ? os::lastError() : error);
    }
    return true;
}

bool Backup::seal(const std::vector<ManifestEntry>& entries)
{
    if (!writeManifest(entries, true)) {
        return false;
    }
    // Each folder of the backup holds names made in it; the first one's own name is in the working folder.
    std::set<std::string> synced;
    for (const auto& [made, isFolder] : made_) {
        // Each folder holding a made name is synced once; the backup folder's own parent is the
        // working folder, which makes its name durable.
        if (synced.insert(os::parentOf(made.path)).second && !os::syncFolderOf(made)) {
            const int error = os::lastError();
            return failed("Could not make " + made.path + " durable", error);
        }
    }
    return true;
}

void Backup::drop()
{
    // Reverse order removes files and inner folders before the folders that hold them.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        (void)(it->second ? os::removeFolderAt(it->first) : os::removeAt(it->first));
    }
    made_.clear();
}
