// Tests of the command line: what each argument list parses to, and the shape of the help, usage and version
// texts (the help text is also the man page, so its lines must fit a terminal).
#include "run/command_line.h"

#include "os/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Mode = CommandLine::Mode;
using Args = std::vector<std::string>;

// One argument list and what it should parse to. The fields after `files` have defaults, so a case
// may stop its braces early; startId, output, map and placements are compared only when the
// expected mode is Batch.
struct ParseCase {
    Args args;
    Mode mode;
    Args files;
    std::int32_t startId = 0;
    std::optional<std::string> output{};
    std::optional<std::string> map{};
    Args placements{};
    bool keepSections = false;
};

// Puts each argument in brackets so that empty arguments, spaces and leading dashes stay visible
// in the failure trace; for example {"a", "", "b c"} shows as "[a][][b c]".
std::string shown(const Args& args)
{
    std::string text;
    for (const std::string& arg : args) {
        text += "[" + arg + "]";
    }
    return text;
}

// Every list here is a valid command line: it must parse to the expected mode with the expected
// files and an empty problem.
TEST(CommandLine, ParsesEachForm)
{
    // Files keep their order and may look like options once "--" has been read; "-" is a file in
    // every mode.
    const std::vector<ParseCase> cases = {
        {{}, Mode::Dialogue, {}},
        {{"a.ide"}, Mode::Dialogue, {"a.ide"}},
        {{"a.ide", "b b.ide", "-"}, Mode::Dialogue, {"a.ide", "b b.ide", "-"}},
        {{"--"}, Mode::Dialogue, {}},
        {{"--", "--help", "-x"}, Mode::Dialogue, {"--help", "-x"}},
        {{"--start", "500", "a.ide"}, Mode::Batch, {"a.ide"}, 500},
        {{"a.ide", "--start", "500", "b.ide"}, Mode::Batch, {"a.ide", "b.ide"}, 500},
        {{"--start=-2147483648", "a.ide"}, Mode::Batch, {"a.ide"}, -2147483648},
        {{"--start", "2147483647", "a.ide"}, Mode::Batch, {"a.ide"}, 2147483647},
        {{"--start", "-5", "a.ide"}, Mode::Batch, {"a.ide"}, -5},
        {{"--start", "+007", "a.ide"}, Mode::Batch, {"a.ide"}, 7},
        {{"--start", "1", "--output", "o.ide", "a.ide"}, Mode::Batch, {"a.ide"}, 1, "o.ide"},
        {{"--output=o=1.ide", "--start=1", "a.ide"}, Mode::Batch, {"a.ide"}, 1, "o=1.ide"},
        // After "=" a value is taken whatever it is, an option's name too.
        {{"--start", "1", "--output=--map", "a.ide"}, Mode::Batch, {"a.ide"}, 1, "--map"},
        {{"--start", "1", "--output", "-h.ide", "--map", "--Map", "a.ide"},
         Mode::Batch,
         {"a.ide"},
         1,
         "-h.ide",
         "--Map"},
        {{"--map", "m.csv", "--start", "0", "a.ide", "b.ide"}, Mode::Batch, {"a.ide", "b.ide"}, 0, {}, "m.csv"},
        {{"--start=3", "--map=m.csv", "--output=o", "a"}, Mode::Batch, {"a"}, 3, "o", "m.csv"},
        {{"--start", "3", "--", "--map", "-"}, Mode::Batch, {"--map", "-"}, 3},
        {{"--keep-sections", "a.ide"}, Mode::Dialogue, {"a.ide"}, 0, {}, {}, {}, true},
        {{"--placement", "p.ipl", "--start", "1", "--placement=q q.ipl", "--keep-sections", "a.ide"},
         Mode::Batch,
         {"a.ide"},
         1,
         {},
         {},
         {"p.ipl", "q q.ipl"},
         true},
        {{"--help"}, Mode::Help, {}},
        {{"-h"}, Mode::Help, {}},
        {{"--version"}, Mode::Version, {}},
        // Help and version act where they stand: what comes after them is not read.
        {{"a.ide", "--help", "--bogus"}, Mode::Help, {"a.ide"}},
        {{"--output", "o", "--version", "a", "b"}, Mode::Version, {}},
    };
    // SCOPED_TRACE attaches the shown arguments to every failed expectation in the loop body, so a
    // failure names its case.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = parseCommandLine(c.args);
        // On a wrong mode the parser's problem text is printed, which usually tells why it fell
        // into UsageError.
        EXPECT_EQ(line.mode, c.mode) << line.problem;
        EXPECT_EQ(line.files, c.files);
        // The batch fields are compared only for Batch cases, so the values other modes leave in
        // them are not pinned down here.
        if (c.mode == Mode::Batch) {
            EXPECT_EQ(line.startId, c.startId);
            EXPECT_EQ(line.output, c.output);
            EXPECT_EQ(line.map, c.map);
            EXPECT_EQ(line.placements, c.placements);
        }
        // keepSections is compared in every mode, because it may also be given in the dialogue.
        EXPECT_EQ(line.keepSections, c.keepSections);
        // A successful parse leaves `problem` empty; only UsageError fills it.
        EXPECT_EQ(line.problem, "");
    }
}

