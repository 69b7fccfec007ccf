// The placement files are read on streams of their own and written through a replacement each; a failure before
// the group is put in place leaves every one of them as it was.
#include "run/placement_update.h"

#include <algorithm>

#include "ide/binary_placements.h"
#include "ide/integer_text.h"
#include "ide/map_files.h"
#include "ide/placements.h"
#include "ide/script_calls.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/archive_reader.h"
#include "run/console.h"
#include "run/folder_scan.h"
#include "run/tool_log.h"

namespace {

// The warnings of one placement file, on standard error as "SHOWN:LINE: why" or "SHOWN: inst record K: why" (SHOWN
// the file's name, or "ARCHIVE: ENTRY"), each counted for the file.
class FileWarnings {
public:
    FileWarnings(const Numbering& numbering, const std::string& file, const std::string& shown)
        : numbering_(numbering), file_(file), shown_(shown)
    {
    }
    // "SHOWN" + `where` + `number` + ": " + why: `where` is ":" before a line, ": inst record " before a record.
    void say(std::string_view where, std::uint64_t number, const RewriteResult& result) const
    {
        sayText(where, number, whyKept(result, numbering_.objectFiles));
    }
    void sayText(std::string_view where, std::uint64_t number, const std::string& text) const
    {
        std::string line = shown_;
        line += where;
        line += std::to_string(number);
        line += ": ";
        line += text;
        sayWarning(tally(), file_, line);
    }
    // The placements by ID alone that were left because the IDs outside the run are not known, said once.
    void sayLeftWithoutAvoid(std::uint64_t count, const char* what) const
    {
        if (count == 1) {
            sayWarning(tally(), file_,
                       shown_ + ": 1 " + what +
                           " of a renumbered ID is left as it is: without --avoid the tool can't know that no other "
                           "definition has its ID; name the game's data with --avoid");
        } else if (count != 0) {
            sayWarning(tally(), file_,
                       shown_ + ": " + std::to_string(count) + " " + what +
                           "s of renumbered IDs are left as they are: without --avoid the tool can't know that no "
                           "other definition has their IDs; name the game's data with --avoid");
        }
    }

private:
    WarningTally* tally() const { return numbering_.totals == nullptr ? nullptr : &numbering_.totals->warnings; }

    const Numbering& numbering_;
    const std::string& file_;
    std::string shown_;
};

// Warnings about inst lines left as they are or updated by their ID alone.
class PlacementWarnings final : public PlacementReport {
public:
    explicit PlacementWarnings(const FileWarnings& warnings) : warnings_(warnings) {}
    void warned(std::uint64_t lineNumber, const RewriteResult& result) override
    {
        warnings_.say(":", lineNumber, result);
    }

private:
    const FileWarnings& warnings_;
};

// Warnings about binary records left as they are.
class RecordWarnings final : public BinaryPlacementReport {
public:
    explicit RecordWarnings(const FileWarnings& warnings) : warnings_(warnings) {}
    void warned(std::uint64_t record, const RewriteResult& result) override
    {
        warnings_.say(": inst record ", record, result);
    }

private:
    const FileWarnings& warnings_;
};

// Warnings about model values of a map file left as they are, and about values that are no IDs but hold a digit.
class MapWarnings final : public MapReport {
public:
    explicit MapWarnings(const FileWarnings& warnings) : warnings_(warnings) {}
    void warned(const MapValue& value, const RewriteResult& result) override { warnings_.say(":", value.line, result); }
    void notAnId(const MapValue& value) override
    {
        warnings_.sayText(":", value.line,
                          "its value '" + valueAsShown(value) + "' is not an ID the tool can update; left as it is");
    }

private:
    const FileWarnings& warnings_;
};

// The map file open on `reader` through `out`, as updateBinary does a binary one.
std::string updateMap(LineReader& reader, ByteSink& out, const Numbering& numbering, const std::string& name,
                      std::uint64_t& updated, bool& changed)
{
    reader.setKindOfFile("a map file");
    const FileWarnings said(numbering, name, name);
    MapWarnings warnings(said);
    const MapUpdate update = updateMapFile(reader, out, numbering.objects, warnings);
    if (!reader.failure().empty()) {
        return {};
    }
    if (update.problem) {
        return "Could not read " + name + ": it is not well-formed: " + mapProblemText(*update.problem);
    }
    said.sayLeftWithoutAvoid(update.elsewhereUnknown, "map placement");
    updated = update.updated;
    changed = changed || update.changed;
    return {};
}

// The binary placement file open on `reader` through `out`; the number of its records updated. Its records of
// renumbered IDs are all left while the IDs outside the run are not known, said once.
std::string updateBinary(LineReader& reader, ByteSink& out, const Numbering& numbering, const std::string& name,
                         std::uint64_t& updated, bool& changed)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return {};
    }
    const FileWarnings said(numbering, name, name);
    RecordWarnings warnings(said);
    BinaryPlacementPass pass(size, numbering.objects, warnings);
    std::string_view bytes;
    while (reader.nextBytes(bytes)) {
        pass.put(bytes, out);
    }
    std::string problem = pass.finish(out);
    if (!reader.failure().empty()) {
        return {}; // the stream's own failure says why the bytes ended
    }
    if (!problem.empty()) {
        return "Could not read " + name + ": " + problem;
    }
    said.sayLeftWithoutAvoid(pass.unknownElsewhere(), "binary placement");
    updated = pass.updated();
    changed = changed || pass.changed();
    return {};
}

