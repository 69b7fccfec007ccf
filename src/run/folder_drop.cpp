// Every check and every run of a drop is the batch's own, on the command line a user would type for it; until the
// go-ahead, only what writes nothing runs (the plan, the start ID's checks, the dry run), its lines held back.
#include "run/folder_drop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ide/binary_placements.h"
#include "os/os.h"
#include "run/backup.h"
#include "run/backup_drop.h"
#include "run/batch.h"
#include "run/batch_plan.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/folder_scan.h"
#include "run/free_ids.h"
#include "run/id_report.h"
#include "run/line_reader.h"
#include "run/placement_update.h"
#include "run/run_mode.h"
#include "run/run_totals.h"
#include "run/working_files.h"

namespace {

// A preview of more lines than this shows only its first line, its warnings and its totals.
constexpr std::size_t kLongestPreview = 20;

// A run in place keeps the input's sections: the lines it renumbers are those of the sections that define IDs.
constexpr bool kKeepsSections = true;

// What the questions settled: the game's folder (or none) and the start ID.
struct DropAnswers {
    std::optional<std::string> game;
    std::string start; // a number as typed, or "free"
};

// The command line that a user would type for the drop's run, or for its dry run.
CommandLine requestFor(const std::string& folder, const DropAnswers& answers, bool dryRun)
{
    std::vector<std::string> args = {"--in-place", "--start=" + answers.start};
    if (answers.game) {
        args.push_back("--avoid=" + *answers.game);
    }
    if (dryRun) {
        args.emplace_back("--dry-run");
    }
    args.insert(args.end(), {"--", folder});
    return parseCommandLine(args);
}

PlacementKind placementKindOf(const std::string& name)
{
    if (isArchiveFileName(name)) {
        return PlacementKind::Archive;
    }
    LineReader reader;
    if (reader.openForReading(name) && reader.nextBytesAre(kBinaryPlacementMagic)) {
        return PlacementKind::Binary;
    }
    return isMapFileName(name) ? PlacementKind::Map : PlacementKind::Text;
}

// "mod: 2 item definition files, 3 placement files (2 text, 1 binary, 0 archive, 0 map), 0 backup folders of the
// tool skipped"
std::string foundLine(const std::string& folder, const BatchPlan& plan)
{
    std::array<std::uint64_t, 4> kinds{};
    for (const std::string& name : plan.placements) {
        ++kinds.at(static_cast<std::size_t>(placementKindOf(name)));
    }
    const std::string backupEnd = backupFolderSkipped({});
    const auto backups = static_cast<std::uint64_t>(std::count_if(
        plan.skipped.begin(), plan.skipped.end(), [&](const std::string& line) { return line.ends_with(backupEnd); }));
    return folder + ": " + counted(plan.files.size(), "item definition file", "item definition files") + ", " +
           counted(plan.placements.size(), "placement file", "placement files") + " (" + std::to_string(kinds[0]) +
           " text, " + std::to_string(kinds[1]) + " binary, " + std::to_string(kinds[2]) + " archive, " +
           std::to_string(kinds[3]) + " map), " +
           counted(backups, "backup folder of the tool skipped", "backup folders of the tool skipped");
}

// Why the game's folder (or file) can't be read whole, each thing that can't be said on its line; false when it
// can.
bool saidWhyUnreadable(const std::string& game, const BatchPlan& plan)
{
    std::vector<std::string> inputs(plan.files.size());
    std::transform(plan.files.begin(), plan.files.end(), inputs.begin(),
                   [](const PlannedFile& file) { return file.input; });
    FolderScan scan = scanFolders({game}, inputs, kKeepsSections);
    if (!scan.failed()) {
        return false;
    }
    std::erase_if(scan.problems, [](const ScanProblem& problem) { return problem.failure.empty(); });
    sayScanProblems(scan, "; its IDs would be missed. Please try again.");
    return true;
}

// The first question: the game's folder, checked as --avoid checks it; none on Enter.
std::optional<Reply> askGame(const BatchPlan& plan, DropAnswers& answers)
{
    for (;;) {
        out("The game's folder to keep clear of (Enter: none) --> ");
        std::string answer;
        if (!readAnswer(answer)) {
            return Reply::Ended;
        }
        answer = os::withoutWindowsQuotes(answer);
        if (answer.empty()) {
            errLine("No game folder: Enter at the next question takes the first block free of the mod's own IDs, and "
                    "binary and map placements are left as they are (they follow by ID only with the game's files "
                    "named).");
            return std::nullopt;
        }
        if (!saidWhyUnreadable(answer, plan)) {
            answers.game = answer;
            return std::nullopt;
        }
    }
}

// The first block of IDs free of every ID the mod defines now, the lines it renumbers too: with no game's files to
// tell, a binary or map placement that keeps an old ID must not come to name another of the mod's objects.
std::optional<std::int32_t> freeOfTheModsOwnIds(const std::string& folder, const BatchPlan& plan)
{
    std::uint64_t count = 0;
    for (const PlannedFile& file : plan.files) {
        os::Failure failure;
        count += renumberedLineCount(file.input, failure, kKeepsSections).value_or(0);
    }
    FolderScan scan = scanFolders({folder});
    const UsedIds defined = std::move(scan.definitions).sorted();
    const std::optional<std::int32_t> start = defined.lowestFreeStart(plan.bounds, count);
    if (start) {
        outLine(freeStartText(*start, count));
    } else {
        errLine(noFreeRangeText(count, plan.bounds));
    }
    return start;
}

// The start ID checked as the batch checks it, its lines held back: a start taken says only its free block (the
// preview says the rest), a refused one everything. A start taken is kept as its number.
bool startTaken(const std::string& folder, DropAnswers& answers)
{
    bool taken = false;
    std::int32_t start = 0;
    const std::vector<HeldLine> lines = linesHeldBack([&] {
        BatchPlan plan;
        const CommandLine request = requestFor(folder, answers, true);
        const RunMode mode = runModeOf(request);
        if (os::Failure failure; !planBatch(request, mode, plan, failure)) {
            errLine("ide-kvoren: " + failure.text());
            return;
        }
        plan.startAsked = true;
        RenumberedObjects objects;
        const Outcome outcome = settleStartId(plan, mode, objects);
        if (!outcome.message.empty()) {
            errLine(escapedForConsole(outcome.message));
        }
        taken = outcome.isDone();
        start = plan.startId;
    });
    for (const HeldLine& line : lines) {
        if (!taken || !line.error) {
            sayHeld(line);
        }
    }
    if (taken) {
        answers.start = decimalText(start);
    }
    return taken;
}

// The second question: the start ID, asked again until the batch would take it; on Enter the first free block.
std::optional<Reply> askStart(const std::string& folder, const BatchPlan& plan, DropAnswers& answers)
{
    for (;;) {
        out("The first new ID (Enter: the first free block) --> ");
        std::string answer;
        if (!readAnswer(answer)) {
            return Reply::Ended;
        }
        if (answer.empty() && !answers.game) {
            if (const std::optional<std::int32_t> start = freeOfTheModsOwnIds(folder, plan)) {
                answers.start = decimalText(*start);
                return std::nullopt;
            }
            continue;
        }
        answers.start = answer.empty() ? "free" : answer;
        const CommandLine asked = requestFor(folder, answers, true);
        if (!answer.empty() && (asked.mode == CommandLine::Mode::UsageError || asked.startFree)) {
            errLine("The first new ID must be a whole number from -2147483648 to 2147483647. Please try again.");
            continue;
        }
        if (startTaken(folder, answers)) {
            return std::nullopt;
        }
    }
}

// The dry run's lines, whole, or past kLongestPreview lines only its first line, its warnings (standard error) and
// its totals.
void sayPreview(const std::vector<HeldLine>& lines)
{
    if (lines.size() <= kLongestPreview) {
        std::for_each(lines.begin(), lines.end(), sayHeld);
        return;
    }
    const auto totals = std::find_if(lines.begin(), lines.end(), [](const HeldLine& line) {
        return !line.error && line.text.starts_with("Would do: ");
    });
    const auto left = std::count_if(lines.begin() + 1, totals, [](const HeldLine& line) { return !line.error; });
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line == totals) {
            outLine(std::to_string(left) + " lines on the files that would change are not shown.");
        }
        if (line->error || line == lines.begin() || line >= totals) {
            sayHeld(*line);
        }
    }
}

