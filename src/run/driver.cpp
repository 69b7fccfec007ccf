// The console driver: the welcome banner, the dialogue, the per-file cycle and its finishing step.
// Every way out is a process exit with status 1; the open files are flushed and closed on the way.
#include "run/driver.h"

#include <cstdlib>
#include <string_view>

#include "ide/object_filter.h"
#include "ide/renumber.h"
#include "run/console.h"
#include "run/support_address.h"
#include "run/tool_log.h"

namespace {

std::string frameLine() { return "<" + std::string(118, '=') + ">"; }

[[noreturn]] void endRun() { std::exit(1); }

// The console has nothing more to give, so the file can't be processed.
[[noreturn]] void endOnClosedInput()
{
    errLineEnd();
    errLine("No more input to read: the file is not processed and the run ends here.");
    endRun();
}

void openIntermediateWriter(RunState& state)
{
    openOrCreate(state, state.intermediateWriter, kIntermediateName);
    // Left-over lines of an earlier run must not reach this file's renumbering.
    state.intermediateWriter.discardContent();
}

void askInputFile(RunState& state)
{
    out("Enter the IDE file name/location --> ");
    readAnswer(state.inputName); // ended input counts as an empty answer
    exitIfRequested(state.inputName);
    if (!state.inputFile.openForUpdate(state.inputName)) {
        errLineEnd();
        outLine("Error " + state.inputName + " file does not exist");
        ToolLog(state.logFile).inputErrorRecord(state.inputName);
        errLineEnd();
        endRun();
    }
    errLineEnd();
    outLine("Successfully opened " + state.inputName + " file.");
    errLineEnd();
}

void askProcessedFile(RunState& state)
{
    out("Enter the processed file name --> ");
    if (!readAnswer(state.processedName)) {
        endOnClosedInput();
    }
    exitIfRequested(state.processedName);
    if (state.processedName.empty()) {
        state.processedName = state.inputName + "(mod).ide";
    }
    openOrCreate(state, state.processedFile, state.processedName);
}

void askStartId(RunState& state)
{
    for (;;) {
        errLineEnd();
        out("Enter the start id no -->");
        switch (readIntAnswer(state.nextId)) {
        case IntRead::Ok:
            return;
        case IntRead::Ended:
            endOnClosedInput();
        case IntRead::NoDigits:
        case IntRead::OutOfRange:
            break;
        }
        discardRestOfLine();
        errLineEnd();
        errLine("The start id must be a whole number from -2147483648 to 2147483647. Please try again.");
    }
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

void processOneFile(RunState& state, bool firstFile)
{
    askInputFile(state);
    askProcessedFile(state);
    askStartId(state);
    if (!firstFile) {
        openIntermediateWriter(state);
    }
    filterObjectLines(state);
    writeProcessedHeader(state);
    state.inputFile.close();
    state.intermediateWriter.close();
    openOrCreate(state, state.intermediateReader, kIntermediateName);
    ToolLog(state.logFile).writeChangeLogHeading(state.inputName);
    renumberObjects(state);
    printSummary(state);
    finishFile(state);
    discardLineEnd();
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
        log.openedRecord(name);
        return;
    }
    log.missingRecord(name);
    if (!stream.openWithCreate(name)) {
        log.notCreatedRecord(name);
        endRun();
    }
    log.createdRecord(name);
}

void finishFile(RunState& state)
{
    ToolLog log(state.logFile);
    writeProcessedEnd(state);
    log.totalsBlock(state.totalChanged);
    state.processedFile.close();
    log.closedIntermediateRecord();
    state.intermediateReader.close();
    log.deleteResultRecord(deleteFile(kIntermediateName));
    log.closingLines();
    state.logFile.close();
    errLineEnd();
    errLine(frameLine());
    errLineEnd();
    errLineEnd();
}

void runTool()
{
    // Static, so that the process exit flushes and closes whatever stream is still open.
    static RunState state;
    printWelcomeBanner();
    openOrCreate(state, state.logFile, kLogName);
    ToolLog(state.logFile).writeLogHeader(timestampNow());
    openIntermediateWriter(state);
    for (bool firstFile = true;; firstFile = false) {
        processOneFile(state, firstFile);
    }
}
