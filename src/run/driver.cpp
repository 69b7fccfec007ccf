// The console driver: the welcome banner, the dialogue, the per-file cycle and its finishing step, batches, free IDs.
// Each step returns how it came out; runTool, runBatch and runIds alone say how a run ends and pick its status.
#include "run/driver.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "ide/keep_sections.h"
#include "ide/object_filter.h"
#include "ide/placements.h"
#include "ide/renumber.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/change_map.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_replacement.h"
#include "run/folder_scan.h"
#include "run/free_ids.h"
#include "run/pass_report.h"
#include "run/run_state.h"
#include "run/support_address.h"
#include "run/tool_log.h"

namespace {

std::string frameLine() { return "<" + std::string(118, '=') + ">"; }

void printWelcomeBanner()
{
    errLine("<" + std::string(39, '=') + "Welcome to IDE Kvoren Script Public Built v2.0" + std::string(33, '=') + ">");
    errLine(std::string(24, ' ') + "This tool is created by Dorel-Vastik. | Special Thanks to Tebbo for his help." +
            std::string(19, ' '));
    errLine("  This program only supports the objs section.other sections aren't supported.So just remove them or ur "
            "game will crash ");
    errLine("  Type and press \"exit\" any time to exit the program. | For support/bug reposrting sent here " +
            std::string(supportAddress) + " ");
    errLine(frameLine());
    errLineEnd();
    errLineEnd();
}

void reportLogFailureOnce(RunState& state)
{
    if (!state.logFailureSaid && !state.logFile.failure().empty()) {
        state.logFailureSaid = true;
        errLineEnd();
        errLine("Could not " + state.logFile.failure() + "; the run goes on, but the log misses what follows.");
    }
}

// How a step of a run came out: done, so the run goes on; "exit" typed; or the end of the run, with the message
// that says why (empty when the step said it itself), logged too when the failure belongs in the log.
struct Outcome {
    enum class Kind {
        Done,
        ExitAsked,
        Ends,
    };
    Kind kind = Kind::Done;
    std::string message{};
    bool logged = false;