// The free-ID forms: --ids with its folders, --start free with the folders to avoid, and the minimum of both.
TEST(CommandLine, ParsesTheFreeIdForms)
{
    // Each case states the fields of the free-ID forms. The defaults of maximum and reserved are
    // the bounds a command line without --max or --reserve is expected to produce.
    const struct {
        Args args;
        Mode mode;
        Args files;
        Args avoid;
        std::int32_t minimum;
        bool csv;
        std::int32_t maximum = 19999;
        std::vector<IdRange> reserved = {{2, 3}, {290, 319}, {374, 399}};
        // True by default because most Batch cases below use --start free; the Batch case with a
        // numeric start sets it to false.
        bool startFree = true;
    } cases[] = {
        {{"--ids", "data"}, Mode::Ids, {"data"}, {}, 1, false},
        {{"data", "--csv", "--ids", "mods/", "--min=-5"}, Mode::Ids, {"data", "mods/"}, {}, -5, true},
        {{"--ids", "--min", "2147483647", "--max=2147483647", "--", "--csv"},
         Mode::Ids,
         {"--csv"},
         {},
         2147483647,
         false,
         2147483647},
        {{"--ids", "--max", "-5", "--min", "-5", "d"}, Mode::Ids, {"d"}, {}, -5, false, -5},
        // Ranges given join the built-in ones, in the order of their first IDs; none drops the built-in ones
        // wherever it stands.
        {{"--ids", "--reserve", "20000-29999", "--reserve=300-400", "d"},
         Mode::Ids,
         {"d"},
         {},
         1,
         false,
         19999,
         {{2, 3}, {290, 400}, {20000, 29999}}},
        {{"--ids", "--reserve", "20000-29999", "--reserve", "none", "--reserve=-9--1", "--reserve", "7-7", "d"},
         Mode::Ids,
         {"d"},
         {},
         1,
         false,
         19999,
         {{-9, -1}, {7, 7}, {20000, 29999}}},
        {{"--ids", "--reserve", "none", "d"}, Mode::Ids, {"d"}, {}, 1, false, 19999, {}},
        // With a start ID of the user's: --max, --reserve and --avoid tell what the batch warns of, and a minimum
        // above the maximum is no problem, as no minimum counts.
        {{"--start", "7000", "--avoid", "data", "--max", "0", "--reserve", "none", "a.ide"},
         Mode::Batch,
         {"a.ide"},
         {"data"},
         1,
         false,
         0,
         {},
         false},
        {{"--start", "free", "--avoid", "data", "a.ide"}, Mode::Batch, {"a.ide"}, {"data"}, 1, false},
        {{"--avoid=data", "--start=free", "--min", "7000", "--avoid", "mods", "a.ide", "b.ide"},
         Mode::Batch,
         {"a.ide", "b.ide"},
         {"data", "mods"},
         7000,
         false},
    };
    // Each case checks every bound, so a default that changes shows up as a failure in every case
    // that omits --max or --reserve.
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.mode, c.mode) << line.problem;
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.avoid, c.avoid);
        EXPECT_EQ(line.minimum, c.minimum);
        EXPECT_EQ(line.csv, c.csv);
        EXPECT_EQ(line.maximum, c.maximum);
        // The ranges come out sorted by first ID and merged where they overlap. For example,
        // 300-400 given with the built-in 290-319 and 374-399 yields the single range 290-400,
        // because 290-319 overlaps it and 374-399 lies inside it.
        EXPECT_EQ(line.reserved, c.reserved);
        // startFree must be false outside Batch even though the struct's default is true, so the
        // Ids cases also check that --ids never sets it.
        EXPECT_EQ(line.startFree, c.mode == Mode::Batch && c.startFree);
    }
}

