// Each file's old content gets its second name beside it even when a backup keeps it too: the backup may lie on
// another file system, where a rename can't put it back.
#include "run/replacement_group.h"

#include <set>

#include "ide/control_bytes.h"
#include "os/os.h"
#include "run/console.h"

// The stream is closed first, so every later return finds it shut. A null replacement means the
// new content is not whole. With a backup, the entry's sizes and checksums come from `known` or
// from reading both files back. A file whose old and new content match comes back Unchanged and is
// not kept by the group.
ReplacementGroup::Added ReplacementGroup::add(LineWriter& stream, const std::string& name, const std::string& path,
                                              os::Failure& failure, const KnownContent& known)
{
    // On a null replacement `failure` is left untouched and the stream's own failure says why;
    // addToGroup relies on this to pick its message.
    std::unique_ptr<FileReplacement> replacement = stream.closeKeepingReplacement(durable_);
    if (!replacement) {
        return Added::Failed;
    }
    // Without a backup only the path is set: sizes and checksums keep their defaults and nothing
    // compares them.
    ManifestEntry entry{.path = path};
    if (backup_ && known.sums != nullptr) {
        entry = *known.sums;
        // Copying `known.sums` whole also copies its path, so the path is set again afterwards.
        entry.path = path;
    } else if (backup_) {
        os::Failure read;
        // The old content is read from the target and the new from the temporary beside it, both
        // without the archive rule.
        if (!checksumOf(replacement->target(), false, entry.oldSize, entry.oldChecksum, read)) {
            failure = os::Failure::refusal("Could not read " + name + ": " + read.reason);
            return Added::Failed;
        }
        if (!checksumOf(replacement->temporary(), false, entry.newSize, entry.newChecksum, read)) {
            failure = os::Failure::refusal("Could not read the new content of " + name + " back: " + read.reason);
            return Added::Failed;
        }
    }
    // The sums are filled only with a backup, so only then can the contents match. For example,
    // old 120 bytes with checksum X and new 120 bytes with X give Unchanged, while 120 against 121
    // bytes goes on to be kept.
    if (backup_ && entry.oldChecksum == entry.newChecksum && entry.oldSize == entry.newSize) {
        return Added::Unchanged;
    }
    // Members keep the order of their adding, which putInPlace follows both to commit and to put
    // back.
    members_.push_back({name, std::move(replacement), std::move(entry), known.heldNow, known.archiveRule});
    return Added::Yes;
}

bool ReplacementGroup::unchangedSince(const Member& member, os::Failure& failure)
{
    // An empty `heldNow` promises nothing of the file, so it passes without a read. Otherwise the
    // target is checksummed by the member's own rule and must match exactly.
    if (member.heldNow.empty()) {
        return true;
    }
    std::uint64_t size = 0;
    std::string checksum;
    os::Failure read;
    if (!checksumOf(member.replacement->target(), member.archiveRule, size, checksum, read)) {
        failure = os::Failure::refusal("Could not read " + member.name + ": " + read.reason);
        return false;
    }
    if (checksum != member.heldNow) {
        failure = os::Failure::refusal(member.name + " changed meanwhile");
        return false;
    }
    return true;
}

std::string ReplacementGroup::leftOver(const Member& member)
{
    // This reads the replacement's last failure, so it is called right after the dropOldContent
    // that failed.
    return "Could not remove " + member.replacement->oldName() + ", a second name of the old content of " +
           member.name + ": " + member.replacement->failure().reason + "; it can be removed";
}

bool ReplacementGroup::keepBackupOfAll(os::Failure& failure)
{
    // Each target is copied into the backup and checksummed again after the copy. A size or
    // checksum that differs from what add recorded stops everything before seal, so no manifest is
    // written.
    if (!backup_->make()) {
        failure = backup_->failure();
        return false;
    }
    std::vector<ManifestEntry> entries;
    for (const Member& member : members_) {
        if (!backup_->keep(member.replacement->target(), member.entry.path)) {
            failure = backup_->failure();
            return false;
        }
        // What the backup keeps is what the manifest says: a file changed since it was read is not replaced.
        std::uint64_t size = 0;
        std::string checksum;
        os::Failure read;
        if (!checksumOf(member.replacement->target(), false, size, checksum, read)) {
            failure = os::Failure::refusal("Could not read " + member.name + ": " + read.reason);
            return false;
        }
        if (size != member.entry.oldSize || checksum != member.entry.oldChecksum) {
            failure = os::Failure::refusal(member.name + " changed while the run worked on it");
            return false;
        }
        entries.push_back(member.entry);
    }
    // `seal` gets the entries in member order, and only once every file was kept and checked.
    if (!backup_->seal(entries)) {
        failure = backup_->failure();
        return false;
    }
    return true;
}

