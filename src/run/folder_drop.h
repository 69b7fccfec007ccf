// A folder dropped on the tool (or given alone): what it holds, two questions, the dry run's preview and a
// go-ahead, then the run in place that a batch makes of it; a backup folder of the tool's is put back instead.
#pragma once

#include <string>

#include "run/command_line.h"

// True for a command line of the dialogue that names one folder and nothing else.
bool isFolderDrop(const CommandLine& commandLine);

// Runs the drop of that folder and returns its exit status: 0 when the move (or the undo of a backup folder) is
// done or nothing would change, 1 else. In a console window of the tool's own the window is held open at the end.
int runFolderDrop(const CommandLine& commandLine);

// The answer to a question of a drop that ends with "[y/N] ".
enum class Reply {
    Yes,   // "y" or "yes", in any letter case
    No,    // anything else
    Ended, // standard input had nothing more
};
Reply askYesNo(const std::string& question);

// What a drop says when it ends at a question; returns its status, 1.
int sayNothingChanged(Reply reply);
