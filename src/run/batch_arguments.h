// The files a batch works on, as its command line names them: a FILE argument that is a folder stands, in its place
// among the arguments, for every item definition (.ide) file below it, and a folder given to --placement for every
// placement (.ipl) and map (.map) file below it and the scripts (.pwn, .inc, .lua) there, found as the folder scan
// finds files.
#pragma once

#include <string>
#include <vector>

#include "os/failure.h"
#include "run/command_line.h"
#include "run/run_mode.h"

// A file of a batch and its identity (see fileIdentity), asked of the system once.
struct BatchFile {
    std::string name;
    std::string identity;
};

struct BatchArguments {
    std::vector<BatchFile> inputs;             // the FILE arguments, folders expanded, in order
    std::vector<BatchFile> placements;         // the --placement arguments, folders expanded, in order
    std::vector<BatchFile> scripts;            // the scripts (.pwn, .inc, .lua) below the --placement folders, in order
    std::vector<std::string> inputFolders;     // the FILE arguments that are folders, in order
    std::vector<std::string> placementFolders; // the --placement arguments that are folders, in order
    // Files found through a folder and passed over, each as a line for standard error: a .ide file without any
    // section keyword (a note, a list of IDs).
    std::vector<std::string> skipped;
    // With a problem: whether it is the command line's own (a folder with no file to take, a script named by hand)
    // rather than a refusal of a file or folder that can't be read or taken.
    bool commandLineProblem = false;
};

// Expands the folders among a batch's FILE and --placement arguments. Below a folder, files are found in any letter
// case of the extension, in sub-folders too, links to folders not followed, each once by identity and the tool's
// own files skipped, in the order of their paths compared byte by byte ("/" between folders); a file named by hand
// and found through a folder too, before or after, counts once, where it comes first (one named twice by hand
// stays twice, for the plan to refuse). False, with the usage problem (status 2) in `problem`, for a folder with no
// file to take, a folder that can't be read or an entry in it that can't be examined, and for a .ide file found
// through a folder that the batch would refuse when it came to it (no regular file, the tool's own, one that can't
// be opened for update or read to its end, a UTF-16 file): its message is the one it would get when named. The
// placement files found are refused or not by the plan, as those named by hand; a script named by hand is a usage
// problem (scripts are only read through folders). An input that is a placement file (binary, or with an inst
// section and no section of objects) is a usage problem too, named or found. With --in-place (and without
// --no-placements), the placement files and scripts below the folders among the FILEs are taken as if those folders
// were given to --placement after the others.
// What the batch says of a .ide file found through a folder without any section keyword, which it skips.
std::string skippedInputText(const std::string& path);

bool expandBatchArguments(const CommandLine& commandLine, const RunMode& mode, BatchArguments& arguments,
                          os::Failure& failure);