    static Outcome done() { return {}; }
    static Outcome exitAsked() { return {Kind::ExitAsked}; }
    static Outcome ends(std::string message, bool logged = false) { return {Kind::Ends, std::move(message), logged}; }
    bool isDone() const { return kind == Kind::Done; }
};

constexpr std::string_view kNotProcessed = "; the file is not processed and the run ends here.";

// The one place where a run's end is said: the log's failure first if it had one, then every file written in
// place that the run leaves unfinished, then why it ends as its last line. Names in the message may hold any
// byte: the console shows control bytes escaped.
void reportEnd(RunState& state, const Outcome& outcome)
{
    if (outcome.logged) {
        ToolLog(state.logFile).failureRecord(outcome.message);
    }
    state.logFile.flush();
    reportLogFailureOnce(state);
    if (outcome.kind != Outcome::Kind::Ends) {
        return;
    }
    for (const std::string& name : state.unfinishedInPlace) {
        errLineEnd();
        errLine(escapedForConsole(name + " was written in place, as its folder takes no new files, and is left "
                                         "incomplete."));
    }
    if (!outcome.message.empty()) {
        errLineEnd();
        errLine(escapedForConsole(outcome.message));
    }
}

// A refused answer is said, and the question is asked again.
void sayRefusal(const std::string& refusal)
{
    errLineEnd();
    errLine(escapedForConsole(refusal + ". Please try again."));
}

// The run ends when the system refused something on the stream; it says what, on the console and in the log.
Outcome checked(const FileStream& stream)
{
    if (!stream.failure().empty()) {
        return Outcome::ends("Could not " + stream.failure() + std::string(kNotProcessed), true);
    }
    return Outcome::done();
}

// The console has nothing more to give, so the file can't be processed.
Outcome closedInput()
{
    return Outcome::ends("No more input to read: the file is not processed and the run ends here.");
}

Outcome outOfMemory() { return Outcome::ends("Out of memory: the file is not processed and the run ends here."); }

// Any other exception that reaches the run, as a limit of the standard library that a file's content passed: the
// file in hand is named with the reason, and the run ends like any failure.
Outcome failedWith(const RunState& state, const char* reason)
{
    if (state.fileInHand.empty()) {
        return Outcome::ends("The run failed: " + std::string(reason) + "; the run ends here.", true);
    }
    return Outcome::ends("Could not process " + state.fileInHand + ": " + reason + std::string(kNotProcessed), true);
}

Outcome folderIsBusy() { return Outcome::ends("Another run of the tool is using this folder; the run ends here."); }

Outcome exitIfRequested(const std::string& answer) { return answer == "exit" ? Outcome::exitAsked() : Outcome::done(); }

// The tool's own files must be plain files of this folder: a link could point them at a user's file.
Outcome refuseLinkedWorkingFiles()
{
    for (const char* name : {kLogName, kIntermediateName}) {
        if (os::isSymbolicLink(name) || os::hasSecondName(name)) {
            return Outcome::ends(std::string(name) +
                                 " is a symbolic link or has a second name, which the tool does not write through. "
                                 "Remove it, or run the tool in another folder; the run ends here.");
        }
    }
    return Outcome::done();
}

// Opens `name` on `stream` for update, or creates it, and logs how; the run ends, saying why, when neither works.
// The log is the folder's lock where the folder itself can't be locked.
Outcome openOrCreate(RunState& state, FileStream& stream, const std::string& name)
{
    ToolLog log(state.logFile);
    const bool opened = stream.openForUpdate(name);
    if (!opened) {
        log.missingRecord(name);
        if (!stream.openWithCreate(name)) {
            log.notCreatedRecord(name);
            state.logFailureSaid = state.logFailureSaid || &stream == &state.logFile;
            return Outcome::ends("Could not open or create " + name + ": " + stream.failureReason() +
                                 "; the run ends here.");
        }
    }
    if (&stream == &state.logFile && os::lockThroughLog(kLogName) == os::Lock::Busy) {
        return folderIsBusy();
    }
    if (opened) {
        log.openedRecord(name);
    } else {
        log.createdRecord(name);
    }
    reportLogFailureOnce(state);
    return Outcome::done();
}

Outcome openIntermediateWriter(RunState& state)
{
    if (Outcome o = openOrCreate(state, state.intermediateWriter, kIntermediateName); !o.isDone()) {
        return o;
    }
    // Left-over lines of an earlier run must not reach this file's renumbering.
    state.intermediateWriter.discardContent();
    return checked(state.intermediateWriter);
}

// The same for both kinds of run: the folder's lock, the log with its header, then the intermediate file.
Outcome startUp(RunState& state)
{
    if (os::lockWorkingFolder() == os::Lock::Busy) {
        return folderIsBusy();
    }
    if (Outcome o = refuseLinkedWorkingFiles(); !o.isDone()) {
        return o;
    }
    if (Outcome o = openOrCreate(state, state.logFile, kLogName); !o.isDone()) {
        return o;
    }
    ToolLog(state.logFile).writeLogHeader(timestampNow());
    reportLogFailureOnce(state);
    return openIntermediateWriter(state);
}

// Files that are written outside the dialogue's files must be set up before anything else is opened.
void prepareProcess()
{
    os::openClosedStandardChannels();
    removeUnfinishedFilesOnFatalSignals();
    // Registered before the run's record exists, so that it runs after the record's files are closed.
    (void)std::atexit(removeUnfinishedFiles);
}

// Why the input, once open, can't be renumbered; empty when it can.
std::string refusalOfOpenInput(RunState& state)
{
    if (state.inputFile.nextBytesAre("\xFF\xFE") || state.inputFile.nextBytesAre("\xFE\xFF")) {
        state.inputFile.close();
        return state.inputName + " is a UTF-16 text file; save it as plain text (ANSI or UTF-8)";
    }
    return {};
}

Outcome askInputFile(RunState& state, std::deque<std::string>& firstAnswers)
{
    for (;;) {
        out("Enter the IDE file name/location --> ");
        if (firstAnswers.empty()) {
            readAnswer(state.inputName); // ended input counts as an empty answer
        } else {
            state.inputName = firstAnswers.front();
            firstAnswers.pop_front();
            outLine(escapedForConsole(state.inputName));
        }
        if (Outcome o = exitIfRequested(state.inputName); !o.isDone()) {
            return o;
        }
        state.inputName = os::withoutWindowsQuotes(state.inputName);
        std::string refusal = refusalOf(state.inputName);
        if (refusal.empty()) {
            if (!state.inputFile.openForUpdate(state.inputName)) {
                errLineEnd();
                outLine("Error " + escapedForConsole(state.inputName) + " file does not exist");
                ToolLog(state.logFile).inputErrorRecord(state.inputName);
                errLineEnd();
                return Outcome::ends({});
            }
            refusal = refusalOfOpenInput(state);
        }
        if (refusal.empty()) {
            break;
        }
        sayRefusal(refusal);
    }
    state.fileInHand = state.inputName;
    errLineEnd();
    outLine("Successfully opened " + escapedForConsole(state.inputName) + " file.");
    errLineEnd();
    return Outcome::done();
}

Outcome openProcessedFile(RunState& state)
{
    if (Outcome o = openOrCreate(state, state.processedFile, state.processedName); !o.isDone()) {
        return o;
    }
    state.createdProcessedMark = state.processedFile.created() ? removeIfRunEnds(state.processedName) : -1;
    return Outcome::done();
}

// Why `processed` can't take the result of `input`, beyond what refusalOf says: a link planted by another user,
// or the input itself where no new file can be made beside it, so that it would be rewritten in place.
std::string refusalOfProcessed(const std::string& processed, const std::string& input)
{
    std::string refusal = refusalOf(processed);
    if (refusal.empty()) {
        refusal = plantedLinkRefusal(processed);
    }
    if (refusal.empty() && namesTheSameFile(processed, input) && !folderTakesNewFiles(processed)) {
        refusal = processed + " is the input file, and its folder takes no new files: it can't be renumbered into "
                              "itself here";
    }
    return refusal;
}

// The processed file or the map starts to take its new content. Where a file can't be made beside it, it
// stops with the system's reason; where its folder takes no new files, it is written in place, which a run
// that ends early says.
Outcome beginReplacement(RunState& state, FileStream& stream, const std::string& name, bool isInput)
{
    const FileReplacement::Begun begun = stream.replaceOnClose();
    if (Outcome o = checked(stream); !o.isDone() || begun != FileReplacement::Begun::FolderRefuses) {
        return o;
    }
    if (isInput) {
        return Outcome::ends("Could not write " + name +
                                 ": its folder takes no new files, so it can't be replaced whole" +
                                 std::string(kNotProcessed),
                             true);
    }
    if (!stream.created()) {
        state.unfinishedInPlace.push_back(name);
    }
    return Outcome::done();
}

void finishedInPlace(RunState& state, const std::string& name) { std::erase(state.unfinishedInPlace, name); }

// A replaced file that could not keep its group says so; the run goes on.
void sayGroupWarning(const FileStream& stream)
{
    if (!stream.groupWarning().empty()) {
        errLineEnd();
        errLine(escapedForConsole(stream.groupWarning()));
    }
}

Outcome askProcessedFile(RunState& state)
{
    for (;;) {
        out("Enter the processed file name --> ");
        if (!readAnswer(state.processedName)) {
            return closedInput();
        }
        if (Outcome o = exitIfRequested(state.processedName); !o.isDone()) {
            return o;
        }
        state.processedName = os::withoutWindowsQuotes(state.processedName);
        if (state.processedName.empty()) {
            state.processedName = state.inputName + "(mod).ide";
        }
        const std::string refusal = refusalOfProcessed(state.processedName, state.inputName);
        if (refusal.empty()) {
            break;
        }
        sayRefusal(refusal);
    }
    return openProcessedFile(state);
}

Outcome askStartId(RunState& state)
{
    for (;;) {
        errLineEnd();
        out("Enter the start id no -->");
        switch (readStartIdAnswer(state.nextId)) {
        case StartIdAnswer::Number:
            state.lineEndPending = true;
            return Outcome::done();
        case StartIdAnswer::Exit:
            return Outcome::exitAsked();
        case StartIdAnswer::Ended:
            return closedInput();
        case StartIdAnswer::Refused:
            break;
        }
        errLineEnd();
        errLine("The start id must be a whole number from -2147483648 to 2147483647. Please try again.");
    }
}

// From the filtering pass to the processed file in its place. The processed file keeps its old bytes until
// its new content is whole: that is written beside it and takes its place in one step. Where nothing can be
// made beside it (a folder that can't be written), it is written in place.
Outcome renumberFile(RunState& state, bool firstFile)
{
    if (!firstFile) {
        if (Outcome o = openIntermediateWriter(state); !o.isDone()) {
            return o;
        }
    }
    {
        const FlushHold hold(state.intermediateWriter);
        const auto file = static_cast<std::uint32_t>(state.objectFiles.size());
        if (state.keepSections || state.notesObjects) {
            state.objectFiles.push_back(state.inputName);
        }
        if (state.keepSections) {
            copyLinesNotingObjects(state.inputFile, state.intermediateWriter, state.objects, state.nextId, file);
        } else if (state.notesObjects) {
            filterLinesNotingObjects(state.inputFile, state.intermediateWriter, state.objects, state.nextId, file);
        } else {
            filterObjectLines(state.inputFile, state.intermediateWriter);
        }
    }
    for (const FileStream* stream : {&state.inputFile, &state.intermediateWriter}) {
        if (Outcome o = checked(*stream); !o.isDone()) {
            return o;
        }
    }
    if (Outcome o = beginReplacement(state, state.processedFile, state.processedName,
                                     namesTheSameFile(state.processedName, state.inputName));
        !o.isDone()) {
        return o;
    }
    if (state.keepSections) {
        writeProcessedComments(state.processedFile, state.inputName);
    } else {
        writeProcessedHeader(state.processedFile, state.inputName);
    }
    state.inputFile.close();
    state.intermediateWriter.close();
    if (Outcome o = checked(state.intermediateWriter); !o.isDone()) {
        return o;
    }
    if (Outcome o = openOrCreate(state, state.intermediateReader, kIntermediateName); !o.isDone()) {
        return o;
    }
    ToolLog(state.logFile).writeChangeLogHeading(state.inputName);
    {
        const FlushHold holdProcessed(state.processedFile);
        const FlushHold holdLog(state.logFile);
        const FlushHold holdMap(state.mapFile);
        // The first pass noted the objects already.
        PassReport report(state.logFile, state.mapFile, state.inputName, state.objectFiles, state.inBatch);
        const std::uint32_t renumbered =
            state.keepSections ? renumberKeepingSections(state.intermediateReader, state.processedFile, report,
                                                         state.nextId, state.objects)
                               : renumberObjects(state.intermediateReader, state.processedFile, report, state.nextId);
        state.totalChanged = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.totalChanged) + renumbered);
    }
    for (const FileStream* stream : {&state.intermediateReader, &state.mapFile}) {
        if (Outcome o = checked(*stream); !o.isDone()) {
            return o;
        }
    }
    if (!state.keepSections) {
        writeProcessedEnd(state.processedFile);
    }
    state.processedFile.close();
    if (Outcome o = checked(state.processedFile); !o.isDone()) {
        return o;
    }
    finishedInPlace(state, state.processedName);
    sayGroupWarning(state.processedFile);
    keepWhenRunEnds(state.createdProcessedMark);
    state.createdProcessedMark = -1;
    reportLogFailureOnce(state);
    return Outcome::done();
}

