// A batch's answers are given in advance, checked once in its plan: a file that the dialogue would refuse ends the
// run. The IDs go on from one file to the next; the map and the placement files follow the last one.
#include "run/batch.h"

#include <optional>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/answer_checks.h"
#include "run/batch_plan.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_renumbering.h"
#include "run/placement_update.h"
#include "run/replacement_group.h"
#include "run/result_sink.h"
#include "run/run_mode.h"
#include "run/run_totals.h"
#include "run/script_report.h"
#include "run/working_files.h"

namespace {

// The files a batch works on: its own, the one input's, and the map.
struct BatchFiles : RunFiles {
    explicit BatchFiles(const RunMode& runMode) : RunFiles(runMode) {}

    LineWriter map;
    // The mark that removes the map should the run end early, when the run made it.
    int createdMapMark = -1;
    // A run in place: every file of the run is added to this group, and the lines that say what changed wait for it.
    ReplacementGroup group;
    std::vector<std::string> waitingLines;
    // A run in place in which nothing changes writes nothing: no file is replaced, and the log is cut back.
    bool nothingChanged = false;
};

// A line of standard output that says a file changed; in a run in place it waits until every file is in place.
void sayChange(BatchFiles& files, const std::string& line)
{
    if (files.mode.inPlace()) {
        files.waitingLines.push_back(line);
    } else {
        outLine(escapedForConsole(line));
    }
}

Outcome openBatchInput(BatchFiles& files, const std::string& input)
{
    files.job.inputName = input;
    files.working.fileInHand = input;
    if (os::Failure refusal; !acceptsName(input, refusal)) {
        return Outcome::failure(Phase::File, refusal.text());
    }
    if (!files.job.input.openForUpdate(input)) {
        ToolLog(files.working.log).inputErrorRecord(input);
        return Outcome::failure(Phase::File, "Could not open " + input + ": " + files.job.input.failure().reason);
    }
    if (os::Failure refusal; !openInputCanBeRenumbered(files.job, refusal)) {
        return Outcome::failure(Phase::File, refusal.text());
    }
    return Outcome::done();
}

// The processed file checked, then opened by the sink.
Outcome openBatchProcessed(BatchFiles& files, const std::string& processed)
{
    files.job.processedName = processed;
    if (os::Failure refusal; !canTakeProcessed(processed, files.job.inputName, refusal)) {
        return Outcome::failure(Phase::File, refusal.text());
    }
    return files.working.sink.openProcessed(files.working, files.job);
}

// The map checked, then opened with its header by the sink.
Outcome openMap(BatchFiles& files, const std::string& map)
{
    if (os::Failure refusal; !acceptsName(map, refusal)) {
        return Outcome::failure(Phase::StartUp, refusal.text());
    }
    return files.working.sink.openMap(files.working, files.map, map, files.createdMapMark);
}

// The map closed: its new content takes its place.
Outcome finishMap(BatchFiles& files, const std::string& map)
{
    if (files.mode.inPlace() && !files.map.created()) {
        return files.working.sink.addToGroup(files.group, files.map, map, Phase::InPlace, nullptr);
    }
    files.map.close();
    if (Outcome o = checked(files.map); !o.isDone()) {
        return o;
    }
    finishedInPlace(files.working, map);
    sayGroupWarning(files.map);
    // A map a run in place made stays once the files it maps are in place.
    if (!files.mode.inPlace()) {
        keepWhenRunEnds(files.createdMapMark);
    }
    return Outcome::done();
}

// One input of the plan, from its opening to its line on standard output.
Outcome renumberOne(BatchFiles& files, Numbering& numbering, const PlannedFile& file, bool firstFile)
{
    if (Outcome o = openBatchInput(files, file.input); !o.isDone()) {
        return o;
    }
    if (Outcome o = openBatchProcessed(files, file.processed); !o.isDone()) {
        return o;
    }
    const std::int32_t totalBefore = numbering.totalChanged;
    const std::uint64_t referencesBefore = numbering.referencesChanged;
    if (Outcome o = renumberFile(files.mode, files.working, files.job, numbering, files.map, firstFile); !o.isDone()) {
        return o;
    }
    if (files.mode.inPlace()) {
        if (Outcome o = files.working.sink.addToGroup(files.group, files.job.processed, file.processed, Phase::InPlace,
                                                      nullptr);
            !o.isDone()) {
            return o;
        }
    }
    const auto changed = static_cast<std::uint32_t>(numbering.totalChanged) - static_cast<std::uint32_t>(totalBefore);
    const bool fileChanged = changed != 0 || numbering.referencesChanged != referencesBefore;
    numbering.totals->idsChanged += changed;
    numbering.totals->filesChanged += fileChanged ? 1 : 0;
    if (fileChanged || files.mode.verbose) {
        sayChange(files, file.input + " -> " + file.processed + ": " + counted(changed, "object ID", "object IDs") +
                             " changed");
    }
    writeFileEnding(files.working, numbering.totalChanged);
    return Outcome::done();
}

// A run in place, once its inputs are whole: the placement files are added to the group, then the map, unless nothing
// changes; the group is put in place with its backup, and then the lines that say what changed.
Outcome putAllInPlace(BatchFiles& files, const Numbering& numbering, const BatchPlan& plan,
                      std::optional<os::FatalSignalsHeld>& held)
{
    std::vector<PlacementCount> updated;
    bool placementsChange = false;
    if (Outcome o = addPlacementsToGroup(files.working, numbering, plan.placements, Phase::InPlace, files.group,
                                         updated, placementsChange);
        !o.isDone()) {
        return o;
    }
    files.nothingChanged = !numbering.anyChanged && !placementsChange;
    if (files.map.isOpen()) {
        if (files.nothingChanged) {
            // A map with no row is no record worth a file: the old one stays, and a new one goes at the end.
            files.map.abandon();
        } else if (Outcome o = finishMap(files, *plan.map); !o.isDone()) {
            return o;
        }
    }
    // A signal that comes while the files are put in place is taken once the map is kept and every line said: the
    // caller lets it go after the last line.
    held.emplace();
    if (Outcome o = files.working.sink.putInPlace(files.group, Phase::InPlace, {}); !o.isDone()) {
        return o;
    }
    if (!files.nothingChanged) {
        keepWhenRunEnds(files.createdMapMark);
    }
    for (const std::string& line : files.waitingLines) {
        outLine(escapedForConsole(line));
    }
    sayPlacementsUpdated(files.mode, files.working, numbering, plan.placements, updated);
    return Outcome::done();
}

// The last line of a run in place: the backup folder and how to undo the run, or that none was made (would be, in a
// dry run).
void sayBackup(BatchFiles& files)
{
    if (files.mode.dryRun) {
        outLine(files.nothingChanged ? "No file would change: no backup folder would be made."
                                     : "A backup folder would be made.");
    } else if (files.group.empty()) {
        outLine("No file changed: no backup folder was made.");
    } else {
        const std::string folder = files.group.backupFolder();
        outLine(escapedForConsole("The old files are kept in " + folder + "; to undo this run: ide-kvoren --undo " +
                                  folder));
    }
}

// The log closed; a run in place that changed nothing leaves it as it was, and removes one it made (a dry run's log
// is never opened, so it neither made nor changed one).
void finishLog(BatchFiles& files)
{
    if (!files.mode.inPlace() || !files.nothingChanged) {
        closeLog(files.working);
        return;
    }
    const bool made = files.working.log.created();
    files.working.log.closeCutBack();
    if (made) {
        (void)deleteFile(kLogName);
    }
}

// The placement files below the input folders that the batch leaves as they are, each that names a renumbered
// object said with what would update it.
void sayPlacementsLeft(const Numbering& numbering, const std::vector<std::string>& placements)
{
    for (const std::string& name : placements) {
        const std::uint64_t count = placementsToUpdate(numbering, name);
        if (count == 0) {
            continue;
        }
        std::string line = name;
        line += count == 1 ? ": 1 placement names a renumbered object and is not updated"
                           : ": " + std::to_string(count) + " placements name renumbered objects and are not updated";
        line += "; add --placement ";
        line += name;
        sayWarning(&numbering.totals->warnings, name, line);
    }
}

// Every file of a batch, in order, then the map and the placement files.
Outcome renumberBatch(BatchFiles& files, Numbering& numbering, const BatchPlan& plan)
{
    if (Outcome o = startUp(files.working); !o.isDone()) {
        return o;
    }
    if (plan.map) {
        if (Outcome o = openMap(files, *plan.map); !o.isDone()) {
            return o;
        }
    }
    numbering.nextId = plan.startId;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        if (Outcome o = renumberOne(files, numbering, plan.files[i], i == 0); !o.isDone()) {
            return o;
        }
    }
    if (files.map.isOpen() && !files.mode.inPlace()) {
        if (Outcome o = finishMap(files, *plan.map); !o.isDone()) {
            return o;
        }
    }
    std::optional<os::FatalSignalsHeld> held;
    if (Outcome o = files.mode.inPlace() ? putAllInPlace(files, numbering, plan, held)
                                         : updatePlacements(files.mode, files.working, numbering, plan.placements);
        !o.isDone()) {
        return o;
    }
    sayPlacementsLeft(numbering, plan.placementsLeft);
    sayScriptCalls(numbering, plan.scripts);
    outLine(totalsLine(*numbering.totals, files.mode.dryRun));
    if (files.mode.inPlace()) {
        sayBackup(files);
    }
    held.reset();
    finishLog(files);
    // Every line said on standard output must have reached it: a script reads the outcome there.
    if (!outputComplete()) {
        return Outcome::endsWith("Could not write to standard output; the files are processed, but not every line "
                                 "about them was shown.");
    }
    return Outcome::done();
}

