// Files whose new content is made whole first, each beside its file, and then put in place all together: the
// placement files of a batch, or every file of a run in place, which also keeps a backup of each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/backup.h"
#include "run/file_replacement.h"
#include "run/line_writer.h"
#include "run/outcome.h"

// What is known of a file as it is added to a ReplacementGroup. `heldNow`: the file must still hold content of that
// checksum (by the archive rule of a manifest of version 1 with `archiveRule`) just before it is replaced, or the
// group is not put in place. `sums`: the sizes and checksums of its old and new content, made as it was read (an
// archive's).
struct KnownContent {
    std::string heldNow{};
    bool archiveRule = false;
    const ManifestEntry* sums = nullptr;
};

// A file is added to the group once its new content is whole: its stream is closed then, and the group keeps only the
// replacement, so that a large group holds neither buffers nor descriptors. A group dropped before it is put in
// place leaves every file as it was.
class ReplacementGroup {
public:
    // From now on the group keeps a backup (see Backup) of every file it replaces: the files added to it are
    // checksummed, old and new content, and made durable.
    void keepBackup()
    {
        backup_ = std::make_unique<Backup>();
        makeDurable();
    }
    // From now on the new content of each file added is on the disk before it takes the file's place, and the
    // files' folders are once all of them are in place.
    void makeDurable() { durable_ = true; }
    // After putInPlace: false when a folder could not be made durable (a group warning says which).
    bool isDurable() const { return synced_; }

    enum class Added {
        Yes,
        Unchanged, // with a backup: the new content is the old one, and the file is left alone
        Failed,    // the new content is not whole: the stream's failure says why
    };
    // Closes `stream`, which replaces the file `name`, and keeps its replacement. With a backup, `path` is the
    // file's path from the working folder, where the backup keeps it; the old and the new content are read back for
    // their checksums unless `known` has them, and a failure to read them is said in `failure`.
    Added add(LineWriter& stream, const std::string& name, const std::string& path, os::Failure& failure,
              const KnownContent& known = {});
    // Puts every file in place, all or none: each one's old content is first kept under a second name of the run's
    // own beside it (and in the backup, whose manifest is written and which is made durable with the new files),
    // then the files take their new content in the order they were added; when one can't, those before it get their
    // old content back, and the backup goes. The fatal signals are held meanwhile and taken after. False when the
    // group is not in place: `failure` says what the system refused ("Could not replace NAME: REASON"), and
    // `stillNew` names the files that hold the new content all the same, as putting them back failed too
    // (`failure` then says that as well, and the backup stays).
    bool putInPlace(os::Failure& failure, std::vector<std::string>& stillNew);
    // After putInPlace: the warnings of files that could not keep their group, in order.
    const std::vector<std::string>& groupWarnings() const { return groupWarnings_; }
    // The backup folder that stays once the group was put in place (or not put back); empty without one.
    std::string backupFolder() const { return backup_ ? backup_->folder() : std::string(); }
    bool empty() const { return members_.empty(); }
    bool keepsBackup() const { return backup_ != nullptr; }

private:
    struct Member {
        std::string name;
        std::unique_ptr<FileReplacement> replacement;
        ManifestEntry entry;
        std::string heldNow;
        bool archiveRule = false;
    };
    // True when the member's file can be replaced now; false, with `failure` saying why, when it no longer holds
    // what it should.
    static bool unchangedSince(const Member& member, os::Failure& failure);
    // What to say of the second name of a member's old content that could not be removed.
    static std::string leftOver(const Member& member);
    bool keepBackupOfAll(os::Failure& failure);

    std::vector<Member> members_;
    std::vector<std::string> groupWarnings_;
    std::unique_ptr<Backup> backup_;
    bool durable_ = false;
    bool synced_ = true;
};

// `stream`, whose new content is whole, added to `group`, with the file's path from the working folder when the
// group keeps a backup; the run ends in `phase` when it can't be added. A file whose content stays is left alone.
// `sums`: as KnownContent's.
Outcome addToGroup(ReplacementGroup& group, LineWriter& stream, const std::string& name, Phase phase,
                   const ManifestEntry* sums = nullptr);

// How the end of a group that was put in place partway names what the files hold: "NAMES hold `newContent`,
// `otherFiles` `oldContent`".
struct GroupWords {
    const char* newContent = "the new content";
    const char* otherFiles = "the other files";
    const char* oldContent = "the old";
};
// The group put in place; when it can't be, the run ends in `phase`, or, where files were not put back, saying which
// hold what (see GroupWords).
Outcome putGroupInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words = {});