void printSummary(const RunState& state)
{
    const std::string rule(47, '-');
    outLineEnd();
    errLine("Successfully sorted IDE lines");
    outLineEnd();
    errLine(rule);
    outLine("Total Changed Object IDs          --> " + decimalText(state.totalChanged));
    errLine(rule);
}

// The log's ending block of one file, without its closing lines, and the intermediate file's deletion.
void writeFileEnding(RunState& state)
{
    ToolLog log(state.logFile);
    log.totalsBlock(state.totalChanged);
    log.closedIntermediateRecord();
    state.intermediateReader.close();
    log.deleteResultRecord(deleteFile(kIntermediateName));
}

void closeLog(RunState& state)
{
    ToolLog(state.logFile).closingLines();
    state.logFile.close();
    reportLogFailureOnce(state);
}

// The finishing step of a dialogue's file: the log's ending block, the log closed, the closing frame.
void finishFile(RunState& state)
{
    writeFileEnding(state);
    closeLog(state);
    errLineEnd();
    errLine(frameLine());
    errLineEnd();
}

Outcome processOneFile(RunState& state, bool firstFile, std::deque<std::string>& firstAnswers)
{
    Outcome o = askInputFile(state, firstAnswers);
    o = o.isDone() ? askProcessedFile(state) : o;
    o = o.isDone() ? askStartId(state) : o;
    o = o.isDone() ? renumberFile(state, firstFile) : o;
    if (!o.isDone()) {
        return o;
    }
    printSummary(state);
    finishFile(state);
    discardLineEnd();
    state.lineEndPending = false;
    return Outcome::done();
}

