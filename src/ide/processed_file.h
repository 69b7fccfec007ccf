// The lines of a processed file that the tool writes around the input's own: its two comment lines, and, without
// kept sections, the "objs" keyword before the renumbered lines and "end" after them.
#pragma once

#include <string_view>

#include "lines.h"

// The processed file's two comment lines, without "objs": with kept sections the input's keyword lines follow.
void writeProcessedComments(LineSink& processed, std::string_view inputName);

// The two comment lines and "objs".
void writeProcessedHeader(LineSink& processed, std::string_view inputName);

// The closing "end" line.
void writeProcessedEnd(LineSink& processed);
