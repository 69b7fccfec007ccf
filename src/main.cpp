// The program entry of ide-kvoren, the console tool that renumbers the object IDs of item definition files.
// It reads the command line, prints the help or version text or a usage error, or starts the run it asks for.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/command_line.h"
#include "run/driver.h"

namespace {

// Writes the whole text to standard output and flushes it: status 0, or 1 with the reason on standard error when
// any of it could not be written (a full disk, a closed pipe).
int printText(const std::string& text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) {
        return 0;
    }
    const int reason = errno;
    const std::string message = "ide-kvoren: cannot write to standard output" +
                                (reason != 0 ? ": " + std::string(std::strerror(reason)) : std::string()) + "\n";
    // Standard error is the last channel left: when that fails too, the status still tells.
    (void)std::fputs(message.c_str(), stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = os::arguments(argc, argv);
    const CommandLine commandLine = parseCommandLine(args);
    switch (commandLine.mode) {
    case CommandLine::Mode::Help:
        return printText(helpText());
    case CommandLine::Mode::Version:
        return printText(versionText());
    case CommandLine::Mode::UsageError:
        (void)std::fputs(("ide-kvoren: " + commandLine.problem + "\n" + usageHint()).c_str(), stderr);
        return 2;
    case CommandLine::Mode::Dialogue:
        return runTool(commandLine.files, commandLine.keepSections);
    case CommandLine::Mode::Batch:
        return runBatch(commandLine);
    case CommandLine::Mode::Ids:
        return runIds(commandLine);
    }
    return 1;
}