// A batch's answers are given in advance: one that the dialogue would refuse ends the run.
Outcome openBatchInput(RunState& state, const std::string& input)
{
    state.inputName = input;
    state.fileInHand = input;
    if (const std::string refusal = refusalOf(input); !refusal.empty()) {
        return Outcome::ends(refusal + std::string(kNotProcessed));
    }
    if (!state.inputFile.openForUpdate(input)) {
        ToolLog(state.logFile).inputErrorRecord(input);
        return Outcome::ends("Could not open " + input + ": " + state.inputFile.failureReason() +
                             std::string(kNotProcessed));
    }
    if (const std::string refusal = refusalOfOpenInput(state); !refusal.empty()) {
        return Outcome::ends(refusal + std::string(kNotProcessed));
    }
    return Outcome::done();
}

Outcome openBatchProcessed(RunState& state, const std::string& processed)
{
    state.processedName = processed;
    if (const std::string refusal = refusalOfProcessed(processed, state.inputName); !refusal.empty()) {
        return Outcome::ends(refusal + std::string(kNotProcessed));
    }
    return openProcessedFile(state);
}

std::string processedNameOf(const CommandLine& job, const std::string& input)
{
    return job.output ? *job.output : input + "(mod).ide";
}

// Why the placement files can't be updated, before anything is written: one is also a file the batch reads or
// writes, or given twice, the tool's own file, no regular file, a file that can't be opened for update, or a binary
// or UTF-16 placement file, which have no lines the tool could update.
std::string placementProblem(const CommandLine& job, const std::map<std::string, std::size_t>& inputs,
                             const std::map<std::string, std::size_t>& outputs)
{
    const std::string mapIdentity = job.map ? fileIdentity(*job.map) : std::string();
    std::map<std::string, std::size_t> placements;
    for (std::size_t i = 0; i < job.placements.size(); ++i) {
        const std::string& name = job.placements[i];
        const std::string identity = fileIdentity(name);
        const std::string quoted = "the placement file " + quotedArgument(name);
        if (const auto input = inputs.find(identity); input != inputs.end()) {
            return quoted + " is the input " + quotedArgument(job.files[input->second]);
        }
        if (const auto output = outputs.find(identity); output != outputs.end()) {
            return quoted + " is the processed file of " + quotedArgument(job.files[output->second]);
        }
        if (job.map && identity == mapIdentity) {
            return quoted + " is the map";
        }
        const auto [first, isNew] = placements.emplace(identity, i);
        if (!isNew) {
            return quoted + " is the placement file " + quotedArgument(job.placements[first->second]) + " again";
        }
        if (const std::string refusal = refusalOf(name); !refusal.empty()) {
            return quoted + " can't be updated: " + escapedForConsole(refusal);
        }
        FileStream probe;
        if (!probe.openForUpdate(name)) {
            return quoted + " can't be opened: " + probe.failureReason();
        }
        if (probe.nextBytesAre("bnry")) {
            return quoted + " is a binary placement file, which the tool can't update";
        }
        if (probe.nextBytesAre("\xFF\xFE") || probe.nextBytesAre("\xFE\xFF")) {
            return quoted + " is a UTF-16 text file; save it as plain text (ANSI or UTF-8)";
        }
    }
    return {};
}

