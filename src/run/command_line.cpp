// The command line of ide-kvoren: a hand-written reader of the few options, and the help and usage texts.
// The help text is also the source of the man page (help2man reads --help), so it keeps help2man's layout.
#include "run/command_line.h"
#include "ide/control_bytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "ide/integer_text.h"
#include "os/os.h"
#include "run/support_address.h"

#ifndef IDE_VERSION
#error "IDE_VERSION must be defined by the build"
#endif

namespace {

// Every option's name, so that the value an option takes from the next argument is not another option given in the
// wrong order ("--undo --dry-run FOLDER").
constexpr auto kOptionNames = std::to_array<std::string_view>(
    {"--start",   "--output",        "--map",       "--avoid",    "--against", "--min",
     "--max",     "--reserve",       "--placement", "--undo",     "--ids",     "--check",
     "--csv",     "--keep-sections", "--dry-run",   "--in-place", "--force",   "--no-placements",
     "--verbose", "--help",          "-h",          "--version",  "--",        "--html"});

// The whole argument must be the number: no white space before it (the reader would skip it), nothing after it.
bool readStartId(std::string_view text, std::int32_t& value)
{
    std::string_view rest;
    return !text.empty() && !isIntSpace(static_cast<unsigned char>(text.front())) &&
           readLeadingInt(text, value, rest) == IntRead::Ok && rest.empty();
}

class Reader {
public:
    explicit Reader(const std::vector<std::string>& args) : args_(args) {}

    CommandLine read()
    {
        bool optionsEnded = false;
        for (pos_ = 0; pos_ < args_.size() && !done(); ++pos_) {
            const std::string& arg = args_[pos_];
            if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
                result_.files.push_back(os::withoutWindowsQuotes(arg));
            } else if (arg == "--") {
                optionsEnded = true;
            } else {
                readOption(arg);
            }
        }
        if (!done()) {
            checkCombination();
        }
        return result_;
    }

private:
    bool done() const { return result_.mode != CommandLine::Mode::Dialogue; }

    void fail(const std::string& problem)
    {
        result_.mode = CommandLine::Mode::UsageError;
        result_.problem = problem;
    }

    void readOption(const std::string& arg)
    {
        const std::size_t equals = arg.find('=');
        const bool longOption = arg.compare(0, 2, "--") == 0;
        const std::string name = longOption ? arg.substr(0, equals) : arg;
        std::optional<std::string> value;
        if (longOption && equals != std::string::npos) {
            value = arg.substr(equals + 1);
        }
        if (name == "--help" || name == "-h" || name == "--version") {
            if (value) {
                fail("option '" + name + "' takes no value");
            } else {
                result_.mode = name == "--version" ? CommandLine::Mode::Version : CommandLine::Mode::Help;
            }
        } else if (name == "--ids" || name == "--check" || name == "--csv") {
            if (value) {
                fail("option '" + name + "' takes no value");
            } else {
                (void)firstTime(name, name == "--ids" ? idsSeen_ : name == "--check" ? checkSeen_ : result_.csv);
            }
        } else if (name == "--start") {
            readStart(name, value);
        } else if (name == "--min") {
            readMinimum(name, value);
        } else if (name == "--max") {
            readMaximum(name, value);
        } else if (name == "--reserve") {
            readReserve(name, value);
        } else if (name == "--output") {
            readName(name, value, result_.output);
        } else if (name == "--map") {
            readName(name, value, result_.map);
        } else if (name == "--html") {
            readName(name, value, result_.html);
        } else if (name == "--avoid") {
            std::optional<std::string> folder;
            readName(name, value, folder, "a folder name");
            if (folder) {
                result_.avoid.push_back(std::move(*folder));
            }
        } else if (name == "--against") {
            std::optional<std::string> folder;
            readName(name, value, folder, "a folder name");
            if (folder) {
                result_.against.push_back(std::move(*folder));
            }
        } else if (name == "--placement") {
            std::optional<std::string> placement;
            readName(name, value, placement);
            if (placement) {
                result_.placements.push_back(std::move(*placement));
            }
        } else if (name == "--undo") {
            readName(name, value, result_.undo, "a folder name", "a backup folder");
        } else if (name == "--keep-sections" || name == "--dry-run" || name == "--in-place" || name == "--force" ||
                   name == "--no-placements" || name == "--verbose") {
            if (value) {
                fail("option '" + name + "' takes no value");
            } else {
                (void)firstTime(name, name == "--dry-run"         ? result_.dryRun
                                      : name == "--in-place"      ? result_.inPlace
                                      : name == "--force"         ? result_.force
                                      : name == "--no-placements" ? result_.noPlacements
                                      : name == "--verbose"       ? result_.verbose
                                                                  : result_.keepSections);
            }
        } else {
            fail("unknown option " + escaped(arg, ControlBytesIn::Quote));
        }
    }

