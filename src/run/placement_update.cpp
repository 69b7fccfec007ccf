// Each placement file is read on a stream of its own and written through a replacement; a failure before the group
// is put in place leaves every one as it was. A new kind of file gets an updater unit, and its place in kindOf here.
#include "run/placement_update.h"

#include <initializer_list>

#include "ide/binary_placements.h"
#include "ide/map_files.h"
#include "ide/placements.h"
#include "run/answer_checks.h"
#include "run/archive_reader.h"
#include "run/archive_update.h"
#include "run/binary_placements_update.h"
#include "run/console.h"
#include "run/folder_scan.h"
#include "run/line_reader.h"
#include "run/line_writer.h"
#include "run/map_file_update.h"
#include "run/result_sink.h"
#include "run/text_placements_update.h"
#include "run/tool_log.h"

namespace {

Outcome keptIfFailed(const OpenedFile& stream, Phase phase)
{
    return !stream.failure().happened() ? Outcome::done()
                                        : Outcome::failure(phase, "Could not " + stream.failure().text());
}

// What the placement file `name` open on `reader` at its first byte is: an archive or a map file by its name, a
// binary placement file by its first bytes, else a file of text lines.
PlacementKind kindOf(const std::string& name, LineReader& reader)
{
    return isArchiveFileName(name)                      ? PlacementKind::Archive
           : reader.nextBytesAre(kBinaryPlacementMagic) ? PlacementKind::Binary
           : isMapFileName(name)                        ? PlacementKind::Map
                                                        : PlacementKind::Text;
}

// The updater of a kind of placement file that is written whole through its stream: all but an archive, whose
// changed records alone are written (see updateArchive).
using StreamUpdater = bool (*)(LineReader& reader, LineWriter& out, const Numbering& numbering, const std::string& name,
                               std::uint64_t& updated, bool& changed, os::Failure& failure);
StreamUpdater updaterOf(PlacementKind kind)
{
    return kind == PlacementKind::Binary ? updateBinaryPlacements
           : kind == PlacementKind::Map  ? updateMapPlacements
                                         : updateTextPlacements;
}

// One placement file's new content, whole beside it, added to the group through `sink`; the number of its lines
// updated. A dry run's sink reads and checks the file as a run does, its new content going nowhere.
Outcome updateOne(const ResultSink& sink, const Numbering& numbering, const std::string& name, Phase phase,
                  ReplacementGroup& group, PlacementCount& count, bool& changed)
{
    if (os::Failure refusal; !acceptsName(name, refusal)) {
        return Outcome::failure(phase, refusal.text());
    }
    LineReader reader;
    LineWriter stream;
    if (Outcome o = sink.openPlacement(reader, stream, name, phase); !o.isDone()) {
        return o;
    }
    reader.setLineEnds(LineEnds::Kept);
    reader.setKindOfFile("a placement file");
    count.kind = kindOf(name, reader);
    // The checksums of an archive kept in a backup are made in its one read here, where its new content is written.
    ArchiveSums sums;
    const bool written = stream.isOpen();
    const bool summed = written && group.keepsBackup() && count.kind == PlacementKind::Archive;
    os::Failure failure;
    bool updated = false;
    if (count.kind == PlacementKind::Archive) {
        updated = updateArchive(reader, written ? &stream : nullptr, numbering, name, count, changed,
                                summed ? &sums : nullptr, failure);
    } else {
        const FlushHold hold(stream);
        updated = updaterOf(count.kind)(reader, stream, numbering, name, count.updated, changed, failure);
    }
    if (!updated) {
        return Outcome::failure(phase, "Could not " + failure.text());
    }
    for (const OpenedFile* done : std::initializer_list<const OpenedFile*>{&reader, &stream}) {
        if (Outcome o = keptIfFailed(*done, phase); !o.isDone()) {
            return o;
        }
    }
    reader.close();
    if (!summed) {
        return sink.addToGroup(group, stream, name, phase, nullptr);
    }
    const ManifestEntry made{.path = name,
                             .oldSize = sums.bytesRead(),
                             .oldChecksum = sums.oldChecksum(),
                             .newSize = sums.bytesWritten(),
                             .newChecksum = sums.newChecksum()};
    return sink.addToGroup(group, stream, name, phase, &made);
}

} // namespace

bool isArchiveFileName(const std::string& name) { return hasExtension(name, ".img"); }

bool isMapFileName(const std::string& name) { return hasExtension(name, ".map"); }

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
    return !reader.failure().happened() ? updated : 0;
}

Outcome addPlacementsToGroup(WorkingFiles& files, const Numbering& numbering,
                             const std::vector<std::string>& placements, Phase phase, ReplacementGroup& group,
                             std::vector<PlacementCount>& updated, bool& changed)
{
    updated.assign(placements.size(), {});
    for (std::size_t i = 0; i < placements.size(); ++i) {
        files.fileInHand = placements[i];
        if (Outcome o = updateOne(files.sink, numbering, placements[i], phase, group, updated[i], changed);
            !o.isDone()) {
            return o;
        }
    }
    return Outcome::done();
}

void sayPlacementsUpdated(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                          const std::vector<std::string>& placements, const std::vector<PlacementCount>& updated)
{
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (numbering.totals != nullptr) {
            numbering.totals->placementsUpdated(updated[i].kind, updated[i].updated);
        }
        if (updated[i].updated == 0 && !mode.verbose) {
            continue;
        }
        const std::string line = placements[i] + ": " + counted(updated[i].updated, "placement", "placements") +
                                 " updated" +
                                 (updated[i].entries ? " in " + counted(*updated[i].entries, "entry", "entries") : "");
        outLine(escapedForConsole(line));
        ToolLog(files.log).placementsRecord(line);
    }
}

Outcome updatePlacements(const RunMode& mode, WorkingFiles& files, const Numbering& numbering,
                         const std::vector<std::string>& placements)
{
    ReplacementGroup group;
    std::vector<PlacementCount> updated;
    bool changed = false;
    // A batch changes no placement file when one of them fails.
    if (Outcome o = addPlacementsToGroup(files, numbering, placements, Phase::Placements, group, updated, changed);
        !o.isDone()) {
        return o;
    }
    if (Outcome o = files.sink.putInPlace(group, Phase::Placements, {.otherFiles = "the other placement files"});
        !o.isDone()) {
        return o;
    }
    sayPlacementsUpdated(mode, files, numbering, placements, updated);
    return Outcome::done();
}
