// The endings of a run's last message and the one place that says it.
#include "run/outcome.h"

#include "run/console.h"
#include "run/tool_log.h"
#include "run/working_files.h"

// Each ending starts with "; " and is appended to a message without a full stop, so
// failure(Phase::File, "Could not read a.ide") says "Could not read a.ide; the file is not
// processed and the run ends here."
std::string_view endingOf(Phase phase)
{
    switch (phase) {
    case Phase::StartUp:
        return "; the run ends here.";
    case Phase::File:
        return "; the file is not processed and the run ends here.";
    case Phase::Placements:
        return "; no placement file is changed and the run ends here.";
    case Phase::InPlace:
        return "; no file is changed and the run ends here.";
    }
    // Reached only for a value outside the four named phases, which then gets the start-up ending.
    return "; the run ends here.";
}

Outcome Outcome::failure(Phase phase, const std::string& what)
{
    return {Kind::Ends, what + std::string(endingOf(phase))};
}

Outcome Outcome::loggedFailure(Phase phase, const std::string& what)
{
    return {Kind::Ends, what + std::string(endingOf(phase)), true};
}

Outcome Outcome::outOfMemory() { return endsWith("Out of memory: the file is not processed and the run ends here."); }

Outcome Outcome::unexpected(const std::string& fileInHand, const std::string& reason)
{
    // With no file in hand the failure is counted as a start-up one, otherwise as a file's; either
    // way it is also recorded in the log.
    if (fileInHand.empty()) {
        return loggedFailure(Phase::StartUp, "The run failed: " + reason);
    }
    return loggedFailure(Phase::File, "Could not process " + fileInHand + ": " + reason);
}

int saidException(const CaughtException& caught, std::string_view doing, std::string_view outOfMemory)
{
    // The out-of-memory text is the caller's own and printed as given; the other line carries the
    // exception's reason, which is escaped for the console first.
    errLine(caught.outOfMemory ? std::string(outOfMemory)
                               : escapedForConsole("Could not " + std::string(doing) + ": " + caught.reason + "."));
    return 1;
}

void reportEnd(WorkingFiles& files, const Outcome& outcome)
{
    // The failure record and the flush come before anything is printed, so the log is complete
    // even when the run goes on to end here.
    if (outcome.logged) {
        files.record()->failureRecord(outcome.message);
    }
    files.log.flush();
    files.sayLogFailureOnce();
    // A step that was done or that asked for exit stops here, after the flush; only an ending run
    // lists its unfinished files and its message.
    if (!outcome.ends()) {
        return;
    }
    // Each unfinished in-place file gets its own line ahead of the reason, so the reason stays the
    // run's last line.
    for (const std::string& name : files.unfinishedInPlace) {
        errLineEnd();
        errLine(escapedForConsole(name + " was written in place, as its folder takes no new files, and is left "
                                         "incomplete."));
    }
    // An empty message means the step already said why, so nothing more is printed.
    if (!outcome.message.empty()) {
        errLineEnd();
        errLine(escapedForConsole(outcome.message));
    }
}