// Why the batch can't run as asked, before anything is written: a file it writes would be one it reads later
// (or has read: the same input twice), two files would be written to one, or a file would have to be
// rewritten in place where it can't be replaced whole. Empty when it can run. Files are compared by identity,
// so any spelling of a name counts.
std::string batchProblem(const CommandLine& job)
{
    std::map<std::string, std::size_t> inputs;
    std::vector<std::string> identities;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        identities.push_back(fileIdentity(job.files[i]));
        const auto [first, isNew] = inputs.emplace(identities.back(), i);
        if (!isNew) {
            return "the input " + quotedArgument(job.files[i]) + " is the input " +
                   quotedArgument(job.files[first->second]) + " again";
        }
    }
    std::map<std::string, std::size_t> outputs;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        const std::string& input = job.files[i];
        const std::string processed = processedNameOf(job, input);
        const std::string identity = fileIdentity(processed);
        if (const auto read = inputs.find(identity); read != inputs.end() && read->second != i) {
            return "the processed file " + quotedArgument(processed) + " of " + quotedArgument(input) +
                   " would overwrite the input " + quotedArgument(job.files[read->second]);
        }
        if (identity == identities[i] && !folderTakesNewFiles(processed)) {
            return quotedArgument(input) + " can't be renumbered into itself here: its folder takes no new files";
        }
        const auto [first, isNew] = outputs.emplace(identity, i);
        if (!isNew) {
            return quotedArgument(job.files[first->second]) + " and " + quotedArgument(input) +
                   " would both be written to " + quotedArgument(processed);
        }
    }
    if (job.map) {
        const std::string identity = fileIdentity(*job.map);
        if (inputs.contains(identity) || outputs.contains(identity)) {
            return "the map " + escapedForConsole(*job.map) + " can't be one of the files it maps";
        }
    }
    return placementProblem(job, inputs, outputs);
}

