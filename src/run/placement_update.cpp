// The placement files are read on streams of their own and written through a replacement each; a failure before
// the group is put in place leaves every one of them as it was.
#include "run/placement_update.h"

#include "ide/binary_placements.h"
#include "ide/integer_text.h"
#include "ide/map_files.h"
#include "ide/placements.h"
#include "ide/script_calls.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/console.h"
#include "run/tool_log.h"

namespace {

// Warnings about inst lines left as they are or updated by their ID alone, on standard error as "NAME:LINE: why".
class PlacementWarnings final : public PlacementReport {
public:
    PlacementWarnings(const std::string& name, const std::vector<std::string>& objectFiles)
        : name_(name), objectFiles_(objectFiles)
    {
    }
    void warned(std::uint64_t lineNumber, const RewriteResult& result) override
    {
        errLine(escapedForConsole(name_ + ":" + std::to_string(lineNumber) + ": " + whyKept(result, objectFiles_)));
    }

private:
    const std::string& name_;
    const std::vector<std::string>& objectFiles_;
};

// Warnings about binary records left as they are, on standard error as "NAME: inst record K: why".
class RecordWarnings final : public BinaryPlacementReport {
public:
    RecordWarnings(const std::string& name, const std::vector<std::string>& objectFiles)
        : name_(name), objectFiles_(objectFiles)
    {
    }
    void warned(std::uint64_t record, const RewriteResult& result) override
    {
        errLine(escapedForConsole(name_ + ": inst record " + std::to_string(record) + ": " +
                                  whyKept(result, objectFiles_)));
    }

private:
    const std::string& name_;
    const std::vector<std::string>& objectFiles_;
};

// The placements by ID alone of a file that were left because the IDs outside the run are not known, said once.
void sayLeftWithoutAvoid(const std::string& name, std::uint64_t count, const char* what)
{
    if (count == 1) {
        errLine(escapedForConsole(name + ": 1 " + what +
                                  " of a renumbered ID is left as it is: without --avoid the tool can't know that no "
                                  "other definition has its ID; name the game's data with --avoid"));
    } else if (count != 0) {
        errLine(escapedForConsole(name + ": " + std::to_string(count) + " " + what +
                                  "s of renumbered IDs are left as they are: without --avoid the tool can't know that "
                                  "no other definition has their IDs; name the game's data with --avoid"));
    }
}

// Warnings about model values of a map file left as they are, on standard error as "NAME:LINE: why".
class MapWarnings final : public MapReport {
public:
    MapWarnings(const std::string& name, const std::vector<std::string>& objectFiles)
        : name_(name), objectFiles_(objectFiles)
    {
    }
    void warned(const MapValue& value, const RewriteResult& result) override
    {
        errLine(escapedForConsole(name_ + ":" + std::to_string(value.line) + ": " + whyKept(result, objectFiles_)));
    }

private:
    const std::string& name_;
    const std::vector<std::string>& objectFiles_;
};

// The map file open on `reader` through `out`, as updateBinary does a binary one.
std::string updateMap(LineReader& reader, ByteSink& out, const Numbering& numbering, const std::string& name,
                      std::uint64_t& updated, bool& changed)
{
    MapWarnings warnings(name, numbering.objectFiles);
    const MapUpdate update = updateMapFile(reader, out, numbering.objects, warnings);
    if (!reader.failure().empty()) {
        return {};
    }
    if (update.problem) {
        return "Could not read " + name + ": it is not well-formed: " + mapProblemText(*update.problem);
    }
    sayLeftWithoutAvoid(name, update.elsewhereUnknown, "map placement");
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
    RecordWarnings warnings(name, numbering.objectFiles);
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
    sayLeftWithoutAvoid(name, pass.unknownElsewhere(), "binary placement");
    updated = pass.updated();
    changed = changed || pass.changed();
    return {};
}

// A run in place changes no file at all when one of its placement files fails; a batch, no placement file.
Phase phaseOf(const Numbering& numbering) { return numbering.inPlace ? Phase::InPlace : Phase::Placements; }

Outcome keptIfFailed(const OpenedFile& stream, Phase phase)
{
    return stream.failure().empty() ? Outcome::done() : Outcome::failure(phase, "Could not " + stream.failure());
}

// One placement file's new content, whole beside it, joined to the group; the number of its lines updated. A dry
// run (no group) reads and checks the file as a run does, its new content going nowhere.
Outcome updateOne(const Numbering& numbering, const std::string& name, ReplacementGroup* group, std::uint64_t& updated,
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
    if (reader.nextBytesAre(kBinaryPlacementMagic) || isMapFileName(name)) {
        const FlushHold hold(stream);
        const auto update = reader.nextBytesAre(kBinaryPlacementMagic) ? updateBinary : updateMap;
        if (std::string problem = update(reader, stream, numbering, name, updated, changed); !problem.empty()) {
            return placementsKept(problem);
        }
    } else {
        PlacementWarnings warnings(name, numbering.objectFiles);
        const FlushHold hold(stream);
        updated = updatePlacementLines(reader, stream, numbering.objects, warnings, changed);
    }
    for (const OpenedFile* done : std::initializer_list<const OpenedFile*>{&reader, &stream}) {
        if (Outcome o = keptIfFailed(*done, phase); !o.isDone()) {
            return o;
        }
    }
    reader.close();
    return group == nullptr ? Outcome::done() : joined(*group, stream, name, phase);
}

} // namespace

