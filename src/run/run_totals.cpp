// The totals line is put together from the counts alone, each with the word its number takes; a warning is counted
// where it is said, so that the count is the number of lines above.
#include "run/run_totals.h"

#include "run/console.h"

std::string counted(std::uint64_t count, std::string_view one, std::string_view more)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string totalsLine(const RunTotals& totals, bool dryRun)
{
    const auto& placed = totals.placements;
    const std::uint64_t allPlaced = placed[0] + placed[1] + placed[2] + placed[3];
    return std::string(dryRun ? "Would do: " : "Done: ") + counted(totals.filesChanged, "file", "files") +
           " changed, " + counted(totals.idsChanged, "object ID", "object IDs") + " changed, " +
           counted(allPlaced, "placement", "placements") + " updated (" + std::to_string(placed[0]) + " text, " +
           std::to_string(placed[1]) + " binary, " + std::to_string(placed[2]) + " archive, " +
           std::to_string(placed[3]) + " map), " + counted(totals.warnings.files.size(), "file", "files") +
           " left with a warning; " + counted(totals.warnings.count, "warning", "warnings") + " above.";
}

std::string undoTotalsLine(std::uint64_t putBack, std::uint64_t alreadyBack, bool dryRun)
{
    return std::string(dryRun ? "Would do: " : "Done: ") + counted(putBack, "file", "files") + " put back, " +
           std::to_string(alreadyBack) + " already back.";
}

std::string warningsAbove(std::uint64_t count)
{
    return count == 0 ? std::string() : "; " + counted(count, "warning", "warnings") + " above";
}

void sayWarning(WarningTally* tally, const std::string& file, const std::string& line)
{
    errLine(escapedForConsole(line));
    if (tally != nullptr) {
        ++tally->count;
        tally->files.insert(file);
    }
}