bool ReplacementGroup::putInPlace(os::Failure& failure, std::vector<std::string>& stillNew)
{
    // The signals are held for the whole method, so a fatal signal can't stop it between the first
    // commit and the last, or while files are put back.
    const os::FatalSignalsHeld held;
    for (Member& member : members_) {
        // Every file's old content gets its second name before any file is replaced, so each
        // commit that follows can be put back.
        if (!member.replacement->keepOldContent()) {
            failure = os::Failure::refusal("Could not keep the old content of " + member.name +
                                           " beside it: " + member.replacement->failure().reason);
            return false;
        }
    }
    // Nothing has been committed yet, so on this return every file still holds its old content.
    if (backup_ && !members_.empty() && !keepBackupOfAll(failure)) {
        backup_->drop();
        return false;
    }
    // `replaced` counts the committed members. After a break it is the index of the one that
    // failed, which was not committed.
    std::size_t replaced = 0;
    for (; replaced < members_.size(); ++replaced) {
        FileReplacement& replacement = *members_[replaced].replacement;
        if (!unchangedSince(members_[replaced], failure)) {
            break;
        }
        if (!replacement.commit()) {
            failure = os::Failure::refusal("Could not replace " + members_[replaced].name + ": " +
                                           replacement.failure().reason);
            break;
        }
    }
    // For example, with five members and the third failing, `replaced` is 2: members 0 and 1 are
    // put back, and members 2 to 4 only drop their second names.
    if (replaced < members_.size()) {
        std::string notBack;
        for (std::size_t i = 0; i < replaced; ++i) {
            if (!members_[i].replacement->putBack()) {
                notBack +=
                    (notBack.empty() ? "" : ", ") + members_[i].name + ": " + members_[i].replacement->failure().reason;
                stillNew.push_back(members_[i].name);
            }
        }
        if (!notBack.empty()) {
            failure.reason += ", nor put back " + notBack;
        }
        for (std::size_t i = replaced; i < members_.size(); ++i) {
            if (!members_[i].replacement->dropOldContent()) {
                failure.reason += "; " + leftOver(members_[i]);
            }
        }
        // The backup goes only when every committed file got its old content back. If any file
        // still holds the new content, the backup stays, and putGroupInPlace names its folder.
        if (backup_ && stillNew.empty()) {
            backup_->drop();
        } else if (backup_) {
            backup_->keepForGood();
        }
        return false;
    }
    // Every file is in place here. From this point failures only add warnings, and true is
    // returned.
    if (backup_) {
        backup_->keepForGood();
    }
    std::set<std::string> syncedFolders;
    for (const Member& member : members_) {
        const os::Place& target = member.replacement->target();
        // Each folder is synced at most once, since `insert` gives false for a parent already
        // seen. A failed sync clears `synced_`, but the loop goes on.
        if (durable_ && syncedFolders.insert(os::parentOf(target.path)).second && !os::syncFolderOf(target)) {
            synced_ = false;
            groupWarnings_.push_back("Could not make the folder of " + member.name +
                                     " durable: " + os::reasonFor(os::lastError()));
        }
        if (!member.replacement->dropOldContent()) {
            groupWarnings_.push_back(leftOver(member));
        }
        if (!member.replacement->groupWarning().empty()) {
            groupWarnings_.push_back(member.replacement->groupWarning());
        }
    }
    return true;
}

Outcome addToGroup(ReplacementGroup& group, LineWriter& stream, const std::string& name, Phase phase,
                   const ManifestEntry* sums)
{
    // With a backup, an empty path means the file lies outside the working folder.
    const std::string path = group.keepsBackup() ? os::pathInWorkingFolder(name) : std::string();
    if (group.keepsBackup() && path.empty()) {
        // The stream is abandoned because add, which would close it, is never called.
        stream.abandon();
        return Outcome::failure(phase, name + " lies outside the working folder, where its backup would be kept");
    }
    os::Failure failure;
    const KnownContent known{.sums = sums};
    if (group.add(stream, name, path, failure, known) == ReplacementGroup::Added::Failed) {
        // `failure` is set only when the sums could not be read; otherwise the stream's failure
        // says why it could not close.
        return Outcome::failure(phase, failure.happened() ? failure.text() : "Could not " + stream.failure().text());
    }
    return Outcome::done();
}

Outcome putGroupInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words)
{
    os::Failure failure;
    std::vector<std::string> stillNew;
    if (!group.putInPlace(failure, stillNew)) {
        // When every committed file was put back, all files hold their old content and the failure
        // alone says what happened.
        if (stillNew.empty()) {
            return Outcome::failure(phase, failure.text());
        }
        std::string names;
        for (const std::string& name : stillNew) {
            names += (names.empty() ? "" : ", ") + name;
        }
        const std::string backup = group.backupFolder();
        // With `stillNew` {a, b} and the default words this reads "REASON; a, b hold the new
        // content, the other files the old; FOLDER keeps the old content of every file, and the
        // run ends here."
        return Outcome::endsWith(failure.text() + "; " + names + (stillNew.size() == 1 ? " holds " : " hold ") +
                                 words.newContent + ", " + words.otherFiles + " " + words.oldContent +
                                 (backup.empty() ? "" : "; " + backup + " keeps the old content of every file") +
                                 ", and the run ends here.");
    }
    // Warnings are said only after the whole group is in place, each on a line of its own, after
    // ending any open line, and escaped for the console.
    for (const std::string& warning : group.groupWarnings()) {
        errLineEnd();
        errLine(escapedForConsole(warning));
    }
    return Outcome::done();
}
