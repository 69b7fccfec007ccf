// Files that must not outlive a run that ends before they are finished: the new content waiting to replace a
// processed file, and a processed file the current cycle created. They go at an early exit and on a fatal signal.
#pragma once

#include <string>

// Marks the file to be removed if the run ends early, however many are marked; returns the mark, or -1 when there
// is no memory for it.
int removeIfRunEnds(const std::string& path);
// The file is finished (or gone): it stays when the run ends.
void keepWhenRunEnds(int mark);
// Removes every marked file; safe to call from a signal handler.
void removeUnfinishedFiles();
// Interrupts, hang-ups and broken pipes that would end the process remove the marked files first, then end it as
// they would have; signals that are ignored stay ignored. SIGXFSZ is ignored, so that a file-size limit fails
// the write that goes beyond it instead of ending the process.
void removeUnfinishedFilesOnFatalSignals();
