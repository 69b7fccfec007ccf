// A batch: the files of a command line in batch mode renumbered one after another from its plan, without a
// question, then the map and the placement files; one line per file on standard output.
#pragma once

#include "run/command_line.h"
#include "run/run_mode.h"

// Runs a batch (a command line in batch mode, of the `mode` made of it): 0 when every file is done, 1 at the first
// one that fails (the later ones are not touched), 2 when the batch can't run as asked (nothing is written).
int runBatch(const CommandLine& commandLine, const RunMode& mode);