// ---- Archives: only the binary placement entries are read, and only their changed records written.

// Warnings about the records of an archive's entry, as RecordWarnings says them with "ARCHIVE: ENTRY" as the name;
// the entry's bytes as the pass leaves them come through it, and the spans from a changed record's first byte to the
// last changed ID before a gap of 256 KiB, 1 MiB of span or the entry's end are written to `stream` at their place in
// the archive, so that one write carries the changes of many records. With `sums`, every byte that comes through goes
// to the new content's checksum.
class ArchiveRecords final : public BinaryPlacementReport, public ByteSink {
public:
    ArchiveRecords(RecordWarnings& warnings, LineWriter* stream, std::uint64_t entryAt, ArchiveSums* sums)
        : warnings_(warnings), stream_(stream), entryAt_(entryAt), sums_(sums)
    {
    }
    void warned(std::uint64_t record, const RewriteResult& result) override { warnings_.warned(record, result); }
    // Called before the record's bytes come through putBytes, with those of the records before it in its run: a
    // span that begins here leaves those out, and one that the gap before it ends is written first.
    void updated(std::uint64_t idAt, std::int32_t newId) override
    {
        (void)newId;
        if (open_ && idAt - kInstIdAt - changedEnd_ >= kMostGap) {
            writeSpan();
        }
        if (!open_) {
            open_ = true;
            spanAt_ = idAt - kInstIdAt;
            span_.clear();
        }
        changedEnd_ = idAt + 4;
    }
    void putBytes(std::string_view head, std::string_view tail) override
    {
        for (const std::string_view part : {head, tail}) {
            if (sums_ != nullptr) {
                sums_->newOnly(part);
            }
            if (open_) {
                const std::uint64_t before = spanAt_ > position_ ? spanAt_ - position_ : 0;
                span_ += part.substr(static_cast<std::size_t>(std::min<std::uint64_t>(before, part.size())));
            }
            position_ += part.size();
            if (open_ && (position_ - changedEnd_ >= kMostGap || span_.size() >= kMostSpan)) {
                writeSpan();
            }
        }
    }
    // The span in hand, written; at the entry's end.
    void writeSpan()
    {
        if (open_ && stream_ != nullptr) {
            (void)stream_->writeAt(entryAt_ + spanAt_,
                                   std::string_view(span_).substr(0, static_cast<std::size_t>(changedEnd_ - spanAt_)));
        }
        open_ = false;
    }

private:
    static constexpr std::uint64_t kMostGap = std::uint64_t{1} << 18;
    // A span is written once it holds this many bytes, so that memory does not grow with an entry.
    static constexpr std::size_t kMostSpan = std::size_t{1} << 20;

    RecordWarnings& warnings_;
    LineWriter* stream_;
    std::uint64_t entryAt_;
    ArchiveSums* sums_;
    std::uint64_t position_ = 0; // the entry's bytes that came through
    bool open_ = false;          // a span is in hand
    std::uint64_t spanAt_ = 0;
    std::uint64_t changedEnd_ = 0;
    std::string span_;
};

