// Everything is checked before anything is written: the manifest, each backup's checksum and what each file holds.
// The old content is copied back beside each file, so that the backup stays whole until every file is back.
#include "run/undo.h"
#include "ide/control_bytes.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/answer_checks.h"
#include "run/backup.h"
#include "run/console.h"
#include "run/file_replacement.h"
#include "run/replacement_group.h"
#include "run/result_sink.h"
#include "run/run_totals.h"
#include "run/working_files.h"

namespace {

// The most bytes a manifest may hold: a line per file replaced, far more files than any tree has.
constexpr long long kLargestManifest = 64LL << 20;

// What a file of the manifest holds now.
enum class Holds {
    New,     // what the run left: it is put back
    Old,     // its old content already (a run that stopped before it): nothing to do
    Other,   // neither: changed since the run; put back only with --force
    Missing, // nothing is there: it can't be put back in its place
};

struct UndoFile {
    ManifestEntry entry;
    Holds holds = Holds::Missing;
    std::string checksum;    // what it holds now
    bool secondName = false; // a hard link made since the run: the other name would keep the run's content
};

Outcome refused(const std::string& what) { return Outcome::failure(Phase::InPlace, what); }

// What files hold when the undo could put only some of them back.
const GroupWords kUndoWords = {.newContent = "their content from before the run",
                               .otherFiles = "the other files",
                               .oldContent = "what the run left"};

// The first symbolic link among the folders on the way to `path` below `root` (empty: the working folder).
std::string linkOnTheWay(const std::string& root, const std::string& path)
{
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = (root.empty() ? "" : root + "/") + path.substr(0, slash);
        if (os::isSymbolicLink(folder)) {
            return folder;
        }
    }
    return {};
}

bool placeOf(const std::string& name, os::Place& place, os::Failure& failure)
{
    return os::findPlace(name, true, place, failure) == os::Found::Yes;
}

// The manifest's whole text; false with the system's reason.
bool readWhole(const std::string& name, std::string& text, os::Failure& failure)
{
    const int fd = os::openFile(name, os::OpenFor::Reading, {.followLinks = false});
    if (fd < 0) {
        failure = os::Failure::ofSystem("read", name, os::lastError());
        return false;
    }
    std::string block(std::size_t{1} << 16, '\0');
    long long got = 0;
    while ((got = os::readSome(fd, block.data(), block.size())) > 0 &&
           static_cast<long long>(text.size()) + got <= kLargestManifest) {
        text.append(block, 0, static_cast<std::size_t>(got));
    }
    const int error = os::lastError();
    (void)os::closeFile(fd);
    if (got != 0) {
        failure = got < 0 ? os::Failure::ofSystem("read", name, error)
                          : os::Failure::refusal("it is larger than any manifest the tool writes");
        return false;
    }
    return true;
}

// One file of the manifest: the folders on the way, what the file holds now, and its backup against the manifest.
// A backup that is gone while its file holds the old content already is no loss: an undo that removed it stopped.
Outcome checkEntry(const std::string& folder, const std::string& manifest, UndoFile& file)
{
    const std::string& path = file.entry.path;
    const bool rule = file.entry.archiveRule;
    const std::string kept = folder + "/" + path;
    std::string link = linkOnTheWay(folder, path);
    link = link.empty() ? linkOnTheWay({}, path) : link;
    if (!link.empty()) {
        return refused(link + " is a symbolic link, which the undo does not follow to " + path);
    }
    if (const std::string other = backupFolderAbove(path); !other.empty()) {
        return refused(path + " lies in " + other + ", a backup folder of the tool, which the undo does not change");
    }
    os::Place place;
    os::Failure failure;
    std::uint64_t size = 0;
    // What a name leads to is asked of its own descriptor before a byte is read: a pipe or a device is never read.
    os::FileKind kind;
    if (os::nodeAt(path) != os::NodeKind::Missing || os::isSymbolicLink(path)) {
        // A link as the last part is followed, as the run followed it, but only to a regular file of the folder.
        if (!placeOf(path, place, failure)) {
            return refused("Could not read " + path + ": " + failure.reason);
        }
        if (os::pathInWorkingFolder(place.path).empty()) {
            return refused(path + " leads outside the folder the undo works in");
        }
        if (!checksumOf(place, rule, size, file.checksum, failure, &kind)) {
            return refused(!failure.happened() ? path + " is no regular file, which the undo neither reads nor replaces"
                                               : "Could not read " + path + ": " + failure.reason);
        }
        file.holds = file.checksum == file.entry.newChecksum && size == file.entry.newSize   ? Holds::New
                     : file.checksum == file.entry.oldChecksum && size == file.entry.oldSize ? Holds::Old
                                                                                             : Holds::Other;
        // A file that holds its old content still (a run stopped before it) has the backup as its second name; one
        // that an undo or a run stopped as it put its group in place has that group's second name beside it.
        file.secondName = !kind.oneName && file.holds != Holds::Old &&
                          os::nameCount(place.path) > 1 + oldContentNamesBeside(place.path).size();
    }
    if (file.holds == Holds::Old && !os::isSymbolicLink(kept) && os::nodeAt(kept) == os::NodeKind::Missing) {
        return Outcome::done();
    }
    std::string checksum;
    if (os::isSymbolicLink(kept) || !placeOf(kept, place, failure) || place.path != kept ||
        !checksumOf(place, rule, size, checksum, failure, &kind) || size != file.entry.oldSize ||
        checksum != file.entry.oldChecksum) {
        return refused(kept + " does not hold the old content that " + manifest + " records");
    }
    return Outcome::done();
}

