// The batch's checks before anything is written. Identities are asked of the system once per name here; the
// batch and the placement update read them from the plan.
#include "run/batch_plan.h"
#include "ide/control_bytes.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "ide/binary_placements.h"
#include "run/answer_checks.h"
#include "run/backup.h"
#include "run/batch_arguments.h"
#include "run/console.h"
#include "run/file_renumbering.h"
#include "run/file_replacement.h"
#include "run/folder_scan.h"
#include "run/free_ids.h"
#include "run/id_report.h"
#include "run/line_reader.h"
#include "run/placement_probes.h"
#include "run/placement_update.h"

namespace {

// A refusal of the plan, whole in `text`, for `failure`: false, for the check that makes it to return.
bool refused(os::Failure& failure, std::string text)
{
    failure = os::Failure::refusal(std::move(text));
    return false;
}

std::size_t ownSecondNames(const std::string& name, const std::string& path, std::vector<std::string>& notes);

// Whether the placement file `name` (said as `quoted`) can be updated as what it is; false, with why, for a second
// name, an archive or a binary placement file that does not fit its directory or header, a UTF-16 file, a map file that
// is not well-formed. The file is opened and read as far as that takes.
bool placementFileFits(const RunMode& mode, const std::string& name, const std::string& quoted, os::Failure& failure)
{
    LineReader probe;
    if (!probe.openForUpdate(name)) {
        return refused(failure, quoted + " can't be opened: " + probe.failure().reason);
    }
    // Replaced, it would leave its other names with the old content; a run in place says why on its own.
    if (const unsigned long names = os::nameCount(name); !mode.inPlace() && names > 1) {
        std::vector<std::string> notes;
        if (names > 1 + ownSecondNames(name, os::pathInWorkingFolder(name), notes)) {
            return refused(
                failure, quoted + " has a second name (a hard link): replacing it would leave the other name with the "
                                  "old content");
        }
    }
    // What reading the file as what it is found wrong, said after `what`; else whether the reading failed.
    os::Failure problem;
    const auto readAs = [&](bool fits, const char* what) {
        if (!fits) {
            return refused(failure, quoted + what + problem.reason);
        }
        return !probe.failure().happened() || refused(failure, quoted + " can't be read: " + probe.failure().reason);
    };
    if (isArchiveFileName(name)) {
        return readAs(archiveFits(probe, problem), " ");
    }
    if (probe.nextBytesAre(kBinaryPlacementMagic)) {
        return readAs(binaryHeaderFits(probe, problem), " is a binary placement file whose header does not fit it: ");
    }
    if (probe.nextBytesAre("\xFF\xFE") || probe.nextBytesAre("\xFE\xFF")) {
        return refused(failure, quoted + " is a UTF-16 text file; save it as plain text (ANSI or UTF-8)");
    }
    if (isMapFileName(name)) {
        return readAs(mapFileIsWellFormed(probe, problem), " is a map file that is not well-formed: ");
    }
    return true;
}

// Whether the placement files can be updated; false, with why, when one is also a file the batch reads or writes, or
// given twice, which is the command line's own problem (`ofCommandLine` set), or it is the tool's own file, no regular
// file, a file that can't be opened for update, a binary placement file whose header does not fit it, one with a second
// name (a hard link), a UTF-16 placement file, which has no lines the tool could update, or a map file that is not
// well-formed.
bool placementsFit(const RunMode& mode, const BatchPlan& plan, const std::vector<BatchFile>& files,
                   const std::map<std::string, std::size_t>& inputs, const std::map<std::string, std::size_t>& outputs,
                   const std::string& mapIdentity, bool& ofCommandLine, os::Failure& failure)
{
    std::map<std::string, std::size_t> placements;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].name;
        const std::string& identity = files[i].identity;
        const std::string quoted = "the placement file " + escaped(name, ControlBytesIn::Quote);
        std::string meets;
        if (const auto input = inputs.find(identity); input != inputs.end()) {
            meets = " is the input " + escaped(plan.files[input->second].input, ControlBytesIn::Quote);
        } else if (const auto output = outputs.find(identity); output != outputs.end()) {
            meets = " is the processed file of " + escaped(plan.files[output->second].input, ControlBytesIn::Quote);
        } else if (plan.map && identity == mapIdentity) {
            meets = " is the map";
        } else if (const auto [first, isNew] = placements.emplace(identity, i); !isNew) {
            meets =
                " is the placement file " + escaped(plan.placements[first->second], ControlBytesIn::Quote) + " again";
        }
        if (!meets.empty()) {
            ofCommandLine = true;
            return refused(failure, quoted + meets);
        }
        if (os::Failure refusal; !acceptsName(name, refusal)) {
            return refused(failure, quoted + " can't be updated: " + escapedForConsole(refusal.text()));
        }
        if (!placementFileFits(mode, name, quoted, failure)) {
            return false;
        }
    }
    return true;
}

