// The ID report reads and writes no file of its own: the report is all it gives, and a report that could not be
// written whole is said so.
#include "run/id_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/console.h"
#include "run/free_ids.h"
#include "run/html_page.h"
#include "run/outcome.h"

void sayScanProblems(const FolderScan& scan, std::string_view failureEnd)
{
    for (const ScanProblem& problem : scan.problems) {
        errLine(escapedForConsole(problem.backupFolder ? backupFolderSkipped(problem.path)
                                  : problem.failure.empty()
                                      ? problem.path + " has no sections: not an item definition file, not counted"
                                      : "Could not " + problem.failure + std::string(failureEnd)));
    }
}

int runIds(const CommandLine& commandLine)
{
    os::openClosedStandardChannels();
    return statusWithExceptionsSaid("count the IDs", "Out of memory: the IDs can't be counted.", [&] {
        PageGathering page(commandLine);
        FolderScan scan = scanFolders(commandLine.files, {}, false, page.definitions());
        if (const std::string refusal = page.refusal(scan.files); !refusal.empty()) {
            errLine("ide-kvoren: " + escapedForConsole(refusal));
            return 2;
        }
        sayScanProblems(scan, "; its IDs are not counted.");
        // Names shown to a person have their control bytes escaped, the report's own line ends kept; a CSV that
        // goes to a file or a pipe holds them as they are, each field quoted as CSV quotes it.
        const bool asTheyAre = commandLine.csv && !os::standardOutputIsConsole();
        std::vector<std::string> shownNames(scan.files.size());
        std::transform(scan.files.begin(), scan.files.end(), shownNames.begin(),
                       [&](const std::string& path) { return asTheyAre ? path : escapedForConsole(path); });
        const UsedIds ids = std::move(scan.definitions).sorted();
        if (commandLine.csv) {
            os::writeStandardOutputAsItIs();
        }
        out(commandLine.csv ? idsCsv(ids, shownNames, commandLine.idBounds())
                            : idsReport(ids, shownNames, commandLine.idBounds()));
        if (!outputComplete()) {
            errLine("Could not write to standard output; the report is not complete.");
            return 1;
        }
        const bool pageWritten = page.write(scan.files);
        return !pageWritten || scan.failed() || !ids.clashes().empty() ? 1 : 0;
    });
}
