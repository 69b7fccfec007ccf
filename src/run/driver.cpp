// The console driver: the welcome banner, the dialogue, the per-file cycle and its finishing step, and batches.
// Every way out of the dialogue is a process exit with status 1; whatever failed is said before it.
#include "run/driver.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <new>
#include <string_view>
#include <system_error>

#include "ide/object_filter.h"
#include "ide/renumber.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/change_map.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_replacement.h"
#include "run/support_address.h"
#include "run/tool_log.h"

namespace {

// The run's record, for the exits that can come from anywhere.
RunState* runningState = nullptr;

std::string frameLine() { return "<" + std::string(118, '=') + ">"; }

void reportLogFailureOnce(RunState& state)
{
    if (!state.logFailureSaid && !state.logFile.failure().empty()) {
        state.logFailureSaid = true;
        errLineEnd();
        errLine("Could not " + state.logFile.failure() + "; the run goes on, but the log misses what follows.");
    }
}

// Ends the process. Unfinished files go: the new content waiting to replace a processed file (its file keeps
// its old bytes) and a processed file this cycle created.
[[noreturn]] void endRun(int status = 1)
{
    if (runningState != nullptr) {
        runningState->logFile.flush();
        reportLogFailureOnce(*runningState);
    }
    std::exit(status);
}

// The run's last line says why it ends: a failure of the log that came before is said first, and so is a file
// written in place that the run leaves unfinished. Names in the message may hold any byte: the console shows
// control bytes escaped.
[[noreturn]] void endWithMessage(std::string_view message)
{
    if (runningState != nullptr) {
        runningState->logFile.flush();
        reportLogFailureOnce(*runningState);
        for (const std::string& name : runningState->unfinishedInPlace) {
            errLineEnd();
            errLine(escapedForConsole(name + " was written in place, as its folder takes no new files, and is left "
                                             "incomplete."));
        }
    }
    errLineEnd();
    errLine(escapedForConsole(message));
    endRun();
}

// A refused answer is said, and the question is asked again.
void sayRefusal(const std::string& refusal)
{
    errLineEnd();
    errLine(escapedForConsole(refusal + ". Please try again."));
}

// Says what failed on the console and in the log, and ends the run.
[[noreturn]] void endOnFailure(RunState& state, const std::string& message)
{
    ToolLog(state.logFile).failureRecord(message);
    endWithMessage(message);
}

constexpr std::string_view kNotProcessed = "; the file is not processed and the run ends here.";

// Ends the run when the system refused something on the stream.
void checkStream(RunState& state, const FileStream& stream)
{
    if (!stream.failure().empty()) {
        endOnFailure(state, "Could not " + stream.failure() + std::string(kNotProcessed));
    }
}

// The console has nothing more to give, so the file can't be processed.
[[noreturn]] void endOnClosedInput()
{
    endWithMessage("No more input to read: the file is not processed and the run ends here.");
}

[[noreturn]] void endOnOutOfMemory()
{
    endWithMessage("Out of memory: the file is not processed and the run ends here.");
}

// The tool's own files must be plain files of this folder: a link could point them at a user's file.
void refuseLinkedWorkingFiles()
{
    for (const char* name : {kLogName, kIntermediateName}) {
        if (os::isSymbolicLink(name) || os::hasSecondName(name)) {
            endWithMessage(std::string(name) +
                           " is a symbolic link or has a second name, which the tool does not write through. Remove "
                           "it, or run the tool in another folder; the run ends here.");
        }
    }
}

[[noreturn]] void endAsFolderIsBusy()
{
    endWithMessage("Another run of the tool is using this folder; the run ends here.");
}

void holdFolderIfLog(RunState& state, const FileStream& stream)
{
    if (&stream == &state.logFile && os::lockThroughLog(kLogName) == os::Lock::Busy) {
        endAsFolderIsBusy();
    }
}

void openIntermediateWriter(RunState& state)
{
    openOrCreate(state, state.intermediateWriter, kIntermediateName);
    // Left-over lines of an earlier run must not reach this file's renumbering.
    state.intermediateWriter.discardContent();
    checkStream(state, state.intermediateWriter);
}

// The same for both kinds of run: the folder's lock, the log with its header, then the intermediate file.
void startUp(RunState& state)
{
    if (os::lockWorkingFolder() == os::Lock::Busy) {
        endAsFolderIsBusy();
    }
    refuseLinkedWorkingFiles();
    openOrCreate(state, state.logFile, kLogName);
    ToolLog(state.logFile).writeLogHeader(timestampNow());
    reportLogFailureOnce(state);
    openIntermediateWriter(state);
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

void askInputFile(RunState& state, std::deque<std::string>& firstAnswers)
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
        exitIfRequested(state.inputName);
        state.inputName = os::withoutWindowsQuotes(state.inputName);
        std::string refusal = refusalOf(state.inputName);
        if (refusal.empty()) {
            if (!state.inputFile.openForUpdate(state.inputName)) {
                errLineEnd();
                outLine("Error " + escapedForConsole(state.inputName) + " file does not exist");
                ToolLog(state.logFile).inputErrorRecord(state.inputName);
                errLineEnd();
                endRun();
            }
            refusal = refusalOfOpenInput(state);
        }
        if (refusal.empty()) {
            break;
        }
        sayRefusal(refusal);
    }
    errLineEnd();
    outLine("Successfully opened " + escapedForConsole(state.inputName) + " file.");
    errLineEnd();
}