    // The value after "=", whatever it is, or else the next argument, whatever it looks like ("--start -5" is a
    // start ID) but an option's name: that is an option given where `what` should be.
    bool takeValue(const std::string& name, std::optional<std::string>& value, const char* what)
    {
        if (!value) {
            if (pos_ + 1 == args_.size()) {
                fail("option '" + name + "' needs a value");
                return false;
            }
            const std::string& next = args_[++pos_];
            if (std::find(kOptionNames.begin(), kOptionNames.end(), next) != kOptionNames.end()) {
                fail("option '" + name + "' needs " + what + ", not the option '" + next + "'");
                return false;
            }
            value = next;
        }
        return true;
    }

    bool firstTime(const std::string& name, bool& seen)
    {
        if (seen) {
            fail("option '" + name + "' given twice");
            return false;
        }
        seen = true;
        return true;
    }

    void readStart(const std::string& name, std::optional<std::string>& value)
    {
        if (!firstTime(name, startSeen_) || !takeValue(name, value, "a start ID")) {
            return;
        }
        if (*value == "free") {
            result_.startFree = true;
        } else if (!readStartId(*value, result_.startId)) {
            fail("the start ID must be a whole number from -2147483648 to 2147483647, not " +
                 escaped(*value, ControlBytesIn::Quote));
        }
    }

    void readMinimum(const std::string& name, std::optional<std::string>& value)
    {
        if (!firstTime(name, minimumSeen_) || !takeValue(name, value, "a number")) {
            return;
        }
        if (!readStartId(*value, result_.minimum)) {
            fail("the minimum must be a whole number from -2147483648 to 2147483647, not " +
                 escaped(*value, ControlBytesIn::Quote));
        }
    }

    void readMaximum(const std::string& name, std::optional<std::string>& value)
    {
        if (!firstTime(name, maximumSeen_) || !takeValue(name, value, "a number")) {
            return;
        }
        if (!readStartId(*value, result_.maximum)) {
            fail("the maximum must be a whole number from -2147483648 to 2147483647, not " +
                 escaped(*value, ControlBytesIn::Quote));
        }
    }

    // "A-B", both whole numbers and A not above B, or "none", which drops the built-in reserved IDs.
    void readReserve(const std::string& name, std::optional<std::string>& value)
    {
        reserveSeen_ = true;
        if (!takeValue(name, value, "a range of IDs")) {
            return;
        }
        if (*value == "none") {
            noBuiltInReserved_ = true;
            return;
        }
        IdRange range{};
        std::string_view rest;
        const bool read = !value->empty() && !isIntSpace(static_cast<unsigned char>(value->front())) &&
                          readLeadingInt(*value, range.first, rest) == IntRead::Ok && rest.starts_with('-') &&
                          readStartId(rest.substr(1), range.last) && range.first <= range.last;
        if (!read) {
            fail("the reserved IDs must be A-B, two whole numbers from -2147483648 to 2147483647 with A not above "
                 "B, or none, not " +
                 escaped(*value, ControlBytesIn::Quote));
            return;
        }
        reserved_.push_back(range);
    }