// The batch of a request, in the mode made of it.
int runBatchOf(const CommandLine& request, InPlaceResult* result)
{
    return runBatch(request, runModeOf(request), result);
}

// The drop of a folder in the working folder, from what it holds to the run in place.
int dropFolder(const std::string& folder)
{
    BatchPlan plan;
    os::Failure failure;
    DropAnswers answers{.game = std::nullopt, .start = "0"};
    const CommandLine found = requestFor(folder, answers, true);
    if (!planBatch(found, runModeOf(found), plan, failure)) {
        for (const std::string& line : plan.skipped) {
            errLine(escapedForConsole(line));
        }
        errLine("ide-kvoren: " + failure.text());
        return 1;
    }
    outLine(escapedForConsole(foundLine(folder, plan)));
    if (const std::optional<Reply> ended = askGame(plan, answers)) {
        return sayNothingChanged(*ended);
    }
    if (const std::optional<Reply> ended = askStart(folder, plan, answers)) {
        return sayNothingChanged(*ended);
    }
    InPlaceResult preview;
    int status = 0;
    const std::vector<HeldLine> lines =
        linesHeldBack([&] { status = runBatchOf(requestFor(folder, answers, true), &preview); });
    os::releaseFolderLock();
    if (status != 0) {
        std::for_each(lines.begin(), lines.end(), sayHeld);
        return 1;
    }
    sayPreview(lines);
    if (!preview.changes) {
        return 0;
    }
    if (const Reply reply = askYesNo("Go ahead? [y/N] "); reply != Reply::Yes) {
        return sayNothingChanged(reply);
    }
    InPlaceResult done;
    status = runBatchOf(requestFor(folder, answers, false), &done);
    if (status == 0 && !done.backupFolder.empty()) {
        outLine(escapedForConsole("To undo the move, drop " + done.backupFolder +
                                  " on ide-kvoren.exe (or run: ide-kvoren " + done.backupFolder + ")."));
    }
    return status == 0 ? 0 : 1;
}