// Whether the inputs and their processed files can be as planned; false, with why, when two of them meet, which is the
// command line's own problem (`ofCommandLine` set), or a file can't be renumbered into itself where it lies. The maps
// are filled for the checks after it.
bool filesFit(const RunMode& mode, const BatchPlan& plan, std::map<std::string, std::size_t>& inputs,
              std::map<std::string, std::size_t>& outputs, bool& ofCommandLine, os::Failure& failure)
{
    ofCommandLine = true;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const auto [first, isNew] = inputs.emplace(plan.files[i].inputIdentity, i);
        if (!isNew) {
            return refused(failure, "the input " + escaped(plan.files[i].input, ControlBytesIn::Quote) +
                                        " is the input " +
                                        escaped(plan.files[first->second].input, ControlBytesIn::Quote) + " again");
        }
    }
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        if (const auto read = inputs.find(file.processedIdentity); read != inputs.end() && read->second != i) {
            return refused(failure, "the processed file " + escaped(file.processed, ControlBytesIn::Quote) + " of " +
                                        escaped(file.input, ControlBytesIn::Quote) + " would overwrite the input " +
                                        escaped(plan.files[read->second].input, ControlBytesIn::Quote));
        }
        if (!mode.inPlace() && file.processedIdentity == file.inputIdentity && !folderTakesNewFiles(file.processed)) {
            ofCommandLine = false;
            return refused(failure, escaped(file.input, ControlBytesIn::Quote) +
                                        " can't be renumbered into itself here: its folder takes no new files");
        }
        const auto [first, isNew] = outputs.emplace(file.processedIdentity, i);
        if (!isNew) {
            return refused(failure, escaped(plan.files[first->second].input, ControlBytesIn::Quote) + " and " +
                                        escaped(file.input, ControlBytesIn::Quote) + " would both be written to " +
                                        escaped(file.processed, ControlBytesIn::Quote));
        }
    }
    ofCommandLine = false;
    return true;
}

// The other names of the file `name` that are the tool's own: at its path in a backup folder of the working folder,
// or as a group's second name beside it. Notes for `notes` are added for each.
std::size_t ownSecondNames(const std::string& name, const std::string& path, std::vector<std::string>& notes)
{
    const std::string identity = fileIdentity(name);
    std::size_t found = 0;
    std::vector<os::FolderEntry> entries;
    os::Failure failure;
    if (os::listFolder(".", entries, failure)) {
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const os::FolderEntry& entry : entries) {
            if (entry.kind == os::NodeKind::Folder && !entry.isLink && isBackupFolder(entry.name) &&
                fileIdentity(os::joined(entry.name, path)) == identity) {
                ++found;
                notes.push_back(name + " is also kept in the backup folder " + entry.name +
                                " of an earlier run that did not finish; to undo that run: ide-kvoren --undo " +
                                entry.name);
            }
        }
    }
    for (const std::string& other : oldContentNamesBeside(name)) {
        ++found;
        std::string note = name + " is also kept as ";
        note += other;
        note += ", which an earlier run that was stopped left; it can be removed";
        notes.push_back(std::move(note));
    }
    return found;
}

// Whether a file of a run in place can be replaced there; false with why. Notes of second names of the tool's own go to
// `notes`.
bool fitsInPlace(const std::string& name, std::vector<std::string>& notes, os::Failure& failure)
{
    const std::string quoted = escaped(name, ControlBytesIn::Quote);
    const std::string path = os::pathInWorkingFolder(name);
    // A link is backed up under its own path, but the file replaced is the one it leads to.
    os::Place place;
    os::Failure unfound; // a name that leads nowhere is judged by its own path
    const bool found = os::findPlace(name, true, place, unfound) == os::Found::Yes;
    const std::string target = found ? os::pathInWorkingFolder(place.path) : path;
    if (path.empty() || target.empty()) {
        return refused(failure,
                       quoted + " lies outside the folder the tool runs in, which holds the backup of a run in place");
    }
    if (!folderTakesNewFiles(name)) {
        return refused(failure,
                       quoted +
                           " can't be replaced in place: its folder takes no new files, and a run in place makes the "
                           "new content there");
    }
    const unsigned long names = os::nameCount(name);
    if (names > 1 && names > 1 + ownSecondNames(name, path, notes)) {
        return refused(
            failure, quoted + " has a second name (a hard link): replacing it would leave the other name with the old "
                              "content");
    }
    return true;
}