// The archive open on `reader`, its new content made in `stream` (none in a dry run) as the old one with the changed
// records written over it: the blocks it shares with the old file, where the file system shares blocks, are
// never written. With `sums`, the whole archive is read, and the checksums of its old and new content made.
std::string updateArchive(LineReader& reader, LineWriter* stream, const Numbering& numbering, const std::string& name,
                          PlacementCount& count, bool& changed, ArchiveSums* sums)
{
    std::vector<ArchiveEntry> entries;
    if (std::string problem = readArchiveEntries(reader, entries, sums);
        !problem.empty() || !reader.failure().empty()) {
        return problem.empty() ? std::string() : "Could not read " + name + ": the archive " + problem;
    }
    os::CloneWay way = os::CloneWay::Copied;
    if (stream != nullptr && !stream->startAsTheOldContent(way)) {
        return {};
    }
    count.entries = 0;
    std::string problem;
    eachBinaryEntry(
        reader, entries,
        [&](const ArchiveEntry& entry, const std::string& magic) {
            const FileWarnings said(numbering, name, name + ": " + entry.name);
            RecordWarnings warnings(said);
            ArchiveRecords records(warnings, stream, entry.offset, sums);
            BinaryPlacementPass pass(entry.size, numbering.objects, records);
            walkEntry(reader, entry, magic, pass, records, sums);
            const std::string entryProblem = pass.finish(records);
            records.writeSpan();
            if (!entryProblem.empty() && reader.failure().empty()) {
                problem = "Could not read " + name + ": its entry '" + entry.name + "': " + entryProblem;
                return false;
            }
            said.sayLeftWithoutAvoid(pass.unknownElsewhere(), "binary placement");
            count.updated += pass.updated();
            *count.entries += pass.updated() != 0 ? 1 : 0;
            changed = changed || pass.changed();
            return reader.failure().empty() && (stream == nullptr || stream->failure().empty());
        },
        sums);
    if (sums != nullptr && problem.empty()) {
        readThrough(reader, UINT64_MAX, *sums);
    }
    return problem;
}

// A run in place changes no file at all when one of its placement files fails; a batch, no placement file.
Phase phaseOf(const Numbering& numbering) { return numbering.inPlace ? Phase::InPlace : Phase::Placements; }

Outcome keptIfFailed(const OpenedFile& stream, Phase phase)
{
    return stream.failure().empty() ? Outcome::done() : Outcome::failure(phase, "Could not " + stream.failure());
}

// One placement file's new content, whole beside it, joined to the group; the number of its lines updated. A dry
// run (no group) reads and checks the file as a run does, its new content going nowhere.
Outcome updateOne(const Numbering& numbering, const std::string& name, ReplacementGroup* group, PlacementCount& count,
                  bool& changed)
{
    const Phase phase = phaseOf(numbering);
    const auto placementsKept = [phase](const std::string& what) { return Outcome::failure(phase, what); };
    if (const std::string refusal = refusalOf(name); !refusal.empty()) {
        return placementsKept(refusal);
    }
    // The file is read on a stream of its own, opened where the replacing stream's name led: the replacing
    // stream's reads would see the new content. A dry run opens it for update too, as a run does, so that a file
    // the run could not update is said so; its replacing stream is never opened, and takes every byte and keeps
    // none.
    LineReader reader;
    LineWriter stream;
    if (group == nullptr) {
        if (!reader.openForUpdate(name)) {
            return placementsKept("Could not open " + name + ": " + reader.failureReason());
        }
    } else {
        stream.refuseLinksOfOthers();
        if (!stream.openForUpdate(name) || !reader.openForUpdateAt(stream)) {
            return placementsKept("Could not open " + name + ": " +
                                  (stream.isOpen() ? reader.failureReason() : stream.failureReason()));
        }
        if (stream.replaceOnClose() == FileReplacement::Begun::FolderRefuses) {
            return placementsKept("Could not write " + name +
                                  ": its folder takes no new files, so it can't be replaced "
                                  "whole");
        }
        if (!stream.failure().empty()) {
            return placementsKept("Could not " + stream.failure());
        }
    }
    reader.setLineEnds(LineEnds::Kept);
    reader.setKindOfFile("a placement file");
    std::uint64_t& updated = count.updated;
    count.kind = isArchiveFileName(name)                      ? PlacementKind::Archive
                 : reader.nextBytesAre(kBinaryPlacementMagic) ? PlacementKind::Binary
                 : isMapFileName(name)                        ? PlacementKind::Map
                                                              : PlacementKind::Text;
    // The checksums of an archive kept in a backup are made in its one read here.
    ArchiveSums sums;
    const bool summed = group != nullptr && group->keepsBackup() && count.kind == PlacementKind::Archive;
    if (count.kind == PlacementKind::Archive) {
        if (std::string problem = updateArchive(reader, group == nullptr ? nullptr : &stream, numbering, name, count,
                                                changed, summed ? &sums : nullptr);
            !problem.empty()) {
            return placementsKept(problem);
        }
    } else if (count.kind != PlacementKind::Text) {
        const FlushHold hold(stream);
        const auto update = count.kind == PlacementKind::Binary ? updateBinary : updateMap;
        if (std::string problem = update(reader, stream, numbering, name, updated, changed); !problem.empty()) {
            return placementsKept(problem);
        }
    } else {
        const FileWarnings said(numbering, name, name);
        PlacementWarnings warnings(said);
        const FlushHold hold(stream);
        updated = updatePlacementLines(reader, stream, numbering.objects, warnings, changed);
    }
    for (const OpenedFile* done : std::initializer_list<const OpenedFile*>{&reader, &stream}) {
        if (Outcome o = keptIfFailed(*done, phase); !o.isDone()) {
            return o;
        }
    }
    reader.close();
    if (group == nullptr) {
        return Outcome::done();
    }
    if (!summed) {
        return addToGroup(*group, stream, name, phase);
    }
    const ManifestEntry made{.path = name,
                             .oldSize = sums.bytesRead(),
                             .oldChecksum = sums.oldChecksum(),
                             .newSize = sums.bytesWritten(),
                             .newChecksum = sums.newChecksum()};
    return addToGroup(*group, stream, name, phase, &made);
}

} // namespace

