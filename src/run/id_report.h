// The ID report of --ids: the used, clashing and free IDs below folders, as text or CSV on standard output, and the
// files of a folder scan that could not be counted, on standard error.
#pragma once

#include <string_view>

#include "run/command_line.h"
#include "run/folder_scan.h"

// Shows the IDs below the folders of a command line in --ids mode: 0 without clashes, 1 with clashes or a file that
// could not be read (all still shown).
int runIds(const CommandLine& commandLine);

// Says each file of a scan that could not be counted; `failureEnd` ends the line of one that could not be read.
void sayScanProblems(const FolderScan& scan, std::string_view failureEnd);
