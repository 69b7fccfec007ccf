// The report of a batch's scripts: the calls that name an old ID the run renumbered, for the user to change by hand,
// since the tool changes no script.
#pragma once

#include <string>
#include <vector>

#include "run/file_renumbering.h"

// The scripts' calls that name an old ID the run renumbered, one line each on standard error as "FILE:LINE: the
// script names the old ID 5120 (now 7000); change it by hand", in the order of the files and their lines; an ID that
// a definition outside the run has too, or that the run renumbered for more than one object, is said as one to look
// at. A script that can't be read is said so, and changes nothing either.
void sayScriptCalls(const Numbering& numbering, const std::vector<std::string>& scripts);