std::uint64_t placementsToUpdate(const Numbering& numbering, const std::string& name)
{
    // What would be said of each placement is not said: the file is not updated.
    struct Silent final : PlacementReport, BinaryPlacementReport, MapReport {
        void warned(std::uint64_t /*line*/, const RewriteResult& /*result*/) override {}
        void warned(const MapValue& /*value*/, const RewriteResult& /*result*/) override {}
        void notAnId(const MapValue& /*value*/) override {}
    } silent;
    LineReader reader;
    LineWriter nowhere; // never opened: it takes every byte and keeps none
    std::uint64_t size = 0;
    if (isArchiveFileName(name) || !reader.openForReading(name) || !reader.sizeOfFile(size)) {
        return 0;
    }
    reader.setLineEnds(LineEnds::Kept);
    std::uint64_t updated = 0;
    bool changed = false;
    if (reader.nextBytesAre(kBinaryPlacementMagic)) {
        BinaryPlacementPass pass(size, numbering.objects, silent);
        std::string_view bytes;
        while (reader.nextBytes(bytes)) {
            pass.put(bytes, nowhere);
        }
        updated = pass.finish(nowhere).empty() ? pass.updated() : 0;
    } else if (isMapFileName(name)) {
        const MapUpdate update = updateMapFile(reader, nowhere, numbering.objects, silent);
        updated = update.problem ? 0 : update.updated;
    } else {
        updated = updatePlacementLines(reader, nowhere, numbering.objects, silent, changed);
    }
    return reader.failure().empty() ? updated : 0;
}

std::string binaryHeaderProblem(LineReader& reader)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return {};
    }
    std::string header;
    readBytes(reader, kBinaryHeaderSize, header);
    BinaryLayout layout;
    return reader.failure().empty() ? readBinaryHeader(header, size, layout) : std::string();
}

std::string archiveProblem(LineReader& reader)
{
    std::vector<ArchiveEntry> entries;
    if (std::string problem = readArchiveEntries(reader, entries); !problem.empty()) {
        return problem;
    }
    std::string problem;
    std::string header;
    eachBinaryEntry(reader, entries, [&](const ArchiveEntry& entry, const std::string& magic) {
        readBytes(reader, kBinaryHeaderSize - magic.size(), header);
        BinaryLayout layout;
        if (std::string entryProblem = readBinaryHeader(magic + header, entry.size, layout);
            !entryProblem.empty() && reader.failure().empty()) {
            problem = "holds an entry '" + entry.name +
                      "' that is a binary placement file whose header does not fit "
                      "it: " +
                      entryProblem;
            return false;
        }
        return true;
    });
    return problem;
}

bool isArchiveFileName(const std::string& name) { return hasExtension(name, ".img"); }

bool isMapFileName(const std::string& name) { return hasExtension(name, ".map"); }

std::string mapFileProblem(LineReader& reader)
{
    reader.setLineEnds(LineEnds::Kept);
    reader.setKindOfFile("a map file");
    const std::optional<MapProblem> problem = checkMapFile(reader);
    return problem && reader.failure().empty() ? mapProblemText(*problem) : std::string();
}