// The backup folder's files, each checked against the manifest, and what each file of the run holds now.
Outcome readBackup(const std::string& folder, std::vector<UndoFile>& files)
{
    const std::string manifest = folder + "/" + kManifestName;
    if (os::isSymbolicLink(folder) || os::nodeAt(folder) != os::NodeKind::Folder) {
        return refused(folder + " is no folder");
    }
    if (os::isSymbolicLink(manifest) || os::nodeAt(manifest) != os::NodeKind::File) {
        return refused(folder + " holds no " + kManifestName + ": it is no backup folder of the tool's");
    }
    std::string text;
    os::Failure failure;
    if (!readWhole(manifest, text, failure)) {
        return refused("Could not read " + manifest + ": " + failure.reason);
    }
    std::vector<ManifestEntry> entries;
    if (!readManifest(text, entries, failure)) {
        return refused(manifest + " can't be trusted: " + failure.reason);
    }
    for (ManifestEntry& entry : entries) {
        UndoFile file;
        file.entry = std::move(entry);
        if (Outcome o = checkEntry(folder, manifest, file); !o.isDone()) {
            return o;
        }
        files.push_back(std::move(file));
    }
    return Outcome::done();
}

// Files that hold neither content, each said on standard error; the undo can't go on past them.
Outcome refuseChangedFiles(const std::vector<UndoFile>& files, bool force)
{
    bool anyChanged = false;
    bool anyMissing = false;
    bool anySecondName = false;
    for (const UndoFile& file : files) {
        if (file.holds == Holds::Missing) {
            anyMissing = true;
            errLine(escapedForConsole(file.entry.path + " is missing: there is no file to put its old content in"));
            continue;
        }
        if (file.holds == Holds::Other && !force) {
            anyChanged = true;
            errLine(escapedForConsole(
                file.entry.path + " holds neither what the run left nor its old content: it changed since the run"));
        }
        if (file.secondName && !force) {
            anySecondName = true;
            errLine(escapedForConsole(file.entry.path +
                                      " has a second name (a hard link) since the run: putting it back would leave "
                                      "the other name with the run's content"));
        }
    }
    if (anyMissing) {
        return Outcome::endsWith("Nothing is put back: a file of the run is missing.");
    }
    if (anySecondName) {
        return Outcome::endsWith("Nothing is put back; --force puts back these files all the same.");
    }
    if (anyChanged) {
        return Outcome::endsWith("Nothing is put back; --force puts back the files that changed since the run all "
                                 "the same.");
    }
    return Outcome::done();
}