    // A name: `what` it must be, and, where it is more exact, what the option needs instead of another option.
    void readName(const std::string& name, std::optional<std::string>& value, std::optional<std::string>& target,
                  const char* what = "a file name", const char* needed = nullptr)
    {
        bool seen = target.has_value();
        if (!firstTime(name, seen) || !takeValue(name, value, needed != nullptr ? needed : what)) {
            return;
        }
        std::string file = os::withoutWindowsQuotes(*value);
        if (file.empty()) {
            fail("option '" + name + "' needs " + what);
            return;
        }
        target = std::move(file);
    }

    void checkCombination()
    {
        std::vector<IdRange> reserved = noBuiltInReserved_ ? std::vector<IdRange>() : builtInReservedIds();
        reserved.insert(reserved.end(), reserved_.begin(), reserved_.end());
        result_.reserved = joinedRanges(std::move(reserved));
        if (result_.undo) {
            checkUndo();
            return;
        }
        if (result_.force && !startSeen_) {
            fail("option '--force' needs --start or --undo");
            return;
        }
        if (checkSeen_) {
            checkCheck();
            return;
        }
        if (idsSeen_) {
            checkIds();
            return;
        }
        if (result_.html) {
            fail("option '--html' needs --ids or --check");
            return;
        }
        if (!result_.against.empty()) {
            fail("option '--against' needs --check");
            return;
        }
        if (result_.csv) {
            fail("option '--csv' needs --ids or --check");
            return;
        }
        if (!result_.startFree) {
            if (minimumSeen_) {
                fail("option '--min' needs --ids or --start free");
                return;
            }
        } else if (result_.avoid.empty()) {
            fail("option '--start free' needs --avoid DIR");
            return;
        }
        if (!startSeen_) {
            if (result_.output) {
                fail("option '--output' needs --start");
            } else if (result_.map) {
                fail("option '--map' needs --start");
            } else if (!result_.placements.empty()) {
                fail("option '--placement' needs --start");
            } else if (!result_.avoid.empty()) {
                fail("option '--avoid' needs --start");
            } else if (maximumSeen_) {
                fail("option '--max' needs --ids, --check or --start");
            } else if (reserveSeen_) {
                fail("option '--reserve' needs --ids or --start");
            } else if (result_.dryRun) {
                fail("option '--dry-run' needs --start");
            } else if (result_.inPlace) {
                fail("option '--in-place' needs --start");
            } else if (result_.verbose) {
                fail("option '--verbose' needs --start");
            }
            return;
        }
        if (result_.inPlace && result_.output) {
            fail("options '--in-place' and '--output' can't be combined");
            return;
        }
        if (result_.noPlacements && !result_.inPlace) {
            fail("option '--no-placements' needs --in-place");
            return;
        }
        if (result_.files.empty()) {
            fail("option '--start' needs at least one FILE");
        } else if (result_.output && result_.files.size() > 1) {
            fail("option '--output' allows only one FILE, not " + std::to_string(result_.files.size()));
        } else if (!result_.startFree || !boundsAreWrong()) {
            result_.mode = CommandLine::Mode::Batch;
        }
    }

    bool boundsAreWrong()
    {
        if (result_.minimum > result_.maximum) {
            fail("the minimum " + decimalText(result_.minimum) + " is above the maximum " +
                 decimalText(result_.maximum) + " (--max)");
            return true;
        }
        return false;
    }

    // The first option of a batch given, or nullptr; --dry-run among them unless it goes with the mode.
    const char* batchOptionGiven(bool dryRunToo) const
    {
        const char* const given = startSeen_                    ? "--start"
                                  : result_.output              ? "--output"
                                  : result_.map                 ? "--map"
                                  : !result_.avoid.empty()      ? "--avoid"
                                  : result_.keepSections        ? "--keep-sections"
                                  : !result_.placements.empty() ? "--placement"
                                  : dryRunToo && result_.dryRun ? "--dry-run"
                                  : result_.inPlace             ? "--in-place"
                                  : result_.noPlacements        ? "--no-placements"
                                  : result_.verbose             ? "--verbose"
                                                                : nullptr;
        return given;
    }

