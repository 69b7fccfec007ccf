// The tool log IDE_Kvoren.log: the records of a run, each written as whole lines to the log stream.
// A record written while the log is not open goes nowhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ide/renumber.h"
#include "run/change_record.h"
#include "run/line_writer.h"

// The local time as year-month-day.hours:minutes:seconds, or a placeholder when it can't be had.
std::string timestampNow();

class ToolLog {
public:
    explicit ToolLog(LineWriter& file) : file_(file) {}

    // How openOrCreate found each file.
    void openedRecord(std::string_view name);
    void missingRecord(std::string_view name);
    void createdRecord(std::string_view name);
    void notCreatedRecord(std::string_view name);

    // The time-stamp line and the log banner.
    void writeLogHeader(std::string_view timestamp);
    void inputErrorRecord(std::string_view inputName);
    void writeChangeLogHeading(std::string_view inputName);
    void writeChangeRecord(const ObjectChange& change) { ::writeChangeRecord(file_, change); }
    // A line that passed the filter but holds no readable ID, and so was not renumbered.
    void skippedLineRecord(std::string_view line);
    // A 2dfx line whose leading ID now names its object's new ID: "2dfx reference 5120 --> 7000".
    void effectReferenceRecord(std::int32_t oldId, std::int32_t newId);
    // How many placements of a placement file were updated: "NAME: N placements updated".
    void placementsRecord(std::string_view line);
    // One file an undo put back: "Put back NAME from FOLDER".
    void putBackRecord(std::string_view line);
    // A line the run left as it is although it may refer to a renumbered object, as the console says it.
    void warningRecord(std::string_view line);

    // Why the run ended before the file was finished, as the console says it.
    void failureRecord(std::string_view message);

    // The ending block, in the pieces written between the finishing actions.
    void totalsBlock(std::int32_t totalChanged);
    void closedIntermediateRecord();
    void deleteResultRecord(bool deleted);
    void closingLines();

private:
    LineWriter& file_;
};

// The text the tool shows and logs for a line that holds no readable ID.
inline constexpr std::string_view kSkippedLineLabel = "Skipped line without a readable object ID --> ";
