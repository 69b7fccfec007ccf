// The undo of a run in place: every file its backup folder keeps, checked against the manifest and against what
// the file holds now, put back all together, and the folder removed.
#pragma once

#include "run/command_line.h"
#include "run/run_mode.h"

// Runs --undo FOLDER in the folder that FOLDER lies in, under its lock, and returns the exit status: 0 when every
// file is back (or, in a dry run, would be), 1 when nothing is put back (a manifest or a backup that can't be
// trusted, a file changed since the run without --force, a failure while the files are put back).
// `mode`: a dry run says what would be put back; --force puts back the files changed since the run too.
int runUndo(const CommandLine& commandLine, const RunMode& mode);
