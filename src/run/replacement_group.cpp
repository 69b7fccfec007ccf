// Each file's old content gets its second name beside it even when a backup keeps it too: the backup may lie on
// another file system, where a rename can't put it back.
#include "run/replacement_group.h"

#include "os/os.h"

ReplacementGroup::Joined ReplacementGroup::add(LineWriter& stream, const std::string& name, const std::string& path,
                                               std::string& failure)
{
    std::unique_ptr<FileReplacement> replacement = stream.closeKeepingReplacement(backup_ != nullptr);
    if (!replacement) {
        return Joined::Failed;
    }
    ManifestEntry entry{.path = path};
    if (backup_) {
        std::string reason;
        if (!checksumOf(replacement->target(), entry.oldSize, entry.oldChecksum, reason)) {
            failure = "Could not read " + name + ": " + reason;
            return Joined::Failed;
        }
        if (!checksumOf(replacement->temporary(), entry.newSize, entry.newChecksum, reason)) {
            failure = "Could not read the new content of " + name + " back: " + reason;
            return Joined::Failed;
        }
        if (entry.oldChecksum == entry.newChecksum && entry.oldSize == entry.newSize) {
            return Joined::Unchanged;
        }
    }
    members_.push_back({name, std::move(replacement), std::move(entry)});
    return Joined::Yes;
}

bool ReplacementGroup::keepBackupOfAll(std::string& failure)
{
    if (!backup_->make()) {
        failure = backup_->reason();
        return false;
    }
    std::vector<ManifestEntry> entries;
    for (const Member& member : members_) {
        if (!backup_->keep(member.replacement->target(), member.entry.path)) {
            failure = backup_->reason();
            return false;
        }
        entries.push_back(member.entry);
    }
    if (!backup_->seal(entries)) {
        failure = backup_->reason();
        return false;
    }
    return true;
}

bool ReplacementGroup::putInPlace(std::string& failure, std::vector<std::string>& stillNew)
{
    const os::FatalSignalsHeld held;
    for (Member& member : members_) {
        if (!member.replacement->keepOldContent()) {
            failure =
                "Could not keep the old content of " + member.name + " beside it: " + member.replacement->reason();
            return false;
        }
    }
    if (backup_ && !members_.empty() && !keepBackupOfAll(failure)) {
        backup_->drop();
        return false;
    }
    std::size_t replaced = 0;
    for (; replaced < members_.size(); ++replaced) {
        FileReplacement& replacement = *members_[replaced].replacement;
        if (!replacement.commit()) {
            failure = "Could not replace " + members_[replaced].name + ": " + replacement.reason();
            break;
        }
    }
    if (replaced < members_.size()) {
        std::string notBack;
        for (std::size_t i = 0; i < replaced; ++i) {
            if (!members_[i].replacement->putBack()) {
                notBack += (notBack.empty() ? "" : ", ") + members_[i].name + ": " + members_[i].replacement->reason();
                stillNew.push_back(members_[i].name);
            }
        }
        if (!notBack.empty()) {
            failure += ", nor put back " + notBack;
        }
        if (backup_ && stillNew.empty()) {
            backup_->drop();
        } else if (backup_) {
            backup_->keepForGood();
        }
        return false;
    }
    if (backup_) {
        backup_->keepForGood();
    }
    for (const Member& member : members_) {
        member.replacement->dropOldContent();
        if (!member.replacement->groupWarning().empty()) {
            groupWarnings_.push_back(member.replacement->groupWarning());
        }
    }
    return true;
}

Outcome joined(ReplacementGroup& group, LineWriter& stream, const std::string& name, Phase phase)
{
    const std::string path = group.keepsBackup() ? os::pathInWorkingFolder(name) : std::string();
    if (group.keepsBackup() && path.empty()) {
        stream.abandon();
        return Outcome::failure(phase, name + " lies outside the working folder, where its backup would be kept");
    }
    std::string failure;
    if (group.add(stream, name, path, failure) == ReplacementGroup::Joined::Failed) {
        return Outcome::failure(phase, failure.empty() ? "Could not " + stream.failure() : failure);
    }
    return Outcome::done();
}
