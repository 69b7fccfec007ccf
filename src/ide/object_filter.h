// The filtering pass: copies the lines of the input that may be object definitions to the intermediate file.
// Comments, section keyword lines (2dfx too) and lines that start with a letter or a space are dropped.
#pragma once

#include <string_view>

#include "ide/lines.h"

// True for a line that may define an object: it is empty or starts with anything but "#", an ASCII letter or a
// space, and it is not the keyword line "2dfx".
bool isObjectLine(std::string_view line);

// Reads `input` to its end and writes every object line to `intermediate`.
// A UTF-8 byte-order mark at the very start of the input is not part of the first line.
void filterObjectLines(LineSource& input, LineSink& intermediate);
