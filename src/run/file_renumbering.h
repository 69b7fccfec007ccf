// One file's renumbering, the same in both modes: the input and the processed file opened and checked, then the
// filtering pass, the start of the processed file, the renumbering pass and the finish, as named steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/references.h"
#include "run/line_reader.h"
#include "run/outcome.h"
#include "run/result_sink.h"
#include "run/run_mode.h"
#include "run/run_totals.h"
#include "run/working_files.h"

// The files of the one input being renumbered.
struct FileJob {
    LineReader input;
    LineWriter processed;
    std::string inputName;
    std::string processedName;
    // The mark that removes a processed file this cycle created, should the run end before it is finished.
    int createdProcessedMark = -1;
};

// The files a run works on, in either mode: its own (with the sink its mode chose) and the one input's.
struct RunFiles {
    explicit RunFiles(const RunMode& runMode) : mode(runMode), working(resultSinkFor(runMode)) {}

    const RunMode& mode;
    WorkingFiles working;
    FileJob job;
};

// The IDs handed out so far, from one file to the next, and the objects they went to.
struct Numbering {
    // In a run in place: a byte of an input would change (a dry run says so).
    bool anyChanged = false;
    // Placement files follow the batch: its renumbered objects are noted in `objects`.
    bool notesObjects = false;
    // The objects renumbered so far, for 2dfx lines and placement files; filled only when something refers to them.
    RenumberedObjects objects;
    // The inputs whose objects are noted, by the file index of the objects' places.
    std::vector<std::string> objectFiles;
    std::int32_t nextId = 0;
    std::int32_t totalChanged = 0;
    // A batch: what it changed and warned about so far (the dialogue counts only totalChanged).
    RunTotals* totals = nullptr;
    // The 2dfx lines whose leading ID changed, in every file so far.
    std::uint64_t referencesChanged = 0;
};

// The processed file of an input when no other name is given: the input's name followed by "(mod).ide".
inline std::string defaultProcessedName(const std::string& input) { return input + "(mod).ide"; }

// True when the input, once open, can be renumbered; false, with `failure` saying why, when it can't (a UTF-16
// file, which is then closed).
bool openInputCanBeRenumbered(FileJob& job, os::Failure& failure);

// True when `processed` can take the result of `input`; false, with `failure` saying why, when it can't: what
// acceptsName refuses, a link planted by another user, or the input itself where no new file can be made beside
// it, so that it would be rewritten in place.
bool canTakeProcessed(const std::string& processed, const std::string& input, os::Failure& failure);

// Opens or creates the processed file; one the run made is removed should the run end before it is whole.
Outcome openProcessedFile(WorkingFiles& files, FileJob& job);

// The processed file or the map starts to take its new content. Where a file can't be made beside it, it stops
// with the system's reason; where its folder takes no new files, it is written in place (an input can't be), which
// a run that ends early says.
Outcome beginReplacement(WorkingFiles& files, LineWriter& stream, const std::string& name, bool isInput);

// A file written in place is whole: a run that ends now leaves nothing incomplete there.
void finishedInPlace(WorkingFiles& files, const std::string& name);

// A replaced file that could not keep its group says so; the run goes on.
void sayGroupWarning(const LineWriter& stream);

// From the filtering pass to the processed file in its place, its changes in the log and in `map` (closed in the
// dialogue), as `mode` has it: a batch leaves an ID that stays as it was written, --keep-sections keeps the
// sections, and in place every byte but the IDs that change. The processed file keeps its old bytes until its new
// content is whole: that is written beside it and takes its place in one step. Where nothing can be made beside it
// (a folder that can't be written), it is written in place. The first file of a run finds the intermediate file
// open already. The files go through the sink of `files`: in a dry run nothing is opened but the input, which the
// second pass reads again, and the console says what a run would say. In a run in place, the processed file (the
// input) is left open with its whole new content, for the caller to put in place.
Outcome renumberFile(const RunMode& mode, WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map,
                     bool firstFile);
