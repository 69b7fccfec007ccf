// The run mode: what one run of the tool does, where its results go, whether it writes them and the options that
// shape every step, chosen once from the command line and handed down by const reference.
#pragma once

struct CommandLine;

struct RunMode {
    // What the run does: renumber files (asked in a dialogue, or a batch from its arguments), report IDs (--ids),
    // check a mod (--check) or undo a run in place (--undo).
    enum class Job {
        Dialogue,
        Batch,
        Ids,
        Check,
        Undo
    };
    // Where a renumbered file goes: a processed file beside its input ("NAME(mod).ide", or the dialogue's answer),
    // the one --output, or the input itself, every file of the run backed up (--in-place).
    enum class Results {
        BesideInputs,
        Output,
        InPlace
    };

    Job job = Job::Dialogue;
    Results results = Results::BesideInputs;
    // --dry-run: everything read, checked and said as in a run, nothing written (see ResultSink).
    bool dryRun = false;
    // The processed file keeps the input's sections: --keep-sections, and always in place.
    bool keepSections = false;
    // --verbose: a batch says a line also for each file in which nothing changes.
    bool verbose = false;
    // --force: a batch takes a start ID of the user's even where its IDs clash; an undo puts back the files changed
    // since the run too.
    bool force = false;
    // In place, unless --no-placements: the placement files below the input folders follow the batch.
    bool placementsBelowInputs = false;

    bool inBatch() const { return job == Job::Batch; }
    bool inPlace() const { return results == Results::InPlace; }
};

// The mode of a command line that starts a run (not --help, --version or a usage error).
RunMode runModeOf(const CommandLine& commandLine);
