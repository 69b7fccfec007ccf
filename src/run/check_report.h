// The check of --check: every finding in the files below the folders, one line each (or CSV rows) on standard
// output, with a summary line; the files that could not be checked on standard error.
#pragma once

#include "run/command_line.h"

// Checks the folders of a command line in --check mode: 0 without findings, 1 with findings or a file that could
// not be read (the check goes on past it).
int runCheck(const CommandLine& commandLine);