// Every list here must become a UsageError whose problem contains the expected text.
TEST(CommandLine, RejectsWrongCommandLines)
{
    struct ErrorCase {
        Args args;
        std::string problem; // a part of the problem that says what is wrong
    };
    // The cases cover unknown options, values that are missing or malformed, options given twice,
    // options that need other options, and options that can't be combined.
    const std::vector<ErrorCase> cases = {
        {{"--bogus", "a.ide"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hv"}, "unknown option '-hv'"},
        {{"--star", "1", "a"}, "unknown option '--star'"},
        {{"--=1"}, "unknown option '--=1'"},
        {{"--bad\noption"}, "unknown option '--bad\\x0aoption'"},
        {{"--help=yes"}, "'--help' takes no value"},
        {{"--version=1"}, "'--version' takes no value"},
        {{"--start"}, "'--start' needs a value"},
        {{"a.ide", "--output"}, "'--output' needs a value"},
        {{"--start", "1", "a.ide", "--map"}, "'--map' needs a value"},
        {{"--start", "1", "--output=", "a.ide"}, "'--output' needs a file name"},
        {{"--start", "1", "--map", "", "a.ide"}, "'--map' needs a file name"},
        {{"--start", "", "a.ide"}, "whole number from -2147483648 to 2147483647, not ''"},
        {{"--start", "abc", "a.ide"}, "not 'abc'"},
        {{"--start", "500x", "a.ide"}, "not '500x'"},
        {{"--start", "500 ", "a.ide"}, "not '500 '"},
        {{"--start", " 500", "a.ide"}, "not ' 500'"},
        {{"--start", "1.5", "a.ide"}, "not '1.5'"},
        {{"--start", "-", "a.ide"}, "not '-'"},
        {{"--start", "2147483648", "a.ide"}, "not '2147483648'"},
        {{"--start=-2147483649", "a.ide"}, "not '-2147483649'"},
        {{"--start", "99999999999999999999", "a.ide"}, "not '99999999999999999999'"},
        {{"--start", "1", "--start", "1", "a.ide"}, "'--start' given twice"},
        {{"--start", "1", "--output", "o", "--output=o", "a.ide"}, "'--output' given twice"},
        {{"--map=m", "--map", "m", "--start", "1", "a.ide"}, "'--map' given twice"},
        {{"--start", "1"}, "'--start' needs at least one FILE"},
        {{"--start", "1", "--"}, "'--start' needs at least one FILE"},
        {{"--start", "1", "--output", "o", "a", "b", "c"}, "'--output' allows only one FILE, not 3"},
        {{"--output", "o", "a.ide"}, "'--output' needs --start"},
        {{"--map", "m.csv", "a.ide"}, "'--map' needs --start"},
        {{"--ids"}, "'--ids' needs at least one DIR"},
        {{"--ids", "--ids", "d"}, "'--ids' given twice"},
        {{"--ids=1", "d"}, "'--ids' takes no value"},
        {{"--ids", "--csv=yes", "d"}, "'--csv' takes no value"},
        {{"--ids", "--start", "1", "d"}, "options '--ids' and '--start' can't be combined"},
        {{"--ids", "--map", "m.csv", "d"}, "options '--ids' and '--map' can't be combined"},
        {{"--ids", "--avoid", "x", "d"}, "options '--ids' and '--avoid' can't be combined"},
        {{"--keep-sections", "--ids", "d"}, "options '--ids' and '--keep-sections' can't be combined"},
        {{"--ids", "--placement", "y.ipl", "d"}, "options '--ids' and '--placement' can't be combined"},
        {{"--in-place", "--start", "1", "--output", "o.ide", "a.ide"},
         "options '--in-place' and '--output' can't be combined"},
        {{"--undo", "bk", "--in-place"}, "options '--undo' and '--in-place' can't be combined"},
        {{"--undo", "bk", "a.ide"}, "option '--undo' takes no FILE, not 'a.ide'"},
        {{"--force", "a.ide"}, "option '--force' needs --start or --undo"},
        {{"--ids", "--force", "d"}, "option '--force' needs --start or --undo"},
        {{"--no-placements", "--start", "1", "a.ide"}, "option '--no-placements' needs --in-place"},
        {{"--undo="}, "option '--undo' needs a folder name"},
        {{"--ids", "--min", "1", "--min", "2", "d"}, "'--min' given twice"},
        {{"--ids", "--min", "one", "d"},
         "the minimum must be a whole number from -2147483648 to 2147483647, not 'one'"},
        {{"--ids", "--min", "2147483648", "d"}, "not '2147483648'"},
        {{"--csv", "d"}, "'--csv' needs --ids"},
        {{"--check"}, "option '--check' needs at least one DIR"},
        {{"--check", "--dry-run", "d"}, "options '--check' and '--dry-run' can't be combined"},
        {{"--check", "--reserve", "1-2", "d"}, "options '--check' and '--reserve' can't be combined"},
        {{"--ids", "--check", "d"}, "options '--check' and '--ids' can't be combined"},
        {{"--check", "--start", "1", "d"}, "options '--check' and '--start' can't be combined"},
        {{"--check", "--against=", "d"}, "option '--against' needs a folder name"},
        {{"--against", "game", "d"}, "option '--against' needs --check"},
        {{"--html", "p.html", "--start", "1", "a.ide"}, "option '--html' needs --ids or --check"},
        {{"--html", "p.html", "--undo", "bk"}, "options '--undo' and '--html' can't be combined"},
        {{"--ids", "--html=", "d"}, "option '--html' needs a file name"},
        {{"--start", "1", "--min", "5", "a.ide"}, "'--min' needs --ids or --start free"},
        {{"--avoid", "d", "a.ide"}, "'--avoid' needs --start"},
        {{"--max", "100", "a.ide"}, "'--max' needs --ids, --check or --start"},
        {{"--reserve", "none", "a.ide"}, "'--reserve' needs --ids or --start"},
        {{"--ids", "--max", "1", "--max", "2", "d"}, "'--max' given twice"},
        {{"--ids", "--max", "20k", "d"},
         "the maximum must be a whole number from -2147483648 to 2147483647, not '20k'"},
        {{"--ids", "--min", "20000", "d"}, "the minimum 20000 is above the maximum 19999 (--max)"},
        {{"--ids", "--max", "0", "d"}, "the minimum 1 is above the maximum 0 (--max)"},
        {{"--start", "free", "--avoid", "d", "--min", "500", "--max=499", "a.ide"},
         "the minimum 500 is above the maximum 499 (--max)"},
        {{"--ids", "--reserve", "400-300", "d"},
         "the reserved IDs must be A-B, two whole numbers from -2147483648 to 2147483647 with A not above B, or "
         "none, not '400-300'"},
        {{"--ids", "--reserve", "300", "d"}, "not '300'"},
        {{"--ids", "--reserve", "300-", "d"}, "not '300-'"},
        {{"--ids", "--reserve", " 1-2", "d"}, "not ' 1-2'"},
        {{"--ids", "--reserve", "1- 2", "d"}, "not '1- 2'"},
        {{"--ids", "--reserve", "1-2x", "d"}, "not '1-2x'"},
        {{"--ids", "--reserve", "1-2147483648", "d"}, "not '1-2147483648'"},
        {{"--ids", "--reserve", "NONE", "d"}, "not 'NONE'"},
        {{"--ids", "d", "--reserve"}, "'--reserve' needs a value"},
        {{"--start", "free", "a.ide"}, "'--start free' needs --avoid DIR"},
        {{"--start", "free", "--avoid=", "a.ide"}, "'--avoid' needs a folder name"},
        {{"--start", "free", "--avoid", "d"}, "'--start' needs at least one FILE"},
        {{"--start", "FREE", "--avoid", "d", "a.ide"}, "not 'FREE'"},
        // Of several options that don't go together, each mode names the same one, wherever they stand.
        {{"--undo", "bk", "--start", "1", "--against", "x"}, "options '--undo' and '--against' can't be combined"},
        {{"--against", "x", "--start", "1", "--ids", "d"}, "options '--ids' and '--start' can't be combined"},
        {{"--min", "5", "--check", "--ids", "d"}, "options '--check' and '--ids' can't be combined"},
        {{"--avoid", "d", "--output", "o", "a.ide"}, "option '--output' needs --start"},
        {{"--in-place", "--output", "o", "--csv", "--start", "1", "a.ide"}, "option '--csv' needs --ids or --check"},
        {{"--force", "--ids", "--start", "1", "d"}, "options '--ids' and '--start' can't be combined"},
        // The first error is the one told, and --help after it does not hide it.
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--start", "x", "--start", "1"}, "not 'x'"},
    };
    // Matching a part of the problem, not the whole, keeps these cases independent of the wording
    // around the part that names the error.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.mode, Mode::UsageError);
        // find returns npos when the expected part is absent, so EXPECT_NE fails exactly when the
        // problem does not mention it.
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
        // The problem is printed as one line, so control characters from an argument must already
        // be escaped; the "--bad\noption" case expects the line feed as \x0a.
        EXPECT_EQ(line.problem.find_first_of("\r\n"), std::string::npos) << line.problem;
    }
}

// The options that take a value, and what each needs when the next argument is an option's name instead.
const struct {
    // The option's name as typed, without a value.
    const char* option;
    // The words the problem uses for what the option expected, as in "option '--min' needs a
    // number, not the option '--csv'".
    const char* needs;
} kValueOptions[] = {
    {"--start", "a start ID"},       {"--min", "a number"},        {"--max", "a number"},
    {"--reserve", "a range of IDs"}, {"--output", "a file name"},  {"--map", "a file name"},
    {"--placement", "a file name"},  {"--avoid", "a folder name"}, {"--against", "a folder name"},
    {"--undo", "a backup folder"},   {"--html", "a file name"},
};

// Declared ahead so the test below can take its option names from the table, which is defined
// further down next to the other table helpers.
std::vector<std::vector<std::string>> optionTable();

// An option's name where a value should be is an option in the wrong place ("--undo --dry-run FOLDER"), not the
// value: every name of the reference's table and of the modes, whatever option comes before it.
TEST(CommandLine, AnOptionsNameIsNoValueUnlessGivenAfterEquals)
{
    // The table's first column supplies every option name the table knows, so an option added to
    // it is covered here without a change to this test.
    const std::vector<std::vector<std::string>> table = optionTable();
    Args names(table.size());
    std::transform(table.begin(), table.end(), names.begin(), [](const std::vector<std::string>& row) {
        // Cuts the name out of a cell such as "`--avoid DIR`": the search for a space or backtick
        // from index 1 finds index 8, and substr(1, 7) gives "--avoid". For "`--csv`" the closing
        // backtick ends the name.
        return row[0].substr(1, row[0].find_first_of(" `", 1) - 1);
    });
    // Adds the mode options and the option terminator, which are not rows of the table but must
    // not be taken as a value either.
    names.insert(names.end(), {"--start", "--ids", "--check", "--help", "-h", "--version", "--"});
    for (const auto& taking : kValueOptions) {
        for (const std::string& name : names) {
            // Each value-taking option is followed by an option's name and a stray "x". The line
            // would be wrong in other ways too, yet the exact problem expected is the missing
            // value, since that error is met first.
            const Args args = {"--dry-run", taking.option, name, "x"};
            SCOPED_TRACE(shown(args));
            const CommandLine line = parseCommandLine(args);
            EXPECT_EQ(line.mode, Mode::UsageError);
            // Equality on the whole problem pins the exact sentence, including the quotes around
            // both names.
            EXPECT_EQ(line.problem, std::string("option '") + taking.option + "' needs " + taking.needs +
                                        ", not the option '" + name + "'");
        }
    }
    // A realistic backup folder name after the misplaced option shows that the problem names the
    // option in the wrong place, not the folder.
    EXPECT_EQ(parseCommandLine({"--undo", "--dry-run", "ide-kvoren-backup-20261217-093000"}).problem,
              "option '--undo' needs a backup folder, not the option '--dry-run'");
    // After "=" the value is taken whatever it is, so this is an Undo whose folder is literally
    // "--dry-run", and the separate --dry-run still combines with --undo.
    const CommandLine undo = parseCommandLine({"--dry-run", "--undo=--dry-run"});
    EXPECT_EQ(undo.mode, Mode::Undo) << undo.problem;
    EXPECT_EQ(undo.undo, "--dry-run");
    // "--" after "=" is taken as the value, so the error is about the number, not about an
    // option's name.
    const CommandLine batch = parseCommandLine({"--start=--", "a.ide"});
    EXPECT_EQ(batch.mode, Mode::UsageError);
    EXPECT_EQ(batch.problem, "the start ID must be a whole number from -2147483648 to 2147483647, not '--'");
}

// Quote stripping is platform-dependent, so each branch states the whole result for the same
// arguments.
TEST(CommandLine, QuotedNamesLoseTheirQuotesOnlyOnWindows)
{
    // The quotes around the output, the map and the file must all go on Windows, whichever form
    // gives the value.
    const CommandLine batch =
        parseCommandLine({"--start", "1", "--output", "\"o u t.ide\"", "--map=\"m.csv\"", "\"a b.ide\""});
    // Edge cases of quoting: a quoted name, a lone quote, two quotes, quotes only inside, and a
    // quote only at the start.
    const CommandLine dialogue = parseCommandLine({"\"a.ide\"", "\"", "\"\"", "x\"y\"", "\"z"});
#ifdef _WIN32
    EXPECT_EQ(batch.files, Args{"a b.ide"});
    EXPECT_EQ(batch.output, "o u t.ide");
    EXPECT_EQ(batch.map, "m.csv");
    // Only a pair that encloses the whole name is removed: a lone quote stays, two quotes become
    // an empty file name (accepted in the dialogue), and "x\"y\"" and "\"z" are kept because they
    // don't both start and end with a quote.
    EXPECT_EQ(dialogue.files, (Args{"a.ide", "\"", "", "x\"y\"", "\"z"}));
    // Only one pair is removed, so the inner quotes remain.
    EXPECT_EQ(os::withoutWindowsQuotes("\"\"x\"\""), "\"x\"");
    // Only the name's own quotes go: an OUT of two quotes is an empty name.
    EXPECT_EQ(parseCommandLine({"--start", "1", "--output", "\"\"", "a"}).mode, Mode::UsageError);
#else
    // Elsewhere names pass through unchanged, quotes included.
    EXPECT_EQ(batch.files, Args{"\"a b.ide\""});
    EXPECT_EQ(batch.output, "\"o u t.ide\"");
    EXPECT_EQ(batch.map, "\"m.csv\"");
    EXPECT_EQ(dialogue.files, (Args{"\"a.ide\"", "\"", "\"\"", "x\"y\"", "\"z"}));
    EXPECT_EQ(os::withoutWindowsQuotes("\"\"x\"\""), "\"\"x\"\"");
#endif
}

// Which option goes with which mode: the reference's table, cell for cell, as optionTable() under modeColumns(). A cell
// says "no" (the option makes the command line a usage error), "optional" (it may be given) or "needed" (the mode's
// command line is wrong without it); ", repeatable" adds that it may be given more than once.
std::vector<std::string> modeColumns()
{
    // The first column is the dialogue; the others are the four modes that take options of their
    // own.
    return {"dialogue", "`--start N` batch", "`--start free` batch", "`--ids`", "`--check`"};
}
// Each row is the option cell followed by one cell per entry of modeColumns(), so row[column + 1]
// is the cell for modeColumns()[column].
std::vector<std::vector<std::string>> optionTable()
{
    // --undo is "no" in every column because it is a mode of its own and combines with none of
    // these.
    return {
        {"`--avoid DIR`", "no", "optional, repeatable", "needed, repeatable", "no", "no"},
        {"`--min N`", "no", "no", "optional", "optional", "no"},
        {"`--max N`", "no", "optional", "optional", "optional", "optional"},
        {"`--reserve A-B`", "no", "optional, repeatable", "optional, repeatable", "optional, repeatable", "no"},
        {"`--output OUT`", "no", "optional", "optional", "no", "no"},
        {"`--map MAP.csv`", "no", "optional", "optional", "no", "no"},
        {"`--placement FILE`", "no", "optional, repeatable", "optional, repeatable", "no", "no"},
        {"`--keep-sections`", "optional", "optional", "optional", "no", "no"},
        {"`--dry-run`", "no", "optional", "optional", "no", "no"},
        {"`--in-place`", "no", "optional", "optional", "no", "no"},
        {"`--verbose`", "no", "optional", "optional", "no", "no"},
        {"`--undo FOLDER`", "no", "no", "no", "no", "no"},
        {"`--force`", "no", "optional", "optional", "no", "no"},
        {"`--csv`", "no", "no", "no", "optional", "optional"},
        {"`--against DIR`", "no", "no", "no", "no", "optional, repeatable"},
        {"`--html FILE`", "no", "no", "no", "optional", "optional"},
    };
}

// The arguments of an option of the table, with a value where it takes one.
Args optionArguments(const std::string& cell)
{
    // Drops the backticks around the cell, so "`--min N`" becomes "--min N".
    const std::string option = cell.substr(1, cell.size() - 2);
    const std::size_t space = option.find(' ');
    if (space == std::string::npos) {
        return {option};
    }
    const std::string value = option.substr(space + 1);
    // Replaces the placeholder with a valid value: N becomes "5", which stays between the default
    // minimum 1 and maximum 19999; A-B becomes "5-6"; DIR becomes "x"; any other placeholder gets
    // a "v" prefix, so OUT becomes "vOUT".
    return {option.substr(0, space), value == "N" ? "5" : value == "DIR" ? "x" : value == "A-B" ? "5-6" : "v" + value};
}

// The shortest command line of each mode, and the mode it parses to.
struct ModeCommandLine {
    // The arguments and the mode they must parse to.
    Args args;
    Mode mode;
};
// The entries are in the order of modeColumns(), so the test picks a mode's base command line by
// the column's index.
std::vector<ModeCommandLine> modeCommandLines()
{
    // Each entry is the least a mode needs; the free-start batch already holds its needed --avoid.
    return {
        {{"a.ide"}, Mode::Dialogue},
        {{"--start", "1", "a.ide"}, Mode::Batch},
        {{"--start", "free", "--avoid", "d", "a.ide"}, Mode::Batch},
        {{"--ids", "d"}, Mode::Ids},
        {{"--check", "d"}, Mode::Check},
    };
}

// The arguments without the option, and without its value where it takes one.
Args without(Args args, const Args& option)
{
    // Only the first occurrence is removed, together with the argument after it when the option
    // takes a value, whatever that argument is. Without a match the arguments are returned
    // unchanged.
    const auto found = std::find(args.begin(), args.end(), option.front());
    if (found != args.end()) {
        args.erase(found, found + static_cast<std::ptrdiff_t>(option.size()));
    }
    return args;
}

// Checks every cell of the table by parsing the mode's shortest command line with the option added
// once, added twice, or removed.
TEST(CommandLine, EachOptionGoesWithTheModesOfTheReferencesTable)
{
    const std::vector<std::string> columns = modeColumns();
    const std::vector<ModeCommandLine> modes = modeCommandLines();
    for (const std::vector<std::string>& row : optionTable()) {
        const Args option = optionArguments(row[0]);
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const std::string& cell = row[column + 1];
            SCOPED_TRACE(row[0] + " in the " + columns[column] + ": " + cell);
            const ModeCommandLine& base = modes[column];
            // A base that is already wrong would make every cell of its column meaningless, so the
            // column stops here.
            ASSERT_EQ(parseCommandLine(base.args).mode, base.mode);
            // The option goes first, ahead of the base, so it is read before the arguments that
            // set the mode.
            Args given = option;
            given.insert(given.end(), base.args.begin(), base.args.end());
            // The option twice, then the base, to check repetition.
            Args twice = option;
            twice.insert(twice.end(), given.begin(), given.end());
            const bool repeatable = cell.ends_with(", repeatable");
            if (cell == "no") {
                const CommandLine line = parseCommandLine(given);
                EXPECT_EQ(line.mode, Mode::UsageError);
                // The problem must name the option, e.g. "--avoid", not just any error.
                EXPECT_NE(line.problem.find(option[0]), std::string::npos) << line.problem;
            } else if (cell.starts_with("optional")) {
                const CommandLine line = parseCommandLine(given);
                EXPECT_EQ(line.mode, base.mode) << line.problem;
                // Given twice, the option must be accepted only if it is repeatable; otherwise the
                // duplicate makes a usage error.
                EXPECT_EQ(parseCommandLine(twice).mode, repeatable ? base.mode : Mode::UsageError);
            } else {
                ASSERT_TRUE(cell.starts_with("needed"));
                // Without the needed option the base is wrong: "--start free a.ide" without
                // --avoid is a usage error.
                EXPECT_EQ(parseCommandLine(without(base.args, option)).mode, Mode::UsageError);
                // With the option given a second time, "--avoid x --start free --avoid d a.ide"
                // must remain a batch, since --avoid is repeatable.
                EXPECT_EQ(parseCommandLine(given).mode, repeatable ? base.mode : Mode::UsageError);
            }
        }
    }
    // The flags land where the mode reads them.
    EXPECT_TRUE(parseCommandLine({"--dry-run", "--start", "1", "a.ide"}).dryRun);
    EXPECT_FALSE(parseCommandLine({"--start", "1", "a.ide"}).dryRun);
    EXPECT_TRUE(parseCommandLine({"--start=free", "--avoid=d", "--dry-run", "a.ide"}).dryRun);
    EXPECT_TRUE(parseCommandLine({"--in-place", "--start", "1", "a.ide"}).inPlace);
    EXPECT_TRUE(parseCommandLine({"--in-place", "--no-placements", "--start", "1", "a.ide"}).noPlacements);
    EXPECT_TRUE(parseCommandLine({"--force", "--start", "1", "a.ide"}).force);
    EXPECT_FALSE(parseCommandLine({"--start", "1", "a.ide"}).inPlace);
    // --against may come before --check; its folders are collected in the order given, from both
    // forms.
    const CommandLine check = parseCommandLine({"--against", "game", "--check", "mod", "--against=more", "--csv"});
    EXPECT_EQ(check.mode, Mode::Check);
    EXPECT_EQ(check.files, Args{"mod"});
    EXPECT_EQ(check.against, (Args{"game", "more"}));
    EXPECT_TRUE(check.csv);
    EXPECT_EQ(parseCommandLine({"--check", "--html", "page.html", "mod"}).html, "page.html");
    // Without --html the optional stays empty.
    EXPECT_FALSE(parseCommandLine({"--check", "mod"}).html);
    // --dry-run and --force are read on either side of --undo and both land in the Undo command
    // line.
    const CommandLine undo = parseCommandLine({"--dry-run", "--undo", "bk", "--force"});
    EXPECT_EQ(undo.mode, Mode::Undo);
    EXPECT_EQ(undo.undo, "bk");
    EXPECT_TRUE(undo.force && undo.dryRun);
}