// A link planted by another user where the batch would write: said before anything is written.
Outcome refusePlantedLinks(const CommandLine& job)
{
    std::vector<std::string> outputs;
    for (const std::string& input : job.files) {
        outputs.push_back(processedNameOf(job, input));
    }
    if (job.map) {
        outputs.push_back(*job.map);
    }
    outputs.insert(outputs.end(), job.placements.begin(), job.placements.end());
    for (const std::string& name : outputs) {
        if (const std::string refusal = plantedLinkRefusal(name); !refusal.empty()) {
            return Outcome::ends(refusal + "; the run ends here.");
        }
    }
    return Outcome::done();
}

// Opens the map; `mark` removes it should the run end early, when the run made it.
Outcome openMap(RunState& state, const std::string& map, int& mark)
{
    if (const std::string refusal = refusalOf(map); !refusal.empty()) {
        return Outcome::ends(refusal + "; the run ends here.");
    }
    if (!state.mapFile.openWithCreate(map)) {
        return Outcome::ends("Could not open or create " + map + ": " + state.mapFile.failureReason() +
                             "; the run ends here.");
    }
    mark = state.mapFile.created() ? removeIfRunEnds(map) : -1;
    if (Outcome o = beginReplacement(state, state.mapFile, map, false); !o.isDone()) {
        return o;
    }
    writeMapHeader(state.mapFile);
    return Outcome::done();
}

constexpr std::string_view kPlacementsKept = "; no placement file is changed and the run ends here.";

// Warnings about inst lines left as they are, on standard error as "NAME:LINE: why".
class PlacementWarnings final : public PlacementReport {
public:
    PlacementWarnings(const std::string& name, const std::vector<std::string>& objectFiles)
        : name_(name), objectFiles_(objectFiles)
    {
    }
    void keptWithWarning(std::uint64_t lineNumber, const RewriteResult& result) override
    {
        errLine(escapedForConsole(name_ + ":" + std::to_string(lineNumber) + ": " + whyKept(result, objectFiles_)));
    }

private:
    const std::string& name_;
    const std::vector<std::string>& objectFiles_;
};

// Every placement file, whole or not at all: each one's new content is written beside it and flushed (the pass
// ends with its flush), and only when all of them are whole do they take their files' places. Until then a failure
// leaves every one as it was (the streams, dropped, drop their new content).
Outcome updatePlacements(RunState& state, const CommandLine& job)
{
    std::vector<std::unique_ptr<FileStream>> streams;
    std::vector<std::uint64_t> updated;
    for (const std::string& name : job.placements) {
        state.fileInHand = name;
        if (const std::string refusal = refusalOf(name); !refusal.empty()) {
            return Outcome::ends(refusal + std::string(kPlacementsKept));
        }
        // The file is read on a stream of its own: the replacing stream's reads would see the new content.
        FileStream reader;
        auto& stream = *streams.emplace_back(std::make_unique<FileStream>());
        if (!reader.openForUpdate(name) || !stream.openForUpdate(name)) {
            std::string message = "Could not open ";
            message.append(name).append(": ");
            message.append(reader.isOpen() ? stream.failureReason() : reader.failureReason()).append(kPlacementsKept);
            return Outcome::ends(std::move(message));
        }
        reader.setLineEnds(LineEnds::Kept);
        reader.setKindOfFile("a placement file");
        if (stream.replaceOnClose() == FileReplacement::Begun::FolderRefuses) {
            std::string message = "Could not write ";
            message.append(name).append(": its folder takes no new files, so it can't be replaced whole");
            return Outcome::ends(message.append(kPlacementsKept));
        }
        if (!stream.failure().empty()) {
            return Outcome::ends("Could not " + stream.failure() + std::string(kPlacementsKept));
        }
        PlacementWarnings warnings(name, state.objectFiles);
        {
            const FlushHold hold(stream);
            updated.push_back(updatePlacementLines(reader, stream, state.objects, warnings));
        }
        for (const FileStream* done : {&reader, &stream}) {
            if (!done->failure().empty()) {
                return Outcome::ends("Could not " + done->failure() + std::string(kPlacementsKept));
            }
        }
        reader.close();
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
        streams[i]->close();
        if (!streams[i]->failure().empty()) {
            return Outcome::ends("Could not " + streams[i]->failure() +
                                 "; the placement files before it are updated, the others are not, and the run "
                                 "ends here.");
        }
        sayGroupWarning(*streams[i]);
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string line = job.placements[i] + ": " + std::to_string(updated[i]) + " placements updated";
        outLine(escapedForConsole(line));
        ToolLog(state.logFile).placementsRecord(line);
    }
    return Outcome::done();
}

