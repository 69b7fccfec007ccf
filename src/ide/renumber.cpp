// A line without a readable ID is skipped and reported; the lines after it are still renumbered.
// The new ID's text is counted up in place, so no ID is formatted anew per line.
#include "ide/renumber.h"

#include "ide/integer_text.h"
#include "ide/keep_sections.h"

LineOutcome renumberLine(std::string_view line, const DecimalCounter& nextId, ObjectChange& change)
{
    std::int32_t foundId = 0;
    std::string_view rest;
    const IntRead read = readLeadingInt(line, foundId, rest);
    if (read == IntRead::Ended) {
        return LineOutcome::Blank;
    }
    if (read != IntRead::Ok) {
        return LineOutcome::NoId;
    }
    change = {foundId, rest, nextId.value(), nextId.text()};
    return LineOutcome::Renumbered;
}

void writeProcessedHeader(LineSink& processed, std::string_view inputName)
{
    writeProcessedComments(processed, inputName);
    processed.putLine("objs");
}

std::uint32_t renumberObjects(LineSource& intermediate, LineSink& processed, RenumberReport& report,
                              std::int32_t& nextId)
{
    std::uint32_t renumbered = 0;
    std::string_view line;
    DecimalCounter counter(nextId);
    while (intermediate.nextLine(line)) {
        renumbered += renumberOneLine(line, counter, processed, report) == LineOutcome::Renumbered ? 1 : 0;
    }
    nextId = counter.value();
    return renumbered;
}

LineOutcome renumberOneLine(std::string_view line, DecimalCounter& counter, LineSink& processed, RenumberReport& report)
{
    ObjectChange change{};
    const LineOutcome outcome = renumberLine(line, counter, change);
    if (outcome == LineOutcome::NoId) {
        report.skipped(line);
    } else if (outcome == LineOutcome::Renumbered) {
        processed.putLine(change.nextText, change.restOfLine);
        report.renumbered(change);
        counter.next();
    }
    return outcome;
}

void writeProcessedEnd(LineSink& processed) { processed.putLine("end"); }
