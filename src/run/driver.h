// The console driver: the welcome banner, the dialogue, the per-file cycle and its finishing step, and the run
// of a batch of files given on the command line. It also opens every file that may have to be created.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/run_state.h"

void printWelcomeBanner();

// Ends the process with status 1 when the answer is exactly "exit".
void exitIfRequested(const std::string& answer);

// Opens `name` on `stream` for update, or creates it; logs how; ends the run, saying why, when neither works.
void openOrCreate(RunState& state, FileStream& stream, const std::string& name);

// Puts the finished processed file in place, writes the log's ending block, deletes the intermediate file,
// closes the log and prints the closing frame.
void finishFile(RunState& state);

// Runs the dialogue until "exit", an error or the end of the console input; always ends with status 1.
// `firstAnswers` are taken as the answers to the first question of the first cycles, as if they were typed.
[[noreturn]] void runTool(const std::vector<std::string>& firstAnswers = {});

// The files of a run without questions: each renumbered in order, the IDs going on from one to the next.
struct BatchJob {
    std::vector<std::string> files;
    std::int32_t startId = 0;
    std::optional<std::string> output; // the processed file of the one input; otherwise input + "(mod).ide"
    std::optional<std::string> map;    // the CSV of every renumbered line's old and new ID
};

// Runs a batch: status 0 when every file is done, 1 at the first one that fails (the later ones are not touched).
[[noreturn]] void runBatch(const BatchJob& job);
