// The one place where the command line's options become the run's mode; every step asks the mode, never the
// command line, how the run goes.
#include "run/run_mode.h"

#include "run/command_line.h"

namespace {

// The four run jobs map one to one. Dialogue, Help, Version and UsageError all fall to Dialogue,
// and the final return also covers any value outside the enum.
RunMode::Job jobOf(CommandLine::Mode mode)
{
    switch (mode) {
    case CommandLine::Mode::Batch:
        return RunMode::Job::Batch;
    case CommandLine::Mode::Ids:
        return RunMode::Job::Ids;
    case CommandLine::Mode::Check:
        return RunMode::Job::Check;
    case CommandLine::Mode::Undo:
        return RunMode::Job::Undo;
    case CommandLine::Mode::Dialogue:
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
    case CommandLine::Mode::UsageError:
        break;
    }
    return RunMode::Job::Dialogue;
}

} // namespace

RunMode runModeOf(const CommandLine& commandLine)
{
    // `--in-place` takes precedence over `--output`: with both, the results are InPlace.
    const RunMode::Results results = commandLine.inPlace  ? RunMode::Results::InPlace
                                     : commandLine.output ? RunMode::Results::Output
                                                          : RunMode::Results::BesideInputs;
    // In place always keeps the sections. The placements below the inputs follow only in place,
    // and only without `--no-placements`.
    return RunMode{.job = jobOf(commandLine.mode),
                   .results = results,
                   .dryRun = commandLine.dryRun,
                   .keepSections = commandLine.keepSections || commandLine.inPlace,
                   .verbose = commandLine.verbose,
                   .force = commandLine.force,
                   .placementsBelowInputs = commandLine.inPlace && !commandLine.noPlacements};
}
