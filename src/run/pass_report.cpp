// A skipped line reaches the console with its control bytes escaped; the log keeps it as it is.
// Map rows number the renumbered lines of one input from 1.
#include "run/pass_report.h"

#include "run/change_map.h"
#include "run/console.h"

PassReport::PassReport(LineWriter& log, LineWriter& map, std::string_view inputName,
                       const std::vector<std::string>& objectFiles, WarningTally* warnings)
    : log_(log), map_(map), mapName_(map.isOpen() ? csvField(inputName) : std::string()), inputName_(inputName),
      objectFiles_(objectFiles), warnings_(warnings)
{
}

void PassReport::referenceAmbiguous(std::uint64_t lineNumber, const RewriteResult& result)
{
    const std::string warning = inputName_ + ":" + std::to_string(lineNumber) + ": " + whyKept(result, objectFiles_);
    if (warnings_ != nullptr) {
        sayWarning(warnings_, inputName_, warning);
    }
    log_.warningRecord(warning);
}

void PassReport::noteElsewhere(const ObjectChange& change)
{
    writeMapRow(map_, mapName_, ++renumberedHere_, change.foundId, change.nextId);
}

void PassReport::referenceChanged(std::int32_t oldId, std::int32_t newId)
{
    ++referencesChanged_;
    log_.effectReferenceRecord(oldId, newId);
}

void PassReport::skipped(std::string_view line)
{
    errLine(std::string(kSkippedLineLabel) + escapedForConsole(line));
    if (warnings_ != nullptr) {
        ++warnings_->count;
        warnings_->files.insert(inputName_);
    }
    log_.skippedLineRecord(line);
}