// Every file of a batch, in order; the IDs go on from one file to the next.
Outcome renumberBatch(RunState& state, const CommandLine& job)
{
    if (Outcome o = startUp(state); !o.isDone()) {
        return o;
    }
    int createdMapMark = -1;
    if (job.map) {
        if (Outcome o = openMap(state, *job.map, createdMapMark); !o.isDone()) {
            return o;
        }
    }
    state.nextId = job.startId;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        const std::string& input = job.files[i];
        if (Outcome o = openBatchInput(state, input); !o.isDone()) {
            return o;
        }
        if (Outcome o = openBatchProcessed(state, processedNameOf(job, input)); !o.isDone()) {
            return o;
        }
        const std::int32_t totalBefore = state.totalChanged;
        if (Outcome o = renumberFile(state, i == 0); !o.isDone()) {
            return o;
        }
        const auto changed = static_cast<std::uint32_t>(state.totalChanged) - static_cast<std::uint32_t>(totalBefore);
        outLine(escapedForConsole(input + " -> " + state.processedName + ": " + std::to_string(changed) +
                                  " object IDs changed"));
        writeFileEnding(state);
    }
    if (state.mapFile.isOpen()) {
        state.mapFile.close();
        if (Outcome o = checked(state.mapFile); !o.isDone()) {
            return o;
        }
        finishedInPlace(state, *job.map);
        sayGroupWarning(state.mapFile);
        keepWhenRunEnds(createdMapMark);
    }
    if (Outcome o = updatePlacements(state, job); !o.isDone()) {
        return o;
    }
    closeLog(state);
    // Every line said on standard output must have reached it: a script reads the outcome there.
    if (!outputComplete()) {
        return Outcome::ends("Could not write to standard output; the files are processed, but not every line "
                             "about them was shown.");
    }
    return Outcome::done();
}

// Says each file of a scan that could not be counted; `failureEnd` ends the line of one that could not be read.
void sayScanProblems(const FolderScan& scan, std::string_view failureEnd)
{
    for (const ScanProblem& problem : scan.problems) {
        errLine(escapedForConsole(problem.failure.empty()
                                      ? problem.path + " has no sections: not an item definition file, not counted"
                                      : "Could not " + problem.failure + std::string(failureEnd)));
    }
}

// The start ID of --start free: the lowest block, from the minimum on, of as many IDs as the batch hands out that
// no definition below the folders to avoid or in the batch's own inputs uses. Only the IDs of the lines the batch
// renumbers are given up; those of the lines it leaves as they are count wherever the input lies. An input that
// can't be read ends the batch there anyway, so the count stops before it.
Outcome chooseFreeStart(CommandLine& job)
{
    std::uint64_t count = 0;
    bool counting = true;
    for (const std::string& input : job.files) {
        std::string failure;
        const std::optional<std::uint64_t> lines =
            counting ? renumberedLineCount(input, failure, job.keepSections) : std::nullopt;
        counting = lines.has_value();
        count += lines.value_or(0);
    }
    FolderScan scan = scanFolders(job.avoid, job.files, job.keepSections);
    sayScanProblems(scan, "; its IDs would be missed, so nothing is written.");
    if (scan.failed()) {
        return Outcome::ends({});
    }
    const std::optional<std::int32_t> start = std::move(scan.definitions).sorted().lowestFreeStart(job.minimum, count);
    if (!start) {
        return Outcome::ends(noFreeRangeText(count, job.minimum));
    }
    outLine(freeStartText(*start, count));
    job.startId = *start;
    return Outcome::done();
}

// A drop on the .exe in a window of the tool's own: the files are made absolute, and the folder of the first one
// becomes the working folder, so that the log and the intermediate file go beside it instead of where Windows
// started the tool. Returns the line that says where the run works, or why it stays where it was. An answer
// "exit" stays the word it is.
std::string workBesideFirstFile(std::vector<std::string>& files)
{
    if (files.empty() || files.front() == "exit") {
        return {};
    }
    for (std::string& file : files) {
        if (file != "exit") {
            file = os::absolutePath(os::withoutWindowsQuotes(file));
        }
    }
    const std::string folder = os::parentOf(files.front());
    std::string reason;
    if (!os::enterFolder(folder, reason)) {
        return "Could not enter the folder " + folder + ": " + reason +
               "; the log and the intermediate file go to the folder the tool was started in.";
    }
    return "Working folder: " + folder;
}

// What the process's end does, done now, for a window that stays open after the run: the streams closed (new
// content waiting to replace a file is dropped), the files the run leaves unfinished removed, the folder's lock
// let go, so that the user may take the files and start another run while the window shows how this one ended.
void endRunNow(RunState& state)
{
    for (FileStream* stream : {&state.mapFile, &state.intermediateReader, &state.processedFile,
                               &state.intermediateWriter, &state.logFile, &state.inputFile}) {
        stream->abandon();
    }
    removeUnfinishedFiles();
    os::releaseFolderLock();
}