// The files found through a folder and passed over, each on a line of standard error.
void saySkipped(const BatchPlan& plan)
{
    for (const std::string& line : plan.skipped) {
        errLine(escapedForConsole(line));
    }
}

} // namespace

int runBatch(const CommandLine& commandLine, const RunMode& mode)
{
    BatchPlan plan;
    if (os::Failure failure; !planBatch(commandLine, mode, plan, failure)) {
        saySkipped(plan);
        // The usage helps only where the command line itself is wrong, not where a file it names is refused.
        err("ide-kvoren: " + failure.text() + "\n" + (plan.commandLineProblem ? usageHint() : std::string()));
        return 2;
    }
    prepareProcess();
    if (mode.dryRun) {
        outLine("Dry run: nothing is written.");
    }
    saySkipped(plan);
    for (const std::string& line : plan.notes) {
        errLine(escapedForConsole(line));
    }
    BatchFiles files(mode);
    if (mode.inPlace()) {
        files.group.keepBackup();
    }
    RunTotals totals;
    Numbering numbering;
    numbering.totals = &totals;
    numbering.notesObjects = !plan.placements.empty() || !plan.scripts.empty() || !plan.placementsLeft.empty();
    const Outcome outcome = withExceptionsCaught(files.working.fileInHand, [&] {
        if (Outcome o = refusePlantedLinks(plan); !o.isDone()) {
            return o;
        }
        if (Outcome o = settleStartId(plan, mode, numbering.objects); !o.isDone()) {
            return o;
        }
        return renumberBatch(files, numbering, plan);
    });
    reportEnd(files.working, outcome);
    return outcome.isDone() ? 0 : plan.refused ? 2 : 1;
}
