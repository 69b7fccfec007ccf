// The texts ide-kvoren prints for --help, --version and after a usage error. The options' part of the help comes
// from the option table; the help is also the source of the man page (help2man reads --help), so it keeps its layout.
#include "run/command_line.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "run/option_table.h"
#include "run/support_address.h"

#ifndef IDE_VERSION
#error "IDE_VERSION must be defined by the build"
#endif

namespace {

// The forms of the command line, as the help's synopsis shows them; the usage hint shows a few of them.
struct UsageForm {
    // The arguments printed after the program's name on one usage line.
    std::string_view arguments;
    // Whether the short hint after a usage error shows this form; the full help shows every form.
    bool inHint;
};
// Printed in this order: the first form printed gets the "Usage:" prefix and each later one the
// "or:" prefix.
constexpr UsageForm kUsageForms[] = {
    {"[FILE...]", true},
    {"FOLDER", false},
    {"--start N [--output OUT] [--map MAP.csv] FILE...", true},
    {"--start free --avoid DIR... [--min N] [OPTION...] FILE...", true},
    {"--keep-sections --start N [--placement FILE]... FILE...", false},
    {"--dry-run --start N|free [OPTION...] FILE...", false},
    {"--in-place --start N|free [OPTION...] FILE...", false},
    {"--ids [--csv] [--min N] DIR...", true},
    {"--check [--csv] [--max N] [--against DIR]... DIR...", false},
    {"--undo FOLDER [--force] [--dry-run]", false},
};

// With hint set, only forms marked inHint are kept; otherwise all are. An empty text marks the
// first line. Both prefixes, "Usage: " and "  or:  ", are seven characters wide, so the forms
// start in one column.
std::string usageLines(bool hint)
{
    std::string text;
    for (const UsageForm& form : kUsageForms) {
        if (form.inHint || !hint) {
            text += text.empty() ? "Usage: ide-kvoren " : "  or:  ide-kvoren ";
            text += form.arguments;
            text += '\n';
        }
    }
    return text;
}

// Lines are broken by hand, and the text ends in a blank line, which sets the Options heading
// apart from it.
constexpr std::string_view kDescription =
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
    "One FOLDER alone (a folder dropped on the program) is moved in place: the tool\n"
    "says what it holds, asks for the game's folder to keep clear of and the first\n"
    "new ID, shows the dry run of --in-place and asks \"Go ahead? [y/N]\"; nothing\n"
    "is written before y. A backup folder of the tool given alone is put back, as\n"
    "--undo puts it back, after one question.\n"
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
    "\n";

// The options' part: each label from column 2, its text from column 19, on the label's line where it fits.
std::string optionLines()
{
    constexpr std::size_t kTextColumn = 19;
    const std::string indent(kTextColumn, ' ');
    std::string text = "Options:\n";
    for (const OptionRow& row : optionRows()) {
        for (const HelpEntry& entry : row.help) {
            // An entry without a label prints nothing here, not even its text.
            if (entry.label.empty()) {
                continue;
            }
            std::string line = "  " + std::string(entry.label);
            // A label shares its line with its text only when at least two spaces are left. "
            // --csv" is 7 characters and gets 12 spaces to reach 19. A 16-character label makes an
            // 18-character line, and 18 + 2 > 19, so its text starts on the next line after 19
            // spaces.
            line += line.size() + 2 <= kTextColumn ? std::string(kTextColumn - line.size(), ' ') : "\n" + indent;
            text += line;
            std::string_view rest = entry.text;
            // Each newline in an entry's text is kept, and the next line is indented to the text
            // column, so every line of the text starts in the same column. The part after the last
            // newline is ended by the newline below.
            for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
                text += rest.substr(0, end + 1);
                text += indent;
                // Dropping everything up to and including the newline just copied lets the next
                // find look for the following one.
                rest.remove_prefix(end + 1);
            }
            text += rest;
            text += '\n';
        }
    }
    return text;
}

// The text stops at "Report bugs to "; helpText completes it with the support address and a
// period.
constexpr std::string_view kAfterTheOptions =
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
    "     no finding; with --undo: every file is back; a FOLDER alone: the move or\n"
    "     the undo is done, or nothing would change; --help and --version\n"
    "  1  a file failed (the message names it; later files are not processed);\n"
    "     with --start free: a file below DIR could not be read, or no free block\n"
    "     is large enough (nothing is written); with --ids: a clash or a file that\n"
    "     could not be read; with --check: a finding or a file that could not be\n"
    "     read; with --undo: it refused or failed; another run uses the folder;\n"
    "     the dialogue always ends with status 1, a FOLDER alone with any other end\n"
    "  2  the command line is wrong, or a batch refuses a file before writing (one\n"
    "     it can't update, or found through a folder): nothing is written\n"
    "\n"
    "Report bugs to ";

} // namespace

// The parts in order: every usage form, the description, the options, the text after them, and the
// support address.
std::string helpText()
{
    return usageLines(false) + std::string(kDescription) + optionLines() + std::string(kAfterTheOptions) +
           std::string(supportAddress) + ".\n";
}

// Only the forms marked for the hint, then a pointer to --help.
std::string usageHint() { return usageLines(true) + "Try 'ide-kvoren --help' for more information.\n"; }

// IDE_VERSION is joined to the literals at compile time, so the build must give it as a string
// literal; the #error above stops a build that lacks it.
std::string versionText() { return "ide-kvoren " IDE_VERSION "\n"; }
