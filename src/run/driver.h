// The console driver: runs the dialogue, a batch of files given on the command line or the free-ID report, from
// start-up to the end, and returns the status the process ends with. It is the one place that reports how a run ends.
#pragma once

#include <string>
#include <vector>

#include "run/command_line.h"

// Runs the dialogue until "exit", an error or the end of the console input; always returns 1.
// `firstAnswers` are taken as the answers to the first question of the first cycles, as if they were typed.
// With `keepSections` the processed files keep the inputs' sections; the dialogue's texts stay the same.
int runTool(const std::vector<std::string>& firstAnswers = {}, bool keepSections = false);

// Runs a batch (a command line in batch mode): 0 when every file is done, 1 at the first one that fails (the
// later ones are not touched), 2 when the batch would overwrite its own inputs (nothing is written).
int runBatch(const CommandLine& job);

// Shows the used, clashing and free IDs below the folders of a command line in --ids mode, as text or CSV on
// standard output: 0 without clashes, 1 with clashes or a file that could not be read (all still shown).
int runIds(const CommandLine& job);