// Every file the batch writes: the processed files (in a run in place the inputs), the map and the placement files.
std::vector<std::string> writtenFiles(const BatchPlan& plan)
{
    std::vector<std::string> names(plan.files.size());
    std::transform(plan.files.begin(), plan.files.end(), names.begin(),
                   [](const PlannedFile& file) { return file.processed; });
    if (plan.map) {
        names.push_back(*plan.map);
    }
    names.insert(names.end(), plan.placements.begin(), plan.placements.end());
    return names;
}

// False, with why, for a file the batch writes that lies in a backup folder of the tool, by its name or through a
// link: written, it would replace the only copy of an old content that the undo of that run puts back.
bool noneInBackups(const RunMode& mode, const BatchPlan& plan, os::Failure& failure)
{
    BackupFolders backups;
    for (const std::string& name : writtenFiles(plan)) {
        if (const std::string folder = backups.holding(name); !folder.empty()) {
            return refused(failure, escaped(name, ControlBytesIn::Quote) + " lies in " +
                                        escaped(folder, ControlBytesIn::Quote) +
                                        ", a backup folder of the tool, which " +
                                        (mode.inPlace() ? "a run in place" : "a batch") + " does not change");
        }
    }
    return true;
}

// The files of a run in place, each checked by fitsInPlace.
bool allFitInPlace(BatchPlan& plan, os::Failure& failure)
{
    const std::vector<std::string> names = writtenFiles(plan);
    return std::all_of(names.begin(), names.end(),
                       [&](const std::string& name) { return fitsInPlace(name, plan.notes, failure); });
}

// The refusal of a block of the user's that passes the maximum or clashes, with its first clashes, each naming the
// object that would get the ID and the place of the other definition.
void refuseClashes(BatchPlan& plan, bool keepSections, std::uint64_t count, const BlockTrouble& trouble,
                   const UsedIds& defined, const std::vector<std::string>& files,
                   const std::vector<std::string>& inputs)
{
    constexpr std::size_t kClashesNamed = 5;
    plan.refused = true;
    const auto text = plan.startAsked ? startAskedAgainText : startRefusalText;
    errLine(escapedForConsole(text(plan.startId, count, trouble, plan.bounds.maximum, files)));
    const std::vector<BlockClash> clashes = blockClashes(plan.startId, count, defined, kClashesNamed);
    std::vector<std::uint64_t> indexes(clashes.size());
    std::transform(clashes.begin(), clashes.end(), indexes.begin(), [](const BlockClash& c) { return c.index; });
    const std::vector<RenumberedLine> objects = renumberedLinesAt(inputs, indexes, keepSections);
    for (std::size_t i = 0; i < clashes.size() && i < objects.size(); ++i) {
        const IdPlace& other = clashes[i].other;
        errLine(escapedForConsole(clashText(objects[i].file + ":" + std::to_string(objects[i].line), objects[i].model,
                                            clashes[i].id, files.at(other.file) + ":" + std::to_string(other.line))));
    }
    if (trouble.defined.count > kClashesNamed) {
        errLine("and " + std::to_string(trouble.defined.count - kClashesNamed) + " more");
    }
}

} // namespace

