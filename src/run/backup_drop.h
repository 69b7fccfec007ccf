// A backup folder of the tool's dropped on it (or given alone): what its undo would put back, one question, and the
// undo; a refusal that --force overrides is said whole, and a second question offers it.
#pragma once

#include <string>

// Runs the drop of the backup folder `folder` of the working folder (its own name) and returns its exit status: 0
// when every file is back, 1 when it is refused, fails, or the answer is no.
int runBackupDrop(const std::string& folder);