// The reference's table is the one tested: each row of it, after its header, is a row of kOptionTable. Where the
// source is out of reach (a test run of another system's build), there is nothing to compare.
TEST(CommandLine, TheReferencesTableIsTheOneTested)
{
    // IDE_REFERENCE is the path of the reference document, set for the build.
    std::ifstream reference(IDE_REFERENCE);
    if (!reference) {
        // A missing reference skips the test instead of failing it, so only builds that can see
        // the source compare the tables.
        GTEST_SKIP() << "Skipped here: " << IDE_REFERENCE << " can't be read.";
    }
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(reference, line)) {
        // The table is found by its header line; its cells are checked against modeColumns().
        if (line.starts_with("| option | dialogue |")) {
            inTable = true;
            std::vector<std::string> header;
            // Splits "| a | b |" into cells. At 1 the next " |" is at 3, giving substr(2, 1) = "a"
            // and moving to 5; then " |" at 7 gives "b" and moves to 9, the end.
            for (std::size_t at = 1; at < line.size();) {
                const std::size_t end = line.find(" |", at);
                header.push_back(line.substr(at + 1, end - at - 1));
                at = end + 2;
            }
            // The header's first cell is "option", so only the cells after it are the mode
            // columns.
            EXPECT_EQ(std::vector<std::string>(header.begin() + 1, header.end()), modeColumns());
            // The line after the header is the separator row, which holds no option.
            std::getline(reference, line); // |---|---|...
            continue;
        }
        // The table ends at the first line that does not start with "| ", and nothing after it is
        // read.
        if (inTable && !line.starts_with("| ")) {
            break;
        }
        if (inTable) {
            std::vector<std::string> cells;
            for (std::size_t at = 1; at < line.size();) {
                const std::size_t end = line.find(" |", at);
                cells.push_back(line.substr(at + 1, end - at - 1));
                at = end + 2;
            }
            rows.push_back(cells);
        }
    }
    // The rows must equal optionTable() in order and cell for cell, so an edit to either table
    // alone fails here.
    EXPECT_EQ(rows, optionTable());
}

