// The dialogue's texts are the tool's own, byte for byte; answers are read as typed, and a refused one is said
// and asked again.
#include "run/dialogue.h"

#include <deque>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/answer_checks.h"
#include "run/backup.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_renumbering.h"
#include "run/result_sink.h"
#include "run/support_address.h"
#include "run/working_files.h"

namespace {

// What one dialogue holds beyond the files: the start ID was read, and the rest of its line is not yet.
struct DialogueState {
    bool lineEndPending = false;
};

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

// A refused answer is said, and the question is asked again.
void sayRefusal(const std::string& refusal)
{
    errLineEnd();
    errLine(escapedForConsole(refusal + ". Please try again."));
}

// The console has nothing more to give, so the file can't be processed.
Outcome closedInput()
{
    return Outcome::endsWith("No more input to read: the file is not processed and the run ends here.");
}

Outcome exitIfRequested(const std::string& answer) { return answer == "exit" ? Outcome::exitAsked() : Outcome::done(); }

Outcome askInputFile(WorkingFiles& files, FileJob& job, std::deque<std::string>& firstAnswers)
{
    for (;;) {
        out("Enter the IDE file name/location --> ");
        if (firstAnswers.empty()) {
            readAnswer(job.inputName); // ended input counts as an empty answer
        } else {
            job.inputName = firstAnswers.front();
            firstAnswers.pop_front();
            outLine(escapedForConsole(job.inputName));
        }
        if (Outcome o = exitIfRequested(job.inputName); !o.isDone()) {
            return o;
        }
        job.inputName = os::withoutWindowsQuotes(job.inputName);
        os::Failure refusal;
        if (acceptsName(job.inputName, refusal)) {
            if (!job.input.openForUpdate(job.inputName)) {
                errLineEnd();
                outLine("Error " + escapedForConsole(job.inputName) + " file does not exist");
                ToolLog(files.log).inputErrorRecord(job.inputName);
                errLineEnd();
                return Outcome::endsWith({});
            }
            (void)openInputCanBeRenumbered(job, refusal);
        }
        if (!refusal.happened()) {
            break;
        }
        sayRefusal(refusal.text());
    }
    files.fileInHand = job.inputName;
    errLineEnd();
    outLine("Successfully opened " + escapedForConsole(job.inputName) + " file.");
    errLineEnd();
    return Outcome::done();
}

Outcome askProcessedFile(WorkingFiles& files, FileJob& job)
{
    for (;;) {
        out("Enter the processed file name --> ");
        if (!readAnswer(job.processedName)) {
            return closedInput();
        }
        if (Outcome o = exitIfRequested(job.processedName); !o.isDone()) {
            return o;
        }
        job.processedName = os::withoutWindowsQuotes(job.processedName);
        if (job.processedName.empty()) {
            job.processedName = defaultProcessedName(job.inputName);
        }
        os::Failure refusal;
        if (const std::string folder = canTakeProcessed(job.processedName, job.inputName, refusal)
                                           ? BackupFolders().holding(job.processedName)
                                           : std::string();
            !folder.empty()) {
            refusal = os::Failure::refusal(job.processedName + " lies in " + folder +
                                           ", a backup folder of the tool, which the dialogue does not change");
        }
        if (!refusal.happened()) {
            break;
        }
        sayRefusal(refusal.text());
    }
    return files.sink.openProcessed(files, job);
}

Outcome askStartId(DialogueState& dialogue, Numbering& numbering)
{
    for (;;) {
        errLineEnd();
        out("Enter the start id no -->");
        switch (readStartIdAnswer(numbering.nextId)) {
        case StartIdAnswer::Number:
            dialogue.lineEndPending = true;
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

void printSummary(const Numbering& numbering)
{
    const std::string rule(47, '-');
    outLineEnd();
    errLine("Successfully sorted IDE lines");
    outLineEnd();
    errLine(rule);
    outLine("Total Changed Object IDs          --> " + decimalText(numbering.totalChanged));
    errLine(rule);
}

// The finishing step of a dialogue's file: the log's ending block, the log closed, the closing frame.
void finishFile(WorkingFiles& files, const Numbering& numbering)
{
    writeFileEnding(files, numbering.totalChanged);
    closeLog(files);
    errLineEnd();
    errLine(frameLine());
    errLineEnd();
}

// The files a dialogue works on: its own and the one input's. A dialogue writes no map.
struct DialogueFiles : RunFiles {
    explicit DialogueFiles(const RunMode& runMode) : RunFiles(runMode) {}

    LineWriter noMap;
};

Outcome processOneFile(DialogueFiles& files, DialogueState& dialogue, Numbering& numbering, bool firstFile,
                       std::deque<std::string>& firstAnswers)
{
    if (Outcome o = askInputFile(files.working, files.job, firstAnswers); !o.isDone()) {
        return o;
    }
    if (Outcome o = askProcessedFile(files.working, files.job); !o.isDone()) {
        return o;
    }
    if (Outcome o = askStartId(dialogue, numbering); !o.isDone()) {
        return o;
    }
    if (Outcome o = renumberFile(files.mode, files.working, files.job, numbering, files.noMap, firstFile);
        !o.isDone()) {
        return o;
    }
    printSummary(numbering);
    finishFile(files.working, numbering);
    discardLineEnd();
    dialogue.lineEndPending = false;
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
    os::Failure failure;
    if (!os::enterFolder(folder, failure)) {
        return "Could not enter the folder " + folder + ": " + failure.reason +
               "; the log and the intermediate file go to the folder the tool was started in.";
    }
    return "Working folder: " + folder;
}

// What the process's end does, done now, for a window that stays open after the run: the streams closed (new
// content waiting to replace a file is dropped), the files the run leaves unfinished removed, the folder's lock
// let go, so that the user may take the files and start another run while the window shows how this one ended.
void endRunNow(DialogueFiles& files)
{
    const std::initializer_list<OpenedFile*> streams = {&files.working.intermediateReader, &files.job.processed,
                                                        &files.working.intermediateWriter, &files.working.log,
                                                        &files.job.input};
    for (OpenedFile* stream : streams) {
        stream->abandon();
    }
    removeUnfinishedFiles();
    os::releaseFolderLock();
}

// A window of the tool's own closes with the tool: it stays until the user has read how the run ended. What is
// left of the start ID's line was typed before, so it is no Enter.
void holdWindowOpen(const DialogueState& dialogue)
{
    std::string line;
    if (dialogue.lineEndPending) {
        (void)readAnswer(line);
    }
    errLine("Press Enter to close this window.");
    (void)readAnswer(line);
}

// The dialogue's cycles, until "exit", a failure or the end of the console input. `folderNote`, when not empty,
// says after the banner where a drop works.
Outcome converse(DialogueFiles& files, DialogueState& dialogue, Numbering& numbering,
                 const std::vector<std::string>& firstAnswers, const std::string& folderNote)
{
    std::deque<std::string> answers(firstAnswers.begin(), firstAnswers.end());
    printWelcomeBanner();
    if (!folderNote.empty()) {
        errLine(escapedForConsole(folderNote));
        errLineEnd();
    }
    Outcome o = startUp(files.working);
    for (bool firstFile = true; o.isDone(); firstFile = false) {
        o = processOneFile(files, dialogue, numbering, firstFile, answers);
    }
    return o;
}

} // namespace

int runDialogue(const CommandLine& commandLine, const RunMode& mode)
{
    prepareProcess();
    DialogueFiles files(mode);
    DialogueState dialogue;
    Numbering numbering;
    // A window of the tool's own (a double-click, a drop) vanishes with the tool, and Windows picked its folder.
    const bool ownWindow = os::consoleIsOwnWindow();
    std::vector<std::string> answers = commandLine.files;
    const std::string folderNote = ownWindow ? workBesideFirstFile(answers) : std::string();
    const Outcome outcome = withExceptionsCaught(
        files.working.fileInHand, [&] { return converse(files, dialogue, numbering, answers, folderNote); });
    reportEnd(files.working, outcome);
    if (ownWindow && outcome.ends()) {
        endRunNow(files);
        holdWindowOpen(dialogue);
    }
    return 1;
}