    // --undo puts back what one run in place replaced: only --dry-run and --force go with it.
    void checkUndo()
    {
        const char* batchOption = batchOptionGiven(false);
        const char* other = idsSeen_                   ? "--ids"
                            : checkSeen_               ? "--check"
                            : !result_.against.empty() ? "--against"
                            : batchOption != nullptr   ? batchOption
                            : result_.csv              ? "--csv"
                            : minimumSeen_             ? "--min"
                            : maximumSeen_             ? "--max"
                            : reserveSeen_             ? "--reserve"
                            : result_.html             ? "--html"
                                                       : nullptr;
        if (other != nullptr) {
            fail(std::string("options '--undo' and '") + other + "' can't be combined");
        } else if (!result_.files.empty()) {
            fail("option '--undo' takes no FILE, not " + escaped(result_.files.front(), ControlBytesIn::Quote));
        } else {
            result_.mode = CommandLine::Mode::Undo;
        }
    }

    // --ids reads folders and writes nothing: the options of a batch make no sense with it.
    void checkIds()
    {
        const char* batchOption = batchOptionGiven(true);
        const char* other = batchOption != nullptr ? batchOption : !result_.against.empty() ? "--against" : nullptr;
        if (other != nullptr) {
            fail(std::string("options '--ids' and '") + other + "' can't be combined");
        } else if (result_.files.empty()) {
            fail("option '--ids' needs at least one DIR");
        } else if (!boundsAreWrong()) {
            result_.mode = CommandLine::Mode::Ids;
        }
    }

    // --check reads folders and writes nothing: it takes --csv, --max and --against only.
    void checkCheck()
    {
        const char* batchOption = batchOptionGiven(true);
        const char* other = idsSeen_                 ? "--ids"
                            : batchOption != nullptr ? batchOption
                            : minimumSeen_           ? "--min"
                            : reserveSeen_           ? "--reserve"
                                                     : nullptr;
        if (other != nullptr) {
            fail(std::string("options '--check' and '") + other + "' can't be combined");
        } else if (result_.files.empty()) {
            fail("option '--check' needs at least one DIR");
        } else {
            result_.mode = CommandLine::Mode::Check;
        }
    }

    const std::vector<std::string>& args_;
    std::size_t pos_ = 0;
    bool startSeen_ = false;
    bool idsSeen_ = false;
    bool checkSeen_ = false;
    bool minimumSeen_ = false;
    bool maximumSeen_ = false;
    bool reserveSeen_ = false;
    bool noBuiltInReserved_ = false;
    std::vector<IdRange> reserved_; // given with --reserve, in the order given
    CommandLine result_;
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) { return Reader(args).read(); }

