// The questions stand between the undo's dry run and the undo itself, both run as `--undo FOLDER [--force]
// [--dry-run]` would run them; the dry run's lines are said as they come, nothing is written before the answer.
#include "run/backup_drop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/os.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/folder_drop.h"
#include "run/run_mode.h"
#include "run/undo.h"

namespace {

CommandLine undoRequest(const std::string& folder, bool force, bool dryRun)
{
    std::vector<std::string> args = {"--undo=" + folder};
    if (force) {
        args.emplace_back("--force");
    }
    if (dryRun) {
        args.emplace_back("--dry-run");
    }
    return parseCommandLine(args);
}

// The undo's dry run, its lines held back; its status, and in `putBack` the files it would put back.
int dryRunOf(const std::string& folder, bool force, std::uint64_t& putBack, std::vector<HeldLine>& lines)
{
    int status = 1;
    const CommandLine request = undoRequest(folder, force, true);
    lines = linesHeldBack([&] { status = runUndo(request, runModeOf(request), &putBack); });
    os::releaseFolderLock();
    return status;
}

std::string putBackQuestion(std::uint64_t count, const char* end)
{
    return "Put back " + std::to_string(count) + (count == 1 ? " file" : " files") + end;
}

} // namespace

int runBackupDrop(const std::string& folder)
{
    std::uint64_t putBack = 0;
    std::vector<HeldLine> lines;
    const int status = dryRunOf(folder, false, putBack, lines);
    std::for_each(lines.begin(), lines.end(), sayHeld);
    bool force = false;
    if (status != 0) {
        // Only a refusal that --force overrides gets the second question: the forced dry run goes through.
        if (dryRunOf(folder, true, putBack, lines) != 0) {
            return 1;
        }
        // Its first line says again that nothing is written.
        std::for_each(lines.begin() + std::min<std::ptrdiff_t>(1, std::ssize(lines)), lines.end(), sayHeld);
        force = true;
    }
    if (const Reply reply = askYesNo(putBackQuestion(putBack, force ? " all the same? [y/N] " : "? [y/N] "));
        reply != Reply::Yes) {
        return sayNothingChanged(reply);
    }
    const CommandLine request = undoRequest(folder, force, false);
    return runUndo(request, runModeOf(request)) == 0 ? 0 : 1;
}