void openProcessedFile(RunState& state)
{
    openOrCreate(state, state.processedFile, state.processedName);
    state.createdProcessedMark = state.processedFile.created() ? removeIfRunEnds(state.processedName) : -1;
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
void beginReplacement(RunState& state, FileStream& stream, const std::string& name, bool isInput)
{
    const FileReplacement::Begun begun = stream.replaceOnClose();
    checkStream(state, stream);
    if (begun != FileReplacement::Begun::FolderRefuses) {
        return;
    }
    if (isInput) {
        endOnFailure(state, "Could not write " + name +
                                ": its folder takes no new files, so it can't be replaced whole" +
                                std::string(kNotProcessed));
    }
    if (!stream.created()) {
        state.unfinishedInPlace.push_back(name);
    }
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

void askProcessedFile(RunState& state)
{
    for (;;) {
        out("Enter the processed file name --> ");
        if (!readAnswer(state.processedName)) {
            endOnClosedInput();
        }
        exitIfRequested(state.processedName);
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
    openProcessedFile(state);
}

void askStartId(RunState& state)
{
    for (;;) {
        errLineEnd();
        out("Enter the start id no -->");
        switch (readStartIdAnswer(state.nextId)) {
        case StartIdAnswer::Number:
            return;
        case StartIdAnswer::Exit:
            endRun();
        case StartIdAnswer::Ended:
            endOnClosedInput();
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
void renumberFile(RunState& state, bool firstFile)
{
    if (!firstFile) {
        openIntermediateWriter(state);
    }
    filterObjectLines(state);
    checkStream(state, state.inputFile);
    checkStream(state, state.intermediateWriter);
    beginReplacement(state, state.processedFile, state.processedName,
                     namesTheSameFile(state.processedName, state.inputName));
    writeProcessedHeader(state);
    state.inputFile.close();
    state.intermediateWriter.close();
    checkStream(state, state.intermediateWriter);
    openOrCreate(state, state.intermediateReader, kIntermediateName);
    ToolLog(state.logFile).writeChangeLogHeading(state.inputName);
    renumberObjects(state);
    checkStream(state, state.intermediateReader);
    checkStream(state, state.mapFile);
    writeProcessedEnd(state);
    state.processedFile.close();
    checkStream(state, state.processedFile);
    finishedInPlace(state, state.processedName);
    sayGroupWarning(state.processedFile);
    keepWhenRunEnds(state.createdProcessedMark);
    state.createdProcessedMark = -1;
    reportLogFailureOnce(state);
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

void processOneFile(RunState& state, bool firstFile, std::deque<std::string>& firstAnswers)
{
    askInputFile(state, firstAnswers);
    askProcessedFile(state);
    askStartId(state);
    renumberFile(state, firstFile);
    printSummary(state);
    finishFile(state);
    discardLineEnd();
}

// A batch's answers are given in advance: one that the dialogue would refuse ends the run.
void openBatchInput(RunState& state, const std::string& input)
{
    state.inputName = input;
    if (const std::string refusal = refusalOf(input); !refusal.empty()) {
        endWithMessage(refusal + std::string(kNotProcessed));
    }
    if (!state.inputFile.openForUpdate(input)) {
        ToolLog(state.logFile).inputErrorRecord(input);
        endWithMessage("Could not open " + input + ": " + state.inputFile.failureReason() + std::string(kNotProcessed));
    }
    if (const std::string refusal = refusalOfOpenInput(state); !refusal.empty()) {
        endWithMessage(refusal + std::string(kNotProcessed));
    }
}

void openBatchProcessed(RunState& state, const std::string& processed)
{
    state.processedName = processed;
    if (const std::string refusal = refusalOfProcessed(processed, state.inputName); !refusal.empty()) {
        endWithMessage(refusal + std::string(kNotProcessed));
    }
    openProcessedFile(state);
}

std::string processedNameOf(const BatchJob& job, const std::string& input)
{
    return job.output ? *job.output : input + "(mod).ide";
}

// Why the batch can't run as asked, before anything is written: a file it writes would be one it reads later
// (or has read: the same input twice), two files would be written to one, or a file would have to be
// rewritten in place where it can't be replaced whole. Empty when it can run. Files are compared by identity,
// so any spelling of a name counts.
std::string batchProblem(const BatchJob& job)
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
    return {};
}

// A link planted by another user where the batch would write: said before anything is written.
void refusePlantedLinks(const BatchJob& job)
{
    std::vector<std::string> outputs;
    for (const std::string& input : job.files) {
        outputs.push_back(processedNameOf(job, input));
    }
    if (job.map) {
        outputs.push_back(*job.map);
    }
    for (const std::string& name : outputs) {
        if (const std::string refusal = plantedLinkRefusal(name); !refusal.empty()) {
            endWithMessage(refusal + "; the run ends here.");
        }
    }
}

// Opens the map; returns the mark that removes it should the run end early, when the run made it.
int openMap(RunState& state, const std::string& map)
{
    if (const std::string refusal = refusalOf(map); !refusal.empty()) {
        endWithMessage(refusal + "; the run ends here.");
    }
    if (!state.mapFile.openWithCreate(map)) {
        endWithMessage("Could not open or create " + map + ": " + state.mapFile.failureReason() +
                       "; the run ends here.");
    }
    const int mark = state.mapFile.created() ? removeIfRunEnds(map) : -1;
    beginReplacement(state, state.mapFile, map, false);
    writeMapHeader(state.mapFile);
    return mark;
}

} // namespace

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

void exitIfRequested(const std::string& answer)
{
    if (answer == "exit") {
        endRun();
    }
}

void openOrCreate(RunState& state, FileStream& stream, const std::string& name)
{
    ToolLog log(state.logFile);
    if (stream.openForUpdate(name)) {
        holdFolderIfLog(state, stream);
        log.openedRecord(name);
    } else {
        log.missingRecord(name);
        if (!stream.openWithCreate(name)) {
            log.notCreatedRecord(name);
            state.logFailureSaid = state.logFailureSaid || &stream == &state.logFile;
            endWithMessage("Could not open or create " + name + ": " + stream.failureReason() + "; the run ends here.");
        }
        holdFolderIfLog(state, stream);
        log.createdRecord(name);
    }
    reportLogFailureOnce(state);
}

void finishFile(RunState& state)
{
    writeFileEnding(state);
    closeLog(state);
    errLineEnd();
    errLine(frameLine());
    errLineEnd();
}

void runTool(const std::vector<std::string>& firstAnswers)
{
    prepareProcess();
    // Static, so that the process exit flushes and closes whatever stream is still open.
    static RunState state;
    runningState = &state;
    std::deque<std::string> answers(firstAnswers.begin(), firstAnswers.end());
    try {
        printWelcomeBanner();
        startUp(state);
        for (bool firstFile = true;; firstFile = false) {
            processOneFile(state, firstFile, answers);
        }
    } catch (const std::bad_alloc&) {
        endOnOutOfMemory();
    }
}

void runBatch(const BatchJob& job)
{
    if (const std::string problem = batchProblem(job); !problem.empty()) {
        err("ide-kvoren: " + problem + "\n" + usageHint());
        std::exit(2);
    }
    prepareProcess();
    refusePlantedLinks(job);
    static RunState state;
    runningState = &state;
    try {
        startUp(state);
        const int createdMapMark = job.map ? openMap(state, *job.map) : -1;
        state.nextId = job.startId;
        for (std::size_t i = 0; i < job.files.size(); ++i) {
            const std::string& input = job.files[i];
            openBatchInput(state, input);
            openBatchProcessed(state, processedNameOf(job, input));
            const std::int32_t totalBefore = state.totalChanged;
            renumberFile(state, i == 0);
            const auto changed =
                static_cast<std::uint32_t>(state.totalChanged) - static_cast<std::uint32_t>(totalBefore);
            outLine(escapedForConsole(input + " -> " + state.processedName + ": " + std::to_string(changed) +
                                      " object IDs changed"));
            writeFileEnding(state);
        }
        if (state.mapFile.isOpen()) {
            state.mapFile.close();
            checkStream(state, state.mapFile);
            finishedInPlace(state, *job.map);
            sayGroupWarning(state.mapFile);
            keepWhenRunEnds(createdMapMark);
        }
        closeLog(state);
    } catch (const std::bad_alloc&) {
        endOnOutOfMemory();
    }
    // Every line said on standard output must have reached it: a script reads the outcome there.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        endWithMessage("Could not write to standard output; the files are processed, but not every line about "
                       "them was shown.");
    }
    endRun(0);
}