// The old content of `file`, whole beside it, added to the group; it must still hold what it held when checked.
Outcome addOldContent(ReplacementGroup& group, const std::string& folder, const UndoFile& file)
{
    const std::string& name = file.entry.path;
    LineWriter stream;
    stream.refuseLinksOfOthers();
    if (!stream.openForUpdate(name)) {
        return refused("Could not open " + name + ": " + stream.failure().reason);
    }
    if (stream.replaceOnClose() != FileReplacement::Begun::Yes) {
        return refused(!stream.failure().happened() ? "Could not write " + name + ": its folder takes no new files"
                                                    : "Could not " + stream.failure().text());
    }
    os::Place kept;
    os::Failure found;
    const int fd = placeOf(folder + "/" + name, kept, found) ? os::openAt(kept, os::OpenFor::Reading, {}) : -1;
    if (fd < 0) {
        return refused("Could not read " + folder + "/" + name + ": " +
                       (found.happened() ? found.reason : os::reasonFor(os::lastError())));
    }
    // A clone where the file system shares blocks: putting a large file back then takes no room.
    os::CloneWay way = os::CloneWay::Copied;
    const bool copied = stream.startAsCopyOf(fd, way);
    (void)os::closeFile(fd);
    if (!copied) {
        const std::string failure = stream.failure().text();
        stream.abandon();
        return refused(failure.empty() ? "Could not read " + folder + "/" + name : "Could not " + failure);
    }
    os::Failure failure;
    const KnownContent known{.heldNow = file.checksum, .archiveRule = file.entry.archiveRule};
    if (group.add(stream, name, {}, failure, known) == ReplacementGroup::Added::Failed) {
        return refused(failure.happened() ? failure.text() : "Could not " + stream.failure().text());
    }
    return Outcome::done();
}

// A name of the backup removed where it is, never through a link: `remove` is removeAt or removeFolderAt. One that
// is gone already counts as removed. False with `failure` set when it can't be.
template <class Remove> bool removeOwnName(const std::string& name, Remove remove, os::Failure& failure)
{
    if (!os::isSymbolicLink(name) && os::nodeAt(name) == os::NodeKind::Missing) {
        return true;
    }
    os::Place place;
    os::Failure found;
    if (!placeOf(name, place, found)) {
        failure = os::Failure::refusal(name + ": " + found.reason);
        return false;
    }
    // A name found through a link leads elsewhere: the backup's own name is gone.
    if (place.path != name) {
        failure = os::Failure::refusal(name + ": it is a symbolic link now");
        return false;
    }
    if (!remove(place)) {
        failure = os::Failure::refusal(name + ": " + os::reasonFor(os::lastError()));
        return false;
    }
    return true;
}

// The backup folder removed: the files the manifest names, the folders in it, deepest first, the manifest, and the
// folder itself. The manifest goes last, so that an undo stopped on the way leaves a folder that the next one knows
// and finishes. The fatal signals are held meanwhile. False, with the first name that could not be removed in
// `failure`; what is left stays.
bool removeBackup(const std::string& folder, const std::vector<UndoFile>& files, os::Failure& failure)
{
    const os::FatalSignalsHeld held;
    std::set<std::string> folders;
    bool removed = true;
    for (const UndoFile& file : files) {
        removed = removeOwnName(folder + "/" + file.entry.path, os::removeAt, failure) && removed;
        for (std::size_t slash = file.entry.path.find('/'); slash != std::string::npos;
             slash = file.entry.path.find('/', slash + 1)) {
            folders.insert(folder + "/" + file.entry.path.substr(0, slash));
        }
    }
    for (auto name = folders.rbegin(); removed && name != folders.rend(); ++name) {
        removed = removeOwnName(*name, os::removeFolderAt, failure);
    }
    removed = removed && removeOwnName(folder + "/" + kManifestName, os::removeAt, failure);
    return removed && removeOwnName(folder, os::removeFolderAt, failure);
}

// True for a folder of the tool's backup folders' name that holds nothing: an undo that removed all of it but the
// folder itself was stopped.
bool isLeftEmpty(const std::string& folder)
{
    std::vector<os::FolderEntry> entries;
    os::Failure failure;
    return folder.starts_with(kBackupFolderPrefix) && !os::isSymbolicLink(folder) &&
           os::nodeAt(folder) == os::NodeKind::Folder && os::listFolder(folder, entries, failure) && entries.empty();
}

// What became of one file (would become, in a dry run), on standard output and, when it was put back, in the log.
void sayPutBack(const RunMode& mode, WorkingFiles& working, const std::string& folder, const UndoFile& file)
{
    const std::string& name = file.entry.path;
    if (file.holds == Holds::Old) {
        outLine(escapedForConsole(name + " holds its old content already: left as it is"));
        return;
    }
    outLine(escapedForConsole((mode.dryRun ? "Would put back " : "Put back ") + name +
                              (file.holds == Holds::Other ? ", over what it held since the run" : "")));
    // A dry run's log is never opened: the record goes nowhere.
    working.record()->putBackRecord("Put back " + name + " from " + folder);
}

