// A batch planned once, before anything is written: every input with its processed file and their identities,
// the map, the placement files and the start ID. The checks that end a batch with status 2 run here, once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ide/references.h"
#include "os/failure.h"
#include "run/command_line.h"
#include "run/outcome.h"
#include "run/run_mode.h"

// One input of a batch and the file its result goes to, each with its identity (see fileIdentity).
struct PlannedFile {
    std::string input;
    std::string processed;
    std::string inputIdentity;
    std::string processedIdentity;
};

struct BatchPlan {
    std::vector<PlannedFile> files;      // in the order given, folders expanded
    std::optional<std::string> map;      // with --map
    std::vector<std::string> placements; // with --placement, in the order given, folders expanded
    std::vector<std::string> scripts;    // found below the --placement folders, only read
    std::int32_t startId = 0;            // with --start free, once settleStartId has chosen it
    bool startFree = false;
    std::vector<std::string> avoid; // the folders (or files) whose definitions the batch's IDs should not meet
    // The folders among the FILE and --placement arguments: the definitions below them count as the inputs' world.
    std::vector<std::string> inputFolders;
    std::vector<std::string> placementFolders;
    // The placement files below the input folders that the batch does not update, for the warning of those that
    // name a renumbered object.
    std::vector<std::string> placementsLeft;
    bool refused = false; // set by settleStartId when the batch's IDs would clash: status 2
    // The start ID is an answer to a question, asked again when refused: its refusal names no option.
    bool startAsked = false;
    IdBounds bounds{}; // the IDs a batch should hand out; the minimum counts with --start free
    // The files found through a folder and passed over, as lines for standard error (see BatchArguments).
    std::vector<std::string> skipped;
    // What a run in place says before it starts, as lines for standard error: second names of the tool's own that
    // its files have (see planBatch).
    std::vector<std::string> notes;
    // With a problem: whether it is the command line's own, which the usage follows (an option and its files: --output
    // with other than one input, one file in two places, a folder with nothing to take, a script named by hand),
    // rather than a refusal of what a file is, holds or where it lies.
    bool commandLineProblem = false;
};

// The plan of a command line in batch mode, its folders expanded (see expandBatchArguments), or, in `problem`, why
// the batch can't run as asked (status 2): what the expansion refuses, --output with other than one input, a file it
// writes would be one it reads later (or has read: the same input twice), two files would be written to one, a
// file would have to be rewritten in place where it can't be replaced whole, the map is one of the files, or a
// placement file is one of them, given twice or can't be updated. Files are compared by identity, so any spelling
// of a name counts. A file the batch writes (a processed file, the map, a placement file) may not lie in a backup
// folder of the tool, by its name or through a link (see BackupFolders). A run in place also refuses a file of the run
// (an input, a placement file, the map) that lies outside the working folder or in a folder that takes no new files,
// and one that has a second name (a hard link), unless each of its other names is the tool's own: in a backup folder of
// an earlier run (said in `notes` with the command that undoes that run) or a second name of a group beside it (said
// too). The protection at the moment a file is opened stays with the opening: this plan can't vouch for a file opened
// later.
bool planBatch(const CommandLine& commandLine, const RunMode& mode, BatchPlan& plan, os::Failure& failure);

// A link planted by another user where the batch would write: said before anything is written.
Outcome refusePlantedLinks(const BatchPlan& plan);

// The start ID against the bounds and the run's world: the definitions below the folders to avoid and the
// --placement folders, and in the batch's own inputs. Only the IDs of the lines the batch renumbers are given up;
// those of the lines it leaves as they are count wherever the input lies. With --start free: the lowest block
// within the bounds of as many IDs as the batch hands out that none of these definitions uses, said on standard
// output and set as the plan's start ID. With a start ID of the user's: a block that passes the maximum or meets
// one of these definitions is refused, its first clashes named, and the plan marked `refused`, unless forced; then,
// as a block that goes below 0 or meets a reserved ID, it is said once on standard error, and the batch goes on.
// With folders to avoid, the world's definitions are given to `objects`, for the placements that follow their
// object by its ID. An input that can't be read ends the batch there anyway, so the count stops before it. Without
// a free block, or with a file below a folder that can't be read, nothing is written.
Outcome settleStartId(BatchPlan& plan, const RunMode& mode, RenumberedObjects& objects);