std::string helpText()
{
    return std::string("Usage: ide-kvoren [FILE...]\n"
                       "  or:  ide-kvoren --start N [--output OUT] [--map MAP.csv] FILE...\n"
                       "  or:  ide-kvoren --start free --avoid DIR... [--min N] [OPTION...] FILE...\n"
                       "  or:  ide-kvoren --keep-sections --start N [--placement FILE]... FILE...\n"
                       "  or:  ide-kvoren --dry-run --start N|free [OPTION...] FILE...\n"
                       "  or:  ide-kvoren --in-place --start N|free [OPTION...] FILE...\n"
                       "  or:  ide-kvoren --ids [--csv] [--min N] DIR...\n"
                       "  or:  ide-kvoren --check [--csv] [--max N] [--against DIR]... DIR...\n"
                       "  or:  ide-kvoren --undo FOLDER [--force] [--dry-run]\n"
                       "Renumber the object IDs of item definition (.ide) files: keep the object lines,\n"
                       "give them consecutive IDs and write each result as a new .ide file (with\n"
                       "--in-place: into the file itself), with a log of every change; update the\n"
                       "placement files that refer to the objects.\n"
                       "\n"
                       "Without --start the tool asks three questions per file: the input file, the\n"
                       "processed file (Enter alone: the input name followed by \"(mod).ide\") and the\n"
                       "start ID; \"exit\" as the whole answer to any of the three questions ends it.\n"
                       "Each FILE given is the first answer of a file cycle, in order (a file dropped\n"
                       "on the program starts it this way); then the questions go on as usual.\n"
                       "\n"
                       "With --start no question is asked and standard input is not read. A FILE that\n"
                       "is a folder stands, in its place, for every .ide file below it (in sub-folders\n"
                       "too, any letter case, links to folders not followed, each file once, in the\n"
                       "order of their paths); a folder given to --placement stands for every .ipl file\n"
                       "below it, text or binary, every .map and .img file and the scripts (.pwn, .inc,\n"
                       ".lua), which are only read. Found there, a .ide file without any section\n"
                       "keyword is skipped and named on standard error. A line says what changed in\n"
                       "each file (an ID that stays is left as written and counts nowhere); the\n"
                       "line \"Done: ...\" (\"Would do: ...\") counts it all, and the warnings above.\n"
                       "\n"
                       "With --ids the tool reads every .ide file below each DIR (any letter case,\n"
                       "links to folders not followed) and shows which IDs they use, where two\n"
                       "definitions clash and which IDs are free; it writes no file but the --html\n"
                       "page. An ID is defined by the first field of a line in a section objs, tobj,\n"
                       "anim, cars, peds, weap or hier.\n"
                       "\n"
                       "With --check the tool reads every .ide, .ipl, .map and .img file below each DIR\n"
                       "the same way and writes each finding as a line FILE:LINE: what is wrong, then a\n"
                       "line with a count per kind; it writes no file but the --html page. It finds\n"
                       "an ID defined twice, a model name defined under two IDs, an inst or 2dfx line,\n"
                       "a binary record or a map file's model whose ID is defined nowhere, an inst line\n"
                       "whose model name is not its ID's, a definition above --max, an inst line or\n"
                       "binary record whose LOD index is past its inst lines, is the line itself or is\n"
                       "below -1, and an ID the game can't read.\n"
                       "\n"
                       "Options:\n"
                       "  --start N        renumber each FILE in order; the first renumbered line gets\n"
                       "                   ID N and the IDs go on from one file to the next. N is a\n"
                       "                   whole number from -2147483648 to 2147483647, or \"free\"\n"
                       "  --start free     start at the lowest ID, from --min on, from which every ID\n"
                       "                   the batch hands out is free of the IDs of the .ide files\n"
                       "                   below the --avoid and --placement folders and of its own\n"
                       "                   FILEs, wherever they lie, and of the reserved IDs, up to\n"
                       "                   --max; only the IDs of the lines the batch renumbers are\n"
                       "                   given up. With --start N, a batch whose IDs pass --max or\n"
                       "                   meet one of those IDs is refused (status 2) unless --force\n"
                       "                   is given; IDs below 0 or reserved ones are said\n"
                       "  --avoid DIR      with --start: the IDs of the .ide files below DIR (or of\n"
                       "                   the file DIR) are not handed out by --start free; an inst\n"
                       "                   line, a binary record or a map file's value whose old ID\n"
                       "                   was renumbered for one object alone and that no other\n"
                       "                   definition has follows that object by its ID, whatever its\n"
                       "                   model name (binary records and map files change only so);\n"
                       "                   may be given many times\n"
                       "  --ids            show the used, clashing, reserved and free IDs of the .ide\n"
                       "                   files below each DIR (or of the files given)\n"
                       "  --check          tell what is wrong in the .ide, .ipl, .map and .img files\n"
                       "                   below each DIR (or given): references to nothing or to\n"
                       "                   another model, IDs and names defined twice, IDs past --max,\n"
                       "                   LOD indices out of their file, IDs the game can't read\n"
                       "  --against DIR    with --check: the .ide files below DIR (the game's data,\n"
                       "                   other mods) define what the checked files refer to and\n"
                       "                   clash with; their own findings are not told; may be\n"
                       "                   given many times\n"
                       "  --csv            with --ids: the same as CSV, with the header\n"
                       "                   kind,first,last,count,file,line; with --check: the\n"
                       "                   findings as CSV, with the header\n"
                       "                   kind,file,line,id,name,other,hint\n"
                       "  --html FILE      with --ids or --check: also write FILE, one HTML page that\n"
                       "                   needs nothing else: the IDs as a grid of cells (used by\n"
                       "                   each folder, used twice, reserved, past --max, free), the\n"
                       "                   free blocks, the clashes, the findings and each folder's\n"
                       "                   IDs; written whole or not at all, and never over a file\n"
                       "                   it reads or one of the tool's own\n"
                       "  --min N          with --ids or --start free: free IDs start at N (default 1)\n"
                       "  --max N          with --ids or --start: free IDs end at N (default 19999,\n"
                       "                   the top of the object table); with --check: a definition\n"
                       "                   above N is a finding\n"
                       "  --reserve A-B    with --ids or --start: the IDs A to B are reserved, never\n"
                       "                   free; may be given many times. Reserved by default: 2-3,\n"
                       "                   290-319 and 374-399, which the engine uses for objects of\n"
                       "                   its own; --reserve none drops these\n"
                       "  --output OUT     write the result to OUT (with exactly one FILE); without it\n"
                       "                   the result of FILE goes to FILE followed by \"(mod).ide\";\n"
                       "                   not with --in-place\n"
                       "  --map MAP.csv    also write MAP.csv, a CSV file with the header\n"
                       "                   file,index,old_id,new_id and one row per renumbered line\n"
                       "  --keep-sections  keep every line of the input in its section (also in the\n"
                       "                   dialogue): lines of objs, tobj and anim get consecutive IDs\n"
                       "                   across those sections, a 2dfx line's leading ID follows its\n"
                       "                   object when exactly one object of that ID was renumbered in\n"
                       "                   this or an earlier file, and every other line is copied\n"
                       "  --placement FILE\n"
                       "                   update the placement (.ipl), map (.map) or archive (.img)\n"
                       "                   file FILE (a folder: every such file below it) once every\n"
                       "                   FILE is renumbered; may be given many times. An inst line\n"
                       "                   whose ID and model name (any letter case) are those of\n"
                       "                   exactly one renumbered object, or with --avoid whose ID\n"
                       "                   alone is (see there), gets its new ID; every other byte\n"
                       "                   stays. Lines that may mean another object are kept and told\n"
                       "                   on standard error as FILE:LINE: why; standard output and the\n"
                       "                   log get \"FILE: N placements updated\". A binary placement\n"
                       "                   file (it begins with \"bnry\") has no model names: with\n"
                       "                   --avoid an inst record gets the new ID of the one object\n"
                       "                   renumbered from its ID that no other definition has; without\n"
                       "                   it, no record changes. A map file's model and lodModel\n"
                       "                   values of object and removeWorldObject elements follow the\n"
                       "                   same rule, and so do the binary placement entries of a\n"
                       "                   version 2 archive. Scripts (.pwn, .inc, .lua) below a folder\n"
                       "                   are only read: each call that names a renumbered ID is told\n"
                       "                   on standard error as FILE:LINE. The placement files are\n"
                       "                   replaced all together or not at all; one that is UTF-16,\n"
                       "                   binary with a header that does not fit the file, an\n"
                       "                   archive that is not version 2 or does not fit its\n"
                       "                   directory, a map file that is not well-formed, a script\n"
                       "                   named by hand, can't be opened for update, has a second\n"
                       "                   name (a hard link), is no regular file or the tool's own,\n"
                       "                   or is also an input, a processed file or the map, is\n"
                       "                   refused (status 2)\n"
                       "  --dry-run        with --start: read, check and compute everything and show\n"
                       "                   what the batch would show, after the line \"Dry run:\n"
                       "                   nothing is written.\"; no file is created, changed or\n"
                       "                   removed (no processed file, placement file, map or log),\n"
                       "                   and the exit status is that of the run; with --undo: say\n"
                       "                   what would be put back, and put back nothing\n"
                       "  --in-place       with --start: each FILE is its own processed file, its\n"
                       "                   sections kept and every byte but the IDs that change\n"
                       "                   (no comment lines, the line ends as they were); a file\n"
                       "                   whose content stays is left alone. Every file of the\n"
                       "                   run (the FILEs, the placement files, a map that is\n"
                       "                   there) is made whole first, then all are put in place\n"
                       "                   together, and the old content of each is kept in a new\n"
                       "                   folder ide-kvoren-backup-YYYYMMDD-HHMMSS with a manifest\n"
                       "                   of checksums. A file with a second name (a hard link), in\n"
                       "                   a folder that takes no new files or outside the folder\n"
                       "                   the tool runs in is refused (status 2); not with\n"
                       "                   --output. A FILE that is a folder brings the placement\n"
                       "                   files below it too, as if given to --placement\n"
                       "  --undo FOLDER    put back every file that the run in place whose backup\n"
                       "                   folder is FOLDER replaced, all together, and remove FOLDER;\n"
                       "                   it works in the folder FOLDER lies in. A file changed\n"
                       "                   since the run is not overwritten: nothing is put back\n"
                       "                   (status 1), unless --force is given\n"
                       "  --force          with --undo: put back the files changed since the run too;\n"
                       "                   with --start N: write IDs that pass --max or clash\n"
                       "  --no-placements  with --in-place: leave the placement files below a folder\n"
                       "                   FILE as they are\n"
                       "  --verbose        with --start: a line also for each file in which nothing\n"
                       "                   changes\n"
                       "  -h, --help       show this help and end\n"
                       "      --version    show the version and end\n"
                       "  --               end of the options: every argument after it is a FILE\n"
                       "The values can also be given as --start=N, --output=OUT, --map=MAP.csv,\n"
                       "--avoid=DIR, --against=DIR, --min=N, --max=N, --reserve=A-B,\n"
                       "--placement=FILE, --html=FILE and --undo=FOLDER. A value that is the name of\n"
                       "an option is taken only so (--output=--map): as the next argument, it is an\n"
                       "option where the value should be, a usage error.\n"
                       "\n"
                       "Files written:\n"
                       "  the processed file  two comment lines, \"objs\", the renumbered lines, \"end\";\n"
                       "                      with --keep-sections: two comment lines, then the input's\n"
                       "                      lines\n"
                       "  IDE_Kvoren.log      the log of every change, in the folder the tool runs in\n"
                       "  IDE_Process.txt     the object lines between the two passes, in the folder\n"
                       "                      the tool runs in; deleted when the file is done\n"
                       "  MAP.csv             the map of old to new IDs, with --map\n"
                       "  FILE                the page of --ids or --check, with --html\n"
                       "  ide-kvoren-backup-YYYYMMDD-HHMMSS\n"
                       "                      with --in-place: the old content of every file the run\n"
                       "                      replaced, and ide-kvoren-manifest.txt\n"
                       "A processed file is replaced only when it is whole.\n"
                       "\n"
                       "Exit status:\n"
                       "  0  with --start: every file is done; with --ids: no clash; with --check:\n"
                       "     no finding; with --undo: every file is back; --help and --version\n"
                       "  1  a file failed (the message names it; later files are not processed);\n"
                       "     with --start free: a file below DIR could not be read, or no free block\n"
                       "     is large enough (nothing is written); with --ids: a clash or a file that\n"
                       "     could not be read; with --check: a finding or a file that could not be\n"
                       "     read; with --undo: it refused or failed; another run uses the folder;\n"
                       "     the dialogue always ends with status 1\n"
                       "  2  the command line is wrong, or a batch refuses a file before writing (one\n"
                       "     it can't update, or found through a folder): nothing is written\n"
                       "\n"
                       "Report bugs to ") +
           std::string(supportAddress) + ".\n";
}

std::string usageHint()
{
    return "Usage: ide-kvoren [FILE...]\n"
           "  or:  ide-kvoren --start N [--output OUT] [--map MAP.csv] FILE...\n"
           "  or:  ide-kvoren --start free --avoid DIR... [--min N] [OPTION...] FILE...\n"
           "  or:  ide-kvoren --ids [--csv] [--min N] DIR...\n"
           "Try 'ide-kvoren --help' for more information.\n";
}

std::string versionText() { return "ide-kvoren " IDE_VERSION "\n"; }