Outcome undo(const RunMode& mode, WorkingFiles& working, const std::string& folder)
{
    if (Outcome o = startUp(working, false); !o.isDone()) {
        return o;
    }
    if (isLeftEmpty(folder)) {
        os::Failure failure;
        if (mode.dryRun) {
            outLine(escapedForConsole(folder + " would be removed."));
        } else if (!removeOwnName(folder, os::removeFolderAt, failure)) {
            return refused("Could not remove " + failure.text());
        } else {
            outLine(escapedForConsole(folder + " held nothing more, as an undo stopped at its end leaves it; it is "
                                               "removed."));
        }
        closeLog(working);
        return Outcome::done();
    }
    std::vector<UndoFile> files;
    if (Outcome o = readBackup(folder, files); !o.isDone()) {
        return o;
    }
    if (Outcome o = refuseChangedFiles(files, mode.force); !o.isDone()) {
        return o;
    }
    ReplacementGroup group;
    group.makeDurable();
    const auto addAll = [&] {
        for (const UndoFile& file : files) {
            working.fileInHand = file.entry.path;
            if (file.holds != Holds::Old) {
                if (Outcome o = addOldContent(group, folder, file); !o.isDone()) {
                    return o;
                }
            }
        }
        return Outcome::done();
    };
    if (Outcome o = working.sink.replaceAll(group, addAll, Phase::InPlace, kUndoWords); !o.isDone()) {
        return o;
    }
    const bool durable = group.isDurable();
    std::uint64_t alreadyBack = 0;
    for (const UndoFile& file : files) {
        sayPutBack(mode, working, folder, file);
        alreadyBack += file.holds == Holds::Old ? 1 : 0;
    }
    outLine(undoTotalsLine(files.size() - alreadyBack, alreadyBack, mode.dryRun));
    if (mode.dryRun) {
        outLine(escapedForConsole(folder + " would be removed."));
        return Outcome::done();
    }
    os::Failure failure;
    if (!durable) {
        outLine(escapedForConsole(
            "Every file is back as it was before the run, but not surely on the disk yet: " + folder + " stays."));
    } else if (!removeBackup(folder, files, failure)) {
        outLine(escapedForConsole("Every file is back as it was before the run, but " + folder +
                                  " could not be removed whole (" + failure.text() + "): remove it by hand."));
    } else {
        outLine(escapedForConsole("Every file is back as it was before the run; " + folder + " is removed."));
    }
    closeLog(working);
    if (!outputComplete()) {
        return Outcome::endsWith("Could not write to standard output; the files are put back, but not every line "
                                 "about them was shown.");
    }
    return Outcome::done();
}

} // namespace

int runUndo(const CommandLine& commandLine, const RunMode& mode)
{
    prepareProcess();
    std::string folder = os::withForwardSlashes(*commandLine.undo);
    while (folder.size() > 1 && folder.ends_with('/')) {
        folder.pop_back();
    }
    WorkingFiles working(resultSinkFor(mode));
    if (mode.dryRun) {
        outLine("Dry run: nothing is written.");
    }
    const std::size_t slash = folder.find_last_of('/');
    const std::string parent =
        slash == std::string::npos ? std::string() : folder.substr(0, std::max<std::size_t>(slash, 1));
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    os::Failure failure;
    Outcome outcome;
    if (!os::isPlainName(name)) {
        // "." or ".." would make the undo work inside the backup folder, where every backup is its own file.
        outcome = Outcome::failure(Phase::StartUp, escaped(*commandLine.undo, ControlBytesIn::Quote) +
                                                       " is no name of a backup folder: give the folder's own name, "
                                                       "as ide-kvoren-backup-YYYYMMDD-HHMMSS");
    } else if (!parent.empty() && !os::enterFolder(parent, failure)) {
        outcome = Outcome::failure(Phase::StartUp, "Could not enter the folder " + parent + ": " + failure.reason);
    } else {
        outcome = withExceptionsCaught(working.fileInHand, [&] { return undo(mode, working, name); });
    }
    reportEnd(working, outcome);
    return outcome.isDone() ? 0 : 1;
}