// Every line of `text` ends with "\n", is plain printable ASCII and is shorter than 80 columns.
void expectTerminalLines(const std::string& text)
{
    // An empty text has no last character to check, so it stops here.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Below 80 means at most 79 columns, which fits an 80-column terminal without wrapping.
        EXPECT_LT(line.size(), 80U) << line;
        for (const char ch : line) {
            // Only bytes from space to tilde pass, so tabs, carriage returns and non-ASCII bytes
            // all fail.
            EXPECT_TRUE(ch >= ' ' && ch <= '~') << "byte " << static_cast<int>(ch) << " in: " << line;
        }
    }
}

TEST(CommandLine, HelpTextTellsEveryFormFileAndStatusWithinATerminalWidth)
{
    // The help text is checked for its terminal shape, then for the parts it must mention.
    const std::string help = helpText();
    expectTerminalLines(help);
    // help2man takes the synopsis from the "Usage:" line and the options from the lines that start with "-".
    EXPECT_EQ(help.rfind("Usage: ide-kvoren [FILE...]\n", 0), 0U);
    // A part beginning with "\n  " must start a line with two spaces of indent, as the option "--"
    // and the exit statuses 0, 1 and 2 do.
    for (const char* part : {"--start N",
                             "--output OUT",
                             "--map MAP.csv",
                             "-h, --help",
                             "--version",
                             "\n  --  ",
                             "--start=N",
                             "file,index,old_id,new_id",
                             "--start free",
                             "--avoid DIR",
                             "--ids",
                             "--csv",
                             "--min N",
                             "--max N",
                             "--reserve A-B",
                             "kind,first,last,count,file,line",
                             "--check",
                             "--against DIR",
                             "kind,file,line,id,name,other,hint",
                             "--keep-sections",
                             "--placement FILE",
                             "--dry-run",
                             "\"Dry run:",
                             "--in-place",
                             "ide-kvoren-backup-YYYYMMDD-HHMMSS",
                             "ide-kvoren-manifest.txt",
                             "--undo FOLDER",
                             "--force",
                             "every .ide file below it",
                             "every .ipl file",
                             "every .map and .img file",
                             "placements updated",
                             "IDE_Kvoren.log",
                             "IDE_Process.txt",
                             "(mod).ide",
                             "-2147483648 to 2147483647",
                             "\n  0  ",
                             "\n  1  ",
                             "\n  2  "}) {
        // A missing part is printed with the failure.
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

TEST(CommandLine, UsageHintAndVersionText)
{
    // The hint follows a problem line on a usage error, so it must fit the terminal too.
    const std::string hint = usageHint();
    expectTerminalLines(hint);
    // The hint must point to the full help.
    EXPECT_NE(hint.find("ide-kvoren --help"), std::string::npos);
    // The whole text must be the name, three dot-separated numbers and exactly one line end.
    EXPECT_TRUE(std::regex_match(versionText(), std::regex("ide-kvoren [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << versionText();
}

} // namespace
