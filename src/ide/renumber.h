// The renumbering pass and the processed file: header, one renumbered line per object, and "end".
// Each object line gets the next ID of the run; every change, and every line without an ID, is reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "ide/integer_text.h"
#include "ide/lines.h"

// One renumbered line: the ID it had, what follows that ID (a view of the line read) and the ID it gets, with
// that ID's decimal text. Its text before renumbering is the old ID's decimal text and the rest; after, the
// new ID's and the rest.
struct ObjectChange {
    std::int32_t foundId;
    std::string_view restOfLine;
    std::int32_t nextId;
    std::string_view nextText;
};

// What the renumbering pass reports, line by line; the tool makes change records, map rows and console lines.
class RenumberReport {
public:
    virtual ~RenumberReport() = default;
    virtual void renumbered(const ObjectChange& change) = 0;
    // A line that passed the filter but holds no readable ID, and so was not renumbered.
    virtual void skipped(std::string_view line) = 0;
};

enum class LineOutcome {
    Renumbered, // the change holds the line's change
    Blank,      // empty or only white space: passed over silently
    NoId,       // no readable ID at its start: skipped and reported
};

// Reads the ID at the start of `line` to give the line `nextId`. On Renumbered, `change` holds the ID read,
// the rest of the line (a view of `line`) and nextId with its text (a view of `nextId`); otherwise it stays
// as it was.
LineOutcome renumberLine(std::string_view line, const DecimalCounter& nextId, ObjectChange& change);

// One line of the renumbering: with a readable ID it gets the counter's ID, goes to `processed` and is reported,
// and the counter moves on (Renumbered); without one it is reported as skipped (NoId); a blank line is passed over.
LineOutcome renumberOneLine(std::string_view line, DecimalCounter& counter, LineSink& processed,
                            RenumberReport& report);

// The two comment lines and "objs".
void writeProcessedHeader(LineSink& processed, std::string_view inputName);

// Reads `intermediate` to its end; each line with an ID gets `nextId`, which then moves on, and goes to
// `processed`. Returns how many lines were renumbered.
std::uint32_t renumberObjects(LineSource& intermediate, LineSink& processed, RenumberReport& report,
                              std::int32_t& nextId);

// The closing "end" line.
void writeProcessedEnd(LineSink& processed);
