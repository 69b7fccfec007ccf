// The renumbering pass and the processed file: header, one renumbered line per object, and "end".
// Each object line gets the next ID of the run; every change is reported in the tool log.
#pragma once

#include "run/run_state.h"

enum class LineOutcome {
    Renumbered, // foundId, restOfLine, lineBefore and lineAfter hold the line's change
    Blank,      // empty or only white space: passed over silently
    NoId,       // no readable ID at its start: skipped and reported
};

// Renumbers currentLine with nextId, filling foundId, restOfLine, lineBefore and lineAfter.
LineOutcome renumberLine(RunState& state);

// The two comment lines and "objs".
void writeProcessedHeader(RunState& state);

// Reads intermediateReader to its end and writes the renumbered lines to processedFile, one change
// record per line to the log; advances nextId and totalChanged per renumbered line.
void renumberObjects(RunState& state);

// The closing "end" line.
void writeProcessedEnd(RunState& state);
