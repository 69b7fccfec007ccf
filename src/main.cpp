// The tool's program, ide-kvoren, the console tool that renumbers the object IDs of item definition files.
// It reads the command line, prints the help or version text or a usage error, or starts the run it asks for.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "os/entry.h"
#include "run/batch.h"
#include "run/check_report.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/dialogue.h"
#include "run/id_report.h"
#include "run/run_mode.h"
#include "run/undo.h"

namespace {

// Writes the whole text to standard output and flushes it: status 0, or 1 with the reason on standard error when
// any of it could not be written (a full disk, a closed pipe).
int printText(const std::string& text)
{
    errno = 0;
    out(text);
    if (outputComplete()) {
        return 0;
    }
    const int reason = errno;
    // Standard error is the last channel left: when that fails too, the status still tells.
    errLine("ide-kvoren: cannot write to standard output" +
            (reason != 0 ? ": " + std::string(std::strerror(reason)) : std::string()));
    return 1;
}

int usageError(const std::string& problem)
{
    err("ide-kvoren: " + problem + "\n" + usageHint());
    return 2;
}

} // namespace

int runProgram(const std::vector<std::string>& args, const std::string& argumentProblem)
{
    if (!argumentProblem.empty()) {
        return usageError(argumentProblem);
    }
    const CommandLine commandLine = parseCommandLine(args);
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        return printText(helpText());
    case CommandLine::Mode::Version:
        return printText(versionText());
    case CommandLine::Mode::UsageError:
        return usageError(commandLine.problem);
    default:
        break;
    }
    // The mode is made here, once, and every step of the run is handed it.
    const RunMode mode = runModeOf(commandLine);
    switch (mode.job) {
    case RunMode::Job::Dialogue:
        return runDialogue(commandLine, mode);
    case RunMode::Job::Batch:
        return runBatch(commandLine, mode);
    case RunMode::Job::Ids:
        return runIds(commandLine);
    case RunMode::Job::Check:
        return runCheck(commandLine);
    case RunMode::Job::Undo:
        return runUndo(commandLine, mode);
    }
    return 1;
}