std::string binaryHeaderProblem(LineReader& reader)
{
    std::uint64_t size = 0;
    if (!reader.sizeOfFile(size)) {
        return {};
    }
    std::string header;
    std::string_view bytes;
    while (header.size() < kBinaryHeaderSize && reader.nextBytes(bytes)) {
        header += bytes.substr(0, kBinaryHeaderSize - header.size());
    }
    BinaryLayout layout;
    return reader.failure().empty() ? readBinaryHeader(header, size, layout) : std::string();
}

bool isMapFileName(const std::string& name)
{
    constexpr std::string_view kExtension = ".map";
    return name.size() > kExtension.size() &&
           compareFolded(std::string_view(name).substr(name.size() - kExtension.size()), kExtension) == 0;
}

std::string mapFileProblem(LineReader& reader)
{
    reader.setLineEnds(LineEnds::Kept);
    const std::optional<MapProblem> problem = checkMapFile(reader);
    return problem && reader.failure().empty() ? mapProblemText(*problem) : std::string();
}

void sayScriptCalls(const Numbering& numbering, const std::vector<std::string>& scripts)
{
    std::vector<ScriptModel> found;
    for (const std::string& name : scripts) {
        LineReader script;
        script.setKindOfFile("a script");
        if (!script.openForReading(name)) {
            errLine(escapedForConsole("Could not open " + name + ": " + script.failureReason() +
                                      "; its calls are not told."));
            continue;
        }
        std::uint64_t lineNumber = 0;
        script.forEachLine([&](std::string_view line) {
            ++lineNumber;
            found.clear();
            findScriptModels(line, found);
            for (const ScriptModel& call : found) {
                const Lookup lookup = numbering.objects.byOldId(call.id);
                if (lookup.match != Match::One) {
                    continue;
                }
                const std::string at = name + ":" + std::to_string(lineNumber) + ": the script names the ";
                const std::string ids = decimalText(call.id);
                // An ID a definition outside the run has too may well mean that other object.
                errLine(escapedForConsole(
                    numbering.objects.byIdAlone(call.id).match == Match::DefinedElsewhere
                        ? at + "ID " + ids + ", which the run renumbered to " + decimalText(lookup.newId) +
                              " but a definition outside the run has too; look at it by hand"
                        : at + "old ID " + ids + " (now " + decimalText(lookup.newId) + "); change it by hand"));
            }
        });
        script.close();
        if (!script.failure().empty()) {
            errLine(escapedForConsole("Could not " + script.failure() + "; its calls are not all told."));
        }
    }
}

Outcome joinPlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements,
                       ReplacementGroup* group, std::vector<std::uint64_t>& updated, bool& changed)
{
    updated.assign(placements.size(), 0);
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

void sayPlacementsUpdated(WorkingFiles& files, const std::vector<std::string>& placements,
                          const std::vector<std::uint64_t>& updated)
{
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const std::string line = placements[i] + ": " + std::to_string(updated[i]) + " placements updated";
        outLine(escapedForConsole(line));
        ToolLog(files.log).placementsRecord(line);
    }
}

Outcome updatePlacements(WorkingFiles& files, const Numbering& numbering, const std::vector<std::string>& placements)
{
    ReplacementGroup group;
    std::vector<std::uint64_t> updated;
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
    sayPlacementsUpdated(files, placements, updated);
    return Outcome::done();
}
