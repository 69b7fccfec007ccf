// The command line of ide-kvoren: which mode the arguments ask for (dialogue, batch, help, version or a usage
// error) and the texts the tool prints for --help, --version and usage errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/id_rules.h"

struct CommandLine {
    enum class Mode {
        Dialogue,
        Batch,
        Ids,
        Check,
        Undo,
        Help,
        Version,
        UsageError
    };
    Mode mode = Mode::Dialogue;
    // Dialogue: first answers in order; Batch: the inputs in order (a folder stands for its .ide files); Ids: DIRs
    std::vector<std::string> files;
    std::int32_t startId = 0;            // Batch, unless startFree
    bool startFree = false;              // Batch: the start ID is the lowest free block beside the folders in avoid
    std::vector<std::string> avoid;      // Batch: the folders whose IDs the batch should not hand out
    std::int32_t minimum = 1;            // Ids, Batch with startFree: the lowest ID that counts as free
    bool csv = false;                    // Ids, Check: the report as CSV
    std::vector<std::string> against;    // Check: folders read for their definitions, their findings not told
    std::optional<std::string> output;   // Batch, with exactly one file
    std::optional<std::string> map;      // Batch
    std::optional<std::string> html;     // Ids, Check: the page that pictures what they read
    std::vector<std::string> placements; // Batch: the placement files to update, in order (or folders of them)
    bool keepSections = false;           // Dialogue and Batch: the processed file keeps the input's sections
    bool dryRun = false;                 // Batch: everything read, checked and said as in a run, nothing written
    bool verbose = false;                // Batch: a line for every file, also one in which nothing changes
    bool inPlace = false;                // Batch: each input is its own processed file, every file backed up
    std::optional<std::string> undo;     // Undo: the backup folder of the run in place to undo
    bool force = false;        // Undo: files changed since the run are put back too; Batch: IDs that clash written
    bool noPlacements = false; // Batch in place: the placement files below its folders are left as they are
    std::string problem;       // UsageError: what is wrong, one line without line end

    // Ids, Check, Batch: the highest ID that counts as free, and the IDs that never do (ascending, joined).
    std::int32_t maximum = kDefaultHighestId;
    std::vector<IdRange> reserved = builtInReservedIds();
    IdBounds idBounds() const { return {minimum, maximum, reserved}; }
};

// Reads the arguments (without the program name) from left to right. The options are "--start N" (N a number or
// "free"), "--output OUT", "--map MAP.csv", "--avoid DIR" (repeatable), "--min N" and "--placement FILE"
// (repeatable) (the value as the next argument or after "="), "--keep-sections", "--dry-run", "--in-place", "--ids",
// "--csv",
// "--help" or "-h", and "--version"; "--" ends the options; a lone "-" and every other argument are files (folders with
// --ids). --help and --version take effect where they stand unless a usage error comes before them. Names (FILE,
// OUT, MAP.csv, DIR) pass through os::withoutWindowsQuotes. Usage errors: an unknown option, a missing value, a
// value taken from the next argument that is exactly an option's name (after "=" any value is taken), an
// empty OUT, MAP.csv, DIR or placement FILE, an N that is not a whole 32-bit number, an option but --avoid and
// --placement given twice, --start without FILE, --output with several files, --output, --map, --placement or
// --dry-run or --in-place without --start, --in-place with --output, --ids without DIR or with an option of a batch
// (--dry-run among them), --csv without
// --ids, --min without --ids or --start free, --avoid without --start and --start free without --avoid. In
// `problem` the control characters of an argument show as \xNN.
// The bounds of the IDs: "--max N" (once) and "--reserve A-B" (A and B whole numbers, A not above B) or "--reserve
// none" (repeatable, none dropping the built-in reserved IDs), with --ids or --start; a minimum above the maximum,
// where the minimum counts (--ids, --start free), is a usage error. --avoid may be given with --start N too.
// "--check" reads DIRs and tells what is wrong in them, with "--csv", "--max N" and "--against DIR" (repeatable;
// --against needs --check) only.
// "--undo FOLDER" (once) is a mode of its own, with --dry-run and "--force" only, and no FILE; --force needs it or
// --start. "--no-placements" needs --in-place.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string helpText();    // the whole --help text, ending with a line end
std::string usageHint();   // the short hint a usage error prints after its problem line, ends with a line end
std::string versionText(); // "ide-kvoren <version>\n", the version being the CMake project version
