// The seam's process: one run per folder (the lock) and the working folder, the standard channels and fatal
// signals, and the program's arguments.
#pragma once

#include <string>
#include <vector>

#include "failure.h"

namespace os {

// ---- One run per folder.

enum class Lock {
    Held,        // this run has the folder
    Busy,        // another run has it
    Unavailable, // the system keeps no lock here; the run goes on without one
};
// Locks the working folder itself, where the system can (Linux); held until the process ends.
Lock lockWorkingFolder();
// Locks the folder through its log `logName`, where the folder can't be locked itself (Windows); the log can then
// be neither deleted nor renamed until the process ends.
Lock lockThroughLog(const std::string& logName);
// Lets go of the lock that lockWorkingFolder or lockThroughLog took, before the process ends.
void releaseFolderLock();

// Makes `folder` the working folder; false with the system's reason when it can't be entered.
bool enterFolder(const std::string& folder, Failure& failure);

// ---- The clock.

// The local time now as YYYYMMDD-HHMMSS.
std::string localTimeStamp();

// ---- The process.

// Opens the null device on standard input, output or error where they are closed, so that no file opened later
// takes their place.
void openClosedStandardChannels();
// From now on standard output passes its bytes as they are: Windows no longer turns "\n" into "\r\n", for
// output whose line ends are set (CSV). Nothing changes elsewhere.
void writeStandardOutputAsItIs();
// Interrupts, hang-ups, broken pipes and quits call `cleanup` (which must be safe in a signal handler), then end
// the process as they would have; signals that are ignored stay ignored. A file-size limit is ignored, so that a
// write beyond it fails like any other.
void onFatalSignals(void (*cleanup)());
// Holds the fatal signals (POSIX: interrupts, hang-ups, broken pipes, quits, terminations; Windows: Ctrl-C and
// Ctrl-Break) while it lives, for steps that must not be cut in two; one that came meanwhile is taken when it ends
// (the outermost one, when they nest).
class FatalSignalsHeld {
public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;
};
// Removes a file from a signal handler: no allocation.
void removeFileNow(const char* path);

// The program's arguments as the system's entry gave them, without its own name: the bytes of each, or on
// Windows each one's UTF-16 as UTF-8. False, with `failure` saying which one, when one can't be a name (an
// unpaired surrogate).
#ifdef _WIN32
bool arguments(int argc, wchar_t** argv, std::vector<std::string>& args, Failure& failure);
// The same from the process's own command line, split by commandLineWords (os/unicode.h), so that a name typed at
// cmd's prompt arrives as typed; argv when the system gives no command line.
bool typedArguments(int argc, wchar_t** argv, std::vector<std::string>& args, Failure& failure);
#else
bool arguments(int argc, char** argv, std::vector<std::string>& args, Failure& failure);
#endif

} // namespace os
