// The console driver: the welcome banner, the dialogue, the per-file cycle and its finishing step.
// It also opens every file that may have to be created, and ends the run on "exit".
#pragma once

#include <string>

#include "run/run_state.h"

void printWelcomeBanner();

// Ends the process with status 1 when the answer is exactly "exit".
void exitIfRequested(const std::string& answer);

// Opens `name` on `stream` for update, or creates it; logs how; ends the process when neither works.
void openOrCreate(RunState& state, FileStream& stream, const std::string& name);

// Closes the processed file with "end", writes the log's ending block, deletes the intermediate file,
// closes the log and prints the closing frame.
void finishFile(RunState& state);

// Runs the tool until "exit", an error or the end of the console input; always ends with status 1.
[[noreturn]] void runTool();
