// The backup folder is made fresh, so that nothing in it is anyone else's: every name in it is made exclusively, and
// a name that is taken (two files of one path) fails the backup instead of sharing it.
#include "run/backup.h"

#include <cerrno>
#include <set>

#include "ide/sha256.h"
#include "os/os.h"
#include "run/file_replacement.h"
#include "run/line_reader.h"

namespace {

std::string escapedPath(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            text += "\\\\";
        } else if (ch == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += ch;
        }
    }
    return text;
}

// The place of a name of the backup, found from the working folder; false with the system's reason.
bool placeOf(const std::string& name, os::Place& place, std::string& reason)
{
    return os::findPlace(name, false, place, &reason) == os::Found::Yes;
}

} // namespace

std::string manifestText(const std::vector<ManifestEntry>& entries)
{
    std::string text = std::string(kManifestFirstLine) + "\n# old size, old SHA-256, new size, new SHA-256, path\n";
    for (const ManifestEntry& entry : entries) {
        text += std::to_string(entry.oldSize) + "\t" + entry.oldChecksum + "\t" + std::to_string(entry.newSize) +
                "\t" + entry.newChecksum + "\t" + escapedPath(entry.path) + "\n";
    }
    return text;
}

std::string backupFolderName(const std::string& timeStamp, int attempt)
{
    return kBackupFolderPrefix + timeStamp + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
}

bool isBackupFolder(const std::string& folder)
{
    LineReader manifest;
    std::string firstLine;
    return os::nodeAt(os::joined(folder, kManifestName)) == os::NodeKind::File &&
           manifest.openForReading(os::joined(folder, kManifestName)) && manifest.readLine(firstLine) &&
           firstLine == kManifestFirstLine;
}

bool checksumOf(const os::Place& place, std::uint64_t& size, std::string& checksum, std::string& reason)
{
    const int fd = os::openAt(place, os::OpenFor::Reading, {});
    if (fd < 0) {
        reason = os::reasonFor(os::lastError());
        return false;
    }
    Sha256 sha;
    size = 0;
    std::string block(std::size_t{1} << 18, '\0');
    long long got = 0;
    while ((got = os::readSome(fd, block.data(), block.size())) > 0) {
        sha.add(std::string_view(block).substr(0, static_cast<std::size_t>(got)));
        size += static_cast<std::uint64_t>(got);
    }
    const bool done = got == 0;
    const int error = os::lastError();
    (void)os::closeFile(fd);
    if (!done) {
        reason = os::reasonFor(error);
        return false;
    }
    checksum = sha.finishHex();
    return true;
}

bool Backup::failed(const std::string& what, int error)
{
    reason_ = what + ": " + os::reasonFor(error);
    return false;
}

bool Backup::make()
{
    const std::string stamp = os::localTimeStamp();
    constexpr int kTries = 1000;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const std::string name = backupFolderName(stamp, attempt);
        os::Place place;
        std::string reason;
        if (!placeOf(name, place, reason)) {
            reason_ = "Could not make the backup folder " + name + ": " + reason;
            return false;
        }
        if (os::makeFolderAt(place)) {
            folder_ = name;
            made_.emplace_back(place, true);
            return true;
        }
        if (os::lastError() != EEXIST) {
            return failed("Could not make the backup folder " + name, os::lastError());
        }
    }
    return failed("Could not make a backup folder " + backupFolderName(stamp, kTries), EEXIST);
}

bool Backup::makeFoldersOf(const std::string& path)
{
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = folder_ + "/" + path.substr(0, slash);
        os::Place place;
        std::string reason;
        if (!placeOf(folder, place, reason)) {
            reason_ = "Could not make " + folder + ": " + reason;
            return false;
        }
        if (os::makeFolderAt(place)) {
            made_.emplace_back(place, true);
        } else if (os::lastError() != EEXIST || os::nodeAt(folder) != os::NodeKind::Folder) {
            return failed("Could not make " + folder, os::lastError());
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
    std::string reason;
    if (!placeOf(name, place, reason)) {
        reason_ = "Could not keep " + path + " in " + name + ": " + reason;
        return false;
    }
    int error = 0;
    bool kept = os::hardLinkAt(file, place);
    if (!kept) {
        error = os::lastError();
        kept = error != EEXIST && copyWhole(file, place, error);
    }
    if (!kept) {
        return failed("Could not keep " + path + " in " + name, error);
    }
    made_.emplace_back(place, false);
    return true;
}

bool Backup::seal(const std::vector<ManifestEntry>& entries)
{
    const std::string name = folder_ + "/" + kManifestName;
    os::Place place;
    std::string reason;
    if (!placeOf(name, place, reason)) {
        reason_ = "Could not write " + name + ": " + reason;
        return false;
    }
    const int fd = os::createExclusiveAt(place);
    if (fd < 0) {
        return failed("Could not write " + name, os::lastError());
    }
    made_.emplace_back(place, false);
    const std::string text = manifestText(entries);
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        const long long put = os::writeSome(fd, text.data() + done, text.size() - done);
        written = put > 0;
        done += written ? static_cast<std::size_t>(put) : 0;
    }
    written = written && os::syncFile(fd);
    int error = os::lastError();
    const bool closed = os::closeFile(fd);
    if (!written || !closed) {
        return failed("Could not write " + name, written ? os::lastError() : error);
    }
    // Each folder of the backup holds names made in it; the first one's own name is in the working folder.
    std::set<std::string> synced;
    for (const auto& [made, isFolder] : made_) {
        if (synced.insert(os::parentOf(made.path)).second && !os::syncFolderOf(made)) {
            error = os::lastError();
            return failed("Could not make " + made.path + " durable", error);
        }
    }
    return true;
}

void Backup::drop()
{
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        (void)(it->second ? os::removeFolderAt(it->first) : os::removeAt(it->first));
    }
    made_.clear();
}
