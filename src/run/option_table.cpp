// The options of ide-kvoren, one row each, in the order --help shows them: how the parser reads each, which modes
// take it (the reference's option table has the same columns), what it needs outside them, and its help.
#include "run/option_table.h"

#include <algorithm>

namespace {

using Mode = CommandLine::Mode;
using namespace modes;

// The ways of reading an option that several share; then those of one option each.
constexpr OptionReading flag(bool CommandLine::*into = nullptr) { return {.flag = into}; }

// A reading with no value and no CommandLine member: it records only the mode in `.ends`. --help
// passes Mode::Help and --version passes Mode::Version, and both rows give an empty mode fit.
constexpr OptionReading endsReading(Mode mode) { return {.kind = OptionValue::EndsReading, .ends = mode}; }

// A value read as a number into the int32 member `into`. `.needs` is the same "a number" for every
// such option, while `what` is chosen per option: --min passes "the minimum" and --max "the
// maximum", so the two share this reading but keep their own wording.
constexpr OptionReading number(std::int32_t CommandLine::*into, std::string_view what)
{
    // Of the member pointers only `.number` is set; `.flag`, `.name` and `.names` keep their
    // default initializers, so a row with this reading names one int32 field and nothing else.
    return {.kind = OptionValue::Number, .needs = "a number", .what = what, .number = into};
}

// A single file name whose target is an optional string member, used by --html, --output and
// --map. Unlike fileNames it fills `.name` rather than `.names` and leaves `.repeatable` at its
// default.
constexpr OptionReading fileName(std::optional<std::string> CommandLine::*into)
{
    // `.needs` and `.what` are both "a file name" here; the two wordings differ only in kStartId
    // and kBackupFolder.
    return {.kind = OptionValue::Name, .needs = "a file name", .what = "a file name", .name = into};
}

// A file name whose target is a vector of strings and that is marked repeatable. --placement uses
// it, and the "may be given many times" of its help rests on this flag.
constexpr OptionReading fileNames(std::vector<std::string> CommandLine::*into)
{
    return {
        .kind = OptionValue::Name, .needs = "a file name", .what = "a file name", .repeatable = true, .names = into};
}

// The same as fileNames except for the wording "a folder name". --avoid uses it with
// CommandLine::avoid and --against with CommandLine::against.
constexpr OptionReading folderNames(std::vector<std::string> CommandLine::*into)
{
    return {.kind = OptionValue::Name,
            .needs = "a folder name",
            .what = "a folder name",
            .repeatable = true,
            .names = into};
}

// The one reading that names two members: `.flag` points at startFree and `.number` at startId.
// These match the two forms of --start in its help: "free", or a whole number from -2147483648 to
// 2147483647, which is the full int32 range.
constexpr OptionReading kStartId{.kind = OptionValue::StartId,
                                 .needs = "a start ID",
                                 .what = "the start ID",
                                 .flag = &CommandLine::startFree,
                                 .number = &CommandLine::startId};
// A range reading with no member pointer at all, marked repeatable so that --reserve may come many
// times. Its help also takes "none", which drops the default reserved ranges 2-3, 290-319 and
// 374-399.
constexpr OptionReading kIdRanges{.kind = OptionValue::IdRange, .needs = "a range of IDs", .repeatable = true};
// The value of --undo, with the optional CommandLine::undo as its target. `.needs` says "a backup
// folder" while `.what` stays "a folder name", so this is the one Name reading whose two wordings
// differ.
constexpr OptionReading kBackupFolder{
    .kind = OptionValue::Name, .needs = "a backup folder", .what = "a folder name", .name = &CommandLine::undo};

// An option of a batch alone.
constexpr OptionFit kBatchOnly{kBatch, "--start"};

// Every option, in the order --help shows them, in groups by what they are for.
constexpr OptionRow kRows[] = {
    // How a batch starts: its first ID and the IDs it keeps clear of.
    {{OptionId::Start, "--start", kStartId, {kBatch}},
     {{"--start N", "renumber each FILE in order; the first renumbered line gets\n"
                    "ID N and the IDs go on from one file to the next. N is a\n"
                    "whole number from -2147483648 to 2147483647, or \"free\""},
      {"--start free", "start at the lowest ID, from --min on, from which every ID\n"
                       "the batch hands out is free of the IDs of the .ide files\n"
                       "below the --avoid and --placement folders and of its own\n"
                       "FILEs, wherever they lie, and of the reserved IDs, up to\n"
                       "--max; only the IDs of the lines the batch renumbers are\n"
                       "given up. With --start N, a batch whose IDs pass --max or\n"
                       "meet one of those IDs is refused (status 2) unless --force\n"
                       "is given; IDs below 0 or reserved ones are said"}}},
    {{OptionId::Avoid, "--avoid", folderNames(&CommandLine::avoid), {kBatch, "--start", kStartFree}},
     {{"--avoid DIR", "with --start: the IDs of the .ide files below DIR (or of\n"
                      "the file DIR) are not handed out by --start free; an inst\n"
                      "line, a binary record or a map file's value whose old ID\n"
                      "was renumbered for one object alone and that no other\n"
                      "definition has follows that object by its ID, whatever its\n"
                      "model name (binary records and map files change only so);\n"
                      "may be given many times"}}},
    // The reports of the ID space and the check, and the bounds they share with the batch.
    {{OptionId::Ids, "--ids", flag(), {kIds}},
     {{"--ids", "show the used, clashing, reserved and free IDs of the .ide\n"
                "files below each DIR (or of the files given)"}}},
    {{OptionId::Check, "--check", flag(), {kCheck}},
     {{"--check", "tell what is wrong in the .ide, .ipl, .map and .img files\n"
                  "below each DIR (or given): references to nothing or to\n"
                  "another model, IDs and names defined twice, IDs past --max,\n"
                  "LOD indices out of their file, IDs the game can't read"}}},
    {{OptionId::Against, "--against", folderNames(&CommandLine::against), {kCheck, "--check"}},
     {{"--against DIR", "with --check: the .ide files below DIR (the game's data,\n"
                        "other mods) define what the checked files refer to and\n"
                        "clash with; their own findings are not told; may be\n"
                        "given many times"}}},
    {{OptionId::Csv, "--csv", flag(&CommandLine::csv), {kIds | kCheck, "--ids or --check"}},
     {{"--csv", "with --ids: the same as CSV, with the header\n"
                "kind,first,last,count,file,line; with --check: the\n"
                "findings as CSV, with the header\n"
                "kind,file,line,id,name,other,hint"}}},
    {{OptionId::Html, "--html", fileName(&CommandLine::html), {kIds | kCheck, "--ids or --check"}},
     {{"--html FILE", "with --ids or --check: also write FILE, one HTML page that\n"
                      "needs nothing else: the IDs as a grid of cells (used by\n"
                      "each folder, used twice, reserved, past --max, free), the\n"
                      "free blocks, the clashes, the findings and each folder's\n"
                      "IDs; written whole or not at all, and never over a file\n"
                      "it reads or one of the tool's own"}}},
    {{OptionId::Min,
      "--min",
      number(&CommandLine::minimum, "the minimum"),
      {kStartFree | kIds, "--ids or --start free"}},
     {{"--min N", "with --ids or --start free: free IDs start at N (default 1)"}}},
    {{OptionId::Max,
      "--max",
      number(&CommandLine::maximum, "the maximum"),
      {kBatch | kIds | kCheck, "--ids, --check or --start"}},
     {{"--max N", "with --ids or --start: free IDs end at N (default 19999,\n"
                  "the top of the object table); with --check: a definition\n"
                  "above N is a finding"}}},
    {{OptionId::Reserve, "--reserve", kIdRanges, {kBatch | kIds, "--ids or --start"}},
     {{"--reserve A-B", "with --ids or --start: the IDs A to B are reserved, never\n"
                        "free; may be given many times. Reserved by default: 2-3,\n"
                        "290-319 and 374-399, which the engine uses for objects of\n"
                        "its own; --reserve none drops these"}}},
    // Where a batch's results go and which placement files follow it.
    {{OptionId::Output, "--output", fileName(&CommandLine::output), kBatchOnly},
     {{"--output OUT", "write the result to OUT (with exactly one FILE); without it\n"
                       "the result of FILE goes to FILE followed by \"(mod).ide\";\n"
                       "not with --in-place"}}},
    {{OptionId::Map, "--map", fileName(&CommandLine::map), kBatchOnly},
     {{"--map MAP.csv", "also write MAP.csv, a CSV file with the header\n"
                        "file,index,old_id,new_id and one row per renumbered line"}}},
    {{OptionId::KeepSections, "--keep-sections", flag(&CommandLine::keepSections), {kDialogue | kBatch}},
     {{"--keep-sections", "keep every line of the input in its section (also in the\n"
                          "dialogue): lines of objs, tobj and anim get consecutive IDs\n"
                          "across those sections, a 2dfx line's leading ID follows its\n"
                          "object when exactly one object of that ID was renumbered in\n"
                          "this or an earlier file, and every other line is copied"}}},
    {{OptionId::Placement, "--placement", fileNames(&CommandLine::placements), kBatchOnly},
     {{"--placement FILE", "update the placement (.ipl), map (.map) or archive (.img)\n"
                           "file FILE (a folder: every such file below it) once every\n"
                           "FILE is renumbered; may be given many times. An inst line\n"
                           "whose ID and model name (any letter case) are those of\n"
                           "exactly one renumbered object, or with --avoid whose ID\n"
                           "alone is (see there), gets its new ID; every other byte\n"
                           "stays. Lines that may mean another object are kept and told\n"
                           "on standard error as FILE:LINE: why; standard output and the\n"
                           "log get \"FILE: N placements updated\". A binary placement\n"
                           "file (it begins with \"bnry\") has no model names: with\n"
                           "--avoid an inst record gets the new ID of the one object\n"
                           "renumbered from its ID that no other definition has; without\n"
                           "it, no record changes. A map file's model and lodModel\n"
                           "values of object and removeWorldObject elements follow the\n"
                           "same rule, and so do the binary placement entries of a\n"
                           "version 2 archive. Scripts (.pwn, .inc, .lua) below a folder\n"
                           "are only read: each call that names a renumbered ID is told\n"
                           "on standard error as FILE:LINE. The placement files are\n"
                           "replaced all together or not at all; one that is UTF-16,\n"
                           "binary with a header that does not fit the file, an\n"
                           "archive that is not version 2 or does not fit its\n"
                           "directory, a map file that is not well-formed, a script\n"
                           "named by hand, can't be opened for update, has a second\n"
                           "name (a hard link), is no regular file or the tool's own,\n"
                           "or is also an input, a processed file or the map, is\n"
                           "refused (status 2)"}}},
    // How a batch or an undo runs.
    {{OptionId::DryRun, "--dry-run", flag(&CommandLine::dryRun), {kBatch | kUndo, "--start"}},
     {{"--dry-run", "with --start: read, check and compute everything and show\n"
                    "what the batch would show, after the line \"Dry run:\n"
                    "nothing is written.\"; no file is created, changed or\n"
                    "removed (no processed file, placement file, map or log),\n"
                    "and the exit status is that of the run; with --undo: say\n"
                    "what would be put back, and put back nothing"}}},
    {{OptionId::InPlace, "--in-place", flag(&CommandLine::inPlace), kBatchOnly},
     {{"--in-place", "with --start: each FILE is its own processed file, its\n"
                     "sections kept and every byte but the IDs that change\n"
                     "(no comment lines, the line ends as they were); a file\n"
                     "whose content stays is left alone. Every file of the\n"
                     "run (the FILEs, the placement files, a map that is\n"
                     "there) is made whole first, then all are put in place\n"
                     "together, and the old content of each is kept in a new\n"
                     "folder ide-kvoren-backup-YYYYMMDD-HHMMSS with a manifest\n"
                     "of checksums. A file with a second name (a hard link), in\n"
                     "a folder that takes no new files or outside the folder\n"
                     "the tool runs in is refused (status 2); not with\n"
                     "--output. A FILE that is a folder brings the placement\n"
                     "files below it too, as if given to --placement"}}},
    {{OptionId::Undo, "--undo", kBackupFolder, {kUndo}},
     {{"--undo FOLDER", "put back every file that the run in place whose backup\n"
                        "folder is FOLDER replaced, all together, and remove FOLDER;\n"
                        "it works in the folder FOLDER lies in. A file changed\n"
                        "since the run is not overwritten: nothing is put back\n"
                        "(status 1), unless --force is given"}}},
    {{OptionId::Force, "--force", flag(&CommandLine::force), {kBatch | kUndo, "--start or --undo"}},
     {{"--force", "with --undo: put back the files changed since the run too;\n"
                  "with --start N: write IDs that pass --max or clash"}}},
    // The dialogue lets it by unread; a batch takes it with --in-place only (a rule of the parser).
    {{OptionId::NoPlacements, "--no-placements", flag(&CommandLine::noPlacements), {kDialogue | kBatch, "--in-place"}},
     {{"--no-placements", "with --in-place: leave the placement files below a folder\n"
                          "FILE as they are"}}},
    {{OptionId::Verbose, "--verbose", flag(&CommandLine::verbose), kBatchOnly},
     {{"--verbose", "with --start: a line also for each file in which nothing\n"
                    "changes"}}},
    // The options that end the reading.
    {{OptionId::Help, "--help", endsReading(Mode::Help), {}, "-h"}, {{"-h, --help", "show this help and end"}}},
    {{OptionId::Version, "--version", endsReading(Mode::Version), {}}, {{"    --version", "show the version and end"}}},
    {{OptionId::EndOfOptions, "--", {.kind = OptionValue::EndOfOptions}, {}},
     {{"--", "end of the options: every argument after it is a FILE"}}},
};

// A span over kRows whose length is deduced from the array, so a row added to the table is seen by
// every lookup below without a separate count to keep in step.
std::span<const OptionRow> rows() { return kRows; }

} // namespace

// The rows in the order --help shows them: the same span that optionRow and optionNamed search.
std::span<const OptionRow> optionRows() { return rows(); }

// Precondition: `id` has a row in kRows, because the result of find_if is dereferenced as it is.
// Every OptionId in the table appears in exactly one row, so the first match is the only one.
const OptionRow& optionRow(OptionId id)
{
    // find_if walks the rows in --help order and stops at the first row whose id is equal to `id`.
    return *std::find_if(rows().begin(), rows().end(), [id](const OptionRow& row) { return row.id == id; });
}

// Finds the row that a command-line argument names, by its long name or by its alias. The result
// is nullptr when no row matches, as for "--maximum".
const OptionRow* optionNamed(std::string_view name)
{
    const auto found = std::find_if(rows().begin(), rows().end(), [name](const OptionRow& row) {
        // The alias is compared only when the row has one, so an empty `name` never matches a row
        // that has no alias. "-h" finds the help row through its alias, while "--max" finds the
        // Max row through its name.
        return row.name == name || (!row.alias.empty() && row.alias == name);
    });
    // The result points into the static table, so it stays valid for the whole run and no row is
    // copied.
    return found == rows().end() ? nullptr : &*found;
}
