// The renumbering pass and the processed file: header, one renumbered line per object, and "end".
// Each object line gets the next ID of the run; every change is reported in the tool log.
#pragma once

#include <cstdint>
#include <string_view>

#include "ide/integer_text.h"
#include "run/file_stream.h"
#include "run/run_state.h"

enum class LineOutcome {
    Renumbered, // the change holds the line's change
    Blank,      // empty or only white space: passed over silently
    NoId,       // no readable ID at its start: skipped and reported
};

// Reads the ID at the start of `line` to give the line `nextId`. On Renumbered, `change` holds the ID read,
// the rest of the line (a view of `line`) and nextId with its text (a view of `nextId`); otherwise it stays
// as it was.
LineOutcome renumberLine(std::string_view line, const DecimalCounter& nextId, ObjectChange& change);

// Writes the line as renumbered: the new ID's decimal text, the rest of the line and the line end.
void writeRenumberedLine(FileStream& file, const ObjectChange& change);

// The two comment lines and "objs".
void writeProcessedHeader(RunState& state);

// Reads intermediateReader to its end and writes the renumbered lines to processedFile, one change
// record per line to the log; advances nextId and totalChanged per renumbered line.
void renumberObjects(RunState& state);

// The closing "end" line.
void writeProcessedEnd(RunState& state);
