// The dialogue: the welcome banner, the three questions per file and each file's summary, cycle after cycle until
// "exit", a failure or the end of the console input; in a console window of the tool's own, the window held open.
#pragma once

#include "run/command_line.h"
#include "run/run_mode.h"

// Runs the dialogue of a command line in dialogue mode; always returns 1. The command line's files are taken as
// the answers to the first question of the first cycles, as if they were typed. With --keep-sections the
// processed files keep the inputs' sections (as `mode` has it); the dialogue's texts stay the same.
int runDialogue(const CommandLine& commandLine, const RunMode& mode);