bool planBatch(const CommandLine& commandLine, const RunMode& mode, BatchPlan& plan, os::Failure& failure)
{
    plan = BatchPlan{.files = {},
                     .map = commandLine.map,
                     .placements = {},
                     .scripts = {},
                     .startId = commandLine.startId,
                     .startFree = commandLine.startFree,
                     .avoid = commandLine.avoid,
                     .inputFolders = {},
                     .placementFolders = {},
                     .placementsLeft = {},
                     .refused = false,
                     .startAsked = false,
                     .bounds = commandLine.idBounds(),
                     .skipped = {},
                     .notes = {},
                     .commandLineProblem = false};
    BatchArguments arguments;
    const bool expanded = expandBatchArguments(commandLine, mode, arguments, failure);
    plan.skipped = std::move(arguments.skipped);
    plan.commandLineProblem = arguments.commandLineProblem;
    plan.inputFolders = std::move(arguments.inputFolders);
    plan.placementFolders = std::move(arguments.placementFolders);
    if (!expanded) {
        return false;
    }
    if (commandLine.output && arguments.inputs.size() != 1) {
        failure = os::Failure::refusal("option '--output' allows only one FILE, not " +
                                       std::to_string(arguments.inputs.size()));
        plan.commandLineProblem = true;
        return false;
    }
    for (BatchFile& input : arguments.inputs) {
        std::string processed = mode.results == RunMode::Results::Output    ? *commandLine.output
                                : mode.results == RunMode::Results::InPlace ? input.name
                                                                            : defaultProcessedName(input.name);
        std::string processedIdentity = fileIdentity(processed);
        plan.files.push_back(
            {std::move(input.name), std::move(processed), std::move(input.identity), std::move(processedIdentity)});
    }
    std::set<std::string> updated;
    for (const BatchFile& placement : arguments.placements) {
        plan.placements.push_back(placement.name);
        updated.insert(placement.identity);
    }
    std::vector<ScanProblem> passed; // what can't be read below is said where it matters, not for a warning
    for (FoundFile& found : findFilesBelow(plan.inputFolders, {".ipl", ".map", ".img"}, passed)) {
        if (found.kind == os::NodeKind::File && !updated.contains(found.identity)) {
            plan.placementsLeft.push_back(std::move(found.path));
        }
    }
    for (const BatchFile& script : arguments.scripts) {
        plan.scripts.push_back(script.name);
    }
    std::map<std::string, std::size_t> inputs;
    std::map<std::string, std::size_t> outputs;
    bool ofCommandLine = false;
    if (!filesFit(mode, plan, inputs, outputs, ofCommandLine, failure)) {
        plan.commandLineProblem = ofCommandLine;
        return false;
    }
    const std::string mapIdentity = plan.map ? fileIdentity(*plan.map) : std::string();
    if (plan.map && (inputs.contains(mapIdentity) || outputs.contains(mapIdentity))) {
        plan.commandLineProblem = true;
        return refused(failure, "the map " + escapedForConsole(*plan.map) + " can't be one of the files it maps");
    }
    if (!placementsFit(mode, plan, arguments.placements, inputs, outputs, mapIdentity, ofCommandLine, failure)) {
        plan.commandLineProblem = ofCommandLine;
        return false;
    }
    plan.commandLineProblem = false;
    return noneInBackups(mode, plan, failure) && (!mode.inPlace() || allFitInPlace(plan, failure));
}

Outcome refusePlantedLinks(const BatchPlan& plan)
{
    for (const std::string& name : writtenFiles(plan)) {
        if (os::Failure refusal; !hasNoPlantedLink(name, refusal)) {
            return Outcome::failure(Phase::StartUp, refusal.text());
        }
    }
    return Outcome::done();
}

Outcome settleStartId(BatchPlan& plan, const RunMode& mode, RenumberedObjects& objects)
{
    std::uint64_t count = 0;
    bool counting = true;
    std::vector<std::string> inputs;
    for (const PlannedFile& file : plan.files) {
        inputs.push_back(file.input);
        os::Failure failure;
        const std::optional<std::uint64_t> lines =
            counting ? renumberedLineCount(file.input, failure, mode.keepSections) : std::nullopt;
        counting = lines.has_value();
        count += lines.value_or(0);
    }
    std::vector<std::string> world = plan.avoid;
    world.insert(world.end(), plan.placementFolders.begin(), plan.placementFolders.end());
    FolderScan scan = scanFolders(world, inputs, mode.keepSections);
    // A file without sections found below an input folder as well is said once, as not renumbered.
    std::erase_if(scan.problems, [&](const ScanProblem& problem) {
        return problem.failure.empty() && !problem.backupFolder &&
               std::find(plan.skipped.begin(), plan.skipped.end(), skippedInputText(problem.path)) !=
                   plan.skipped.end();
    });
    sayScanProblems(scan, "; its IDs would be missed, so nothing is written.");
    if (scan.failed()) {
        return Outcome::endsWith({});
    }
    const UsedIds defined = std::move(scan.definitions).sorted();
    if (!plan.avoid.empty()) {
        objects.setIdsDefinedElsewhere(defined.definedRanges());
    }
    if (!plan.startFree) {
        const BlockTrouble trouble = troubleOfBlock(plan.startId, count, plan.bounds, &defined);
        if (refusesBlock(trouble) && !mode.force) {
            refuseClashes(plan, mode.keepSections, count, trouble, defined, scan.files, inputs);
            return Outcome::endsWith({});
        }
        if (trouble.any()) {
            errLine(escapedForConsole(startTroubleText(plan.startId, count, trouble, plan.bounds.maximum, scan.files)));
        }
        return Outcome::done();
    }
    const std::optional<std::int32_t> start = defined.lowestFreeStart(plan.bounds, count);
    if (!start) {
        return Outcome::endsWith(noFreeRangeText(count, plan.bounds));
    }
    outLine(freeStartText(*start, count));
    plan.startId = *start;
    return Outcome::done();
}