namespace {

// What a script's call that names an old ID is told as, or empty for an ID the run did not renumber.
std::string scriptCallText(const Numbering& numbering, const std::string& name, std::uint64_t lineNumber,
                           const ScriptModel& call)
{
    const Lookup lookup = numbering.objects.byOldId(call.id);
    // A call of an ID that its one object keeps needs no change.
    if ((lookup.match != Match::One && lookup.match != Match::Ambiguous) ||
        (lookup.match == Match::One && lookup.newId == call.id)) {
        return {};
    }
    std::string text = name + ":" + std::to_string(lineNumber) + ": the script names the ";
    const std::string id = decimalText(call.id);
    if (lookup.match == Match::Ambiguous) {
        return text + "ID " + id + ", which the run renumbered for more than one object; look at it by hand";
    }
    // An ID a definition outside the run has too may well mean that other object.
    if (numbering.objects.byIdAlone(call.id).match == Match::DefinedElsewhere) {
        return text + "ID " + id + ", which the run renumbered to " + decimalText(lookup.newId) +
               " but a definition outside the run has too; look at it by hand";
    }
    return text + "old ID " + id + " (now " + decimalText(lookup.newId) + "); change it by hand";
}

} // namespace

void sayScriptCalls(const Numbering& numbering, const std::vector<std::string>& scripts)
{
    std::vector<ScriptModel> found;
    WarningTally* const tally = numbering.totals == nullptr ? nullptr : &numbering.totals->warnings;
    for (const std::string& name : scripts) {
        LineReader script;
        script.setKindOfFile("a script");
        if (!script.openForReading(name)) {
            sayWarning(tally, name,
                       "Could not open " + name + ": " + script.failureReason() + "; its calls are not told.");
            continue;
        }
        std::uint64_t lineNumber = 0;
        script.forEachLine([&](std::string_view line) {
            ++lineNumber;
            found.clear();
            findScriptModels(line, found);
            for (const ScriptModel& call : found) {
                if (const std::string said = scriptCallText(numbering, name, lineNumber, call); !said.empty()) {
                    sayWarning(tally, name, said);
                }
            }
        });
        script.close();
        if (!script.failure().empty()) {
            sayWarning(tally, name, "Could not " + script.failure() + "; its calls are not all told.");
        }
    }
}

Outcome joinPlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements,
                       ReplacementGroup* group, std::vector<PlacementCount>& updated, bool& changed)
{
    updated.assign(placements.size(), {});
    for (std::size_t i = 0; i < placements.size(); ++i) {
        files.fileInHand = placements[i];
        if (Outcome o = updateOne(numbering, placements[i], group, updated[i], changed); !o.isDone()) {
            return o;
        }
    }
    return Outcome::done();
}

Outcome putGroupInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words)
{
    std::string failure;
    std::vector<std::string> stillNew;
    if (!group.putInPlace(failure, stillNew)) {
        if (stillNew.empty()) {
            return Outcome::failure(phase, failure);
        }
        std::string names;
        for (const std::string& name : stillNew) {
            names += (names.empty() ? "" : ", ") + name;
        }
        const std::string backup = group.backupFolder();
        return Outcome::endsWith(failure + "; " + names + (stillNew.size() == 1 ? " holds " : " hold ") +
                                 words.newContent + ", " + words.otherFiles + " " + words.oldContent +
                                 (backup.empty() ? "" : "; " + backup + " keeps the old content of every file") +
                                 ", and the run ends here.");
    }
    for (const std::string& warning : group.groupWarnings()) {
        errLineEnd();
        errLine(escapedForConsole(warning));
    }
    return Outcome::done();
}

void sayPlacementsUpdated(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements,
                          const std::vector<PlacementCount>& updated)
{
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (numbering.totals != nullptr) {
            numbering.totals->placementsUpdated(updated[i].kind, updated[i].updated);
        }
        if (updated[i].updated == 0 && !numbering.verbose) {
            continue;
        }
        const std::string line = placements[i] + ": " + counted(updated[i].updated, "placement", "placements") +
                                 " updated" +
                                 (updated[i].entries ? " in " + counted(*updated[i].entries, "entry", "entries") : "");
        outLine(escapedForConsole(line));
        ToolLog(files.log).placementsRecord(line);
    }
}

Outcome updatePlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements)
{
    ReplacementGroup group;
    std::vector<PlacementCount> updated;
    bool changed = false;
    if (Outcome o = joinPlacements(files, numbering, placements, files.dryRun ? nullptr : &group, updated, changed);
        !o.isDone()) {
        return o;
    }
    if (!files.dryRun) {
        if (Outcome o = putGroupInPlace(group, Phase::Placements, {.otherFiles = "the other placement files"});
            !o.isDone()) {
            return o;
        }
    }
    sayPlacementsUpdated(files, numbering, placements, updated);
    return Outcome::done();
}