// A window of the tool's own closes with the tool: it stays until the user has read how the run ended. What is
// left of the start ID's line was typed before, so it is no Enter.
void holdWindowOpen(const RunState& state)
{
    std::string line;
    if (state.lineEndPending) {
        (void)readAnswer(line);
    }
    errLine("Press Enter to close this window.");
    (void)readAnswer(line);
}

// The dialogue's cycles, until "exit", a failure or the end of the console input. `folderNote`, when not empty,
// says after the banner where a drop works.
Outcome converse(RunState& state, const std::vector<std::string>& firstAnswers, const std::string& folderNote)
{
    std::deque<std::string> answers(firstAnswers.begin(), firstAnswers.end());
    printWelcomeBanner();
    if (!folderNote.empty()) {
        errLine(escapedForConsole(folderNote));
        errLineEnd();
    }
    Outcome o = startUp(state);
    for (bool firstFile = true; o.isDone(); firstFile = false) {
        o = processOneFile(state, firstFile, answers);
    }
    return o;
}

} // namespace

int runTool(const std::vector<std::string>& firstAnswers, bool keepSections)
{
    prepareProcess();
    // Static, so that the process's end flushes and closes whatever stream is still open.
    static RunState state;
    state.keepSections = keepSections;
    // A window of the tool's own (a double-click, a drop) vanishes with the tool, and Windows picked its folder.
    const bool ownWindow = os::consoleIsOwnWindow();
    std::vector<std::string> answers = firstAnswers;
    const std::string folderNote = ownWindow ? workBesideFirstFile(answers) : std::string();
    Outcome outcome;
    try {
        outcome = converse(state, answers, folderNote);
    } catch (const std::bad_alloc&) {
        outcome = outOfMemory();
    } catch (const std::exception& e) {
        outcome = failedWith(state, e.what());
    } catch (...) {
        outcome = failedWith(state, "an unknown error");
    }
    reportEnd(state, outcome);
    if (ownWindow && outcome.kind == Outcome::Kind::Ends) {
        endRunNow(state);
        holdWindowOpen(state);
    }
    return 1;
}

int runBatch(const CommandLine& commandLine)
{
    if (const std::string problem = batchProblem(commandLine); !problem.empty()) {
        err("ide-kvoren: " + problem + "\n" + usageHint());
        return 2;
    }
    prepareProcess();
    static RunState state;
    CommandLine job = commandLine;
    state.keepSections = job.keepSections;
    state.notesObjects = !job.placements.empty();
    state.inBatch = true;
    Outcome outcome;
    try {
        outcome = refusePlantedLinks(job);
        if (outcome.isDone() && job.startFree) {
            outcome = chooseFreeStart(job);
        }
        if (outcome.isDone()) {
            outcome = renumberBatch(state, job);
        }
    } catch (const std::bad_alloc&) {
        outcome = outOfMemory();
    } catch (const std::exception& e) {
        outcome = failedWith(state, e.what());
    } catch (...) {
        outcome = failedWith(state, "an unknown error");
    }
    reportEnd(state, outcome);
    return outcome.isDone() ? 0 : 1;
}

int runIds(const CommandLine& job)
{
    os::openClosedStandardChannels();
    try {
        FolderScan scan = scanFolders(job.files);
        sayScanProblems(scan, "; its IDs are not counted.");
        // Names go to the console: their control bytes are shown escaped, the report's own line ends are kept.
        std::vector<std::string> shownNames;
        for (const std::string& path : scan.files) {
            shownNames.push_back(escapedForConsole(path));
        }
        const UsedIds ids = std::move(scan.definitions).sorted();
        if (job.csv) {
            os::writeStandardOutputAsItIs();
        }
        out(job.csv ? idsCsv(ids, shownNames, job.minimum) : idsReport(ids, shownNames, job.minimum));
        if (!outputComplete()) {
            errLine("Could not write to standard output; the report is not complete.");
            return 1;
        }
        return scan.failed() || !ids.clashes().empty() ? 1 : 0;
    } catch (const std::bad_alloc&) {
        errLine("Out of memory: the IDs can't be counted.");
        return 1;
    } catch (const std::exception& e) {
        errLine(escapedForConsole("Could not count the IDs: " + std::string(e.what()) + "."));
        return 1;
    } catch (...) {
        errLine("Could not count the IDs: an unknown error.");
        return 1;
    }
}