// A folder's own name, once the folder it lies in is the working folder; false, said, when that can't be entered.
// `note`: say where the run works.
bool enterItsFolder(std::string& folder, bool note)
{
    std::string path = os::absolutePath(folder);
    while (os::leafOf(path).empty() && os::parentOf(path) != path) {
        path = os::parentOf(path);
    }
    if (const std::string leaf = os::leafOf(path); leaf == "." || leaf == "..") {
        path = os::resolvedPath(path);
    }
    const std::string parent = os::parentOf(path);
    if (os::leafOf(path).empty() || parent.empty()) {
        return true;
    }
    if (os::Failure failure; !os::enterFolder(parent, failure)) {
        errLine(escapedForConsole("Could not enter the folder " + parent + ": " + failure.reason +
                                  "; nothing is changed."));
        return false;
    }
    if (note) {
        errLine(escapedForConsole("Working folder: " + parent));
    }
    folder = os::leafOf(path);
    return true;
}

} // namespace

bool isFolderDrop(const CommandLine& commandLine)
{
    return commandLine.mode == CommandLine::Mode::Dialogue && commandLine.files.size() == 1 &&
           !commandLine.keepSections &&
           os::nodeAt(os::withoutWindowsQuotes(commandLine.files.front())) == os::NodeKind::Folder;
}

Reply askYesNo(const std::string& question)
{
    out(question);
    std::string answer;
    if (!readAnswer(answer)) {
        return Reply::Ended;
    }
    answer = os::lowerAscii(answer);
    return answer == "y" || answer == "yes" ? Reply::Yes : Reply::No;
}

int sayNothingChanged(Reply reply)
{
    errLine(reply == Reply::Ended ? "No more input to read: nothing is changed." : "Nothing is changed.");
    return 1;
}

int runFolderDrop(const CommandLine& commandLine)
{
    prepareProcess();
    // A window of the tool's own (a drop on the .exe) vanishes with the tool, and Windows picked its folder.
    const bool ownWindow = os::consoleIsOwnWindow();
    std::string folder = os::withoutWindowsQuotes(commandLine.files.front());
    const bool backup = isBackupFolder(folder);
    int status = 1;
    if (!(ownWindow || backup) || enterItsFolder(folder, ownWindow && !backup)) {
        status = backup ? runBackupDrop(folder) : dropFolder(folder);
    }
    if (ownWindow) {
        removeUnfinishedFiles();
        os::releaseFolderLock();
        errLine("Press Enter to close this window.");
        std::string line;
        (void)readAnswer(line);
    }
    return status;
}
