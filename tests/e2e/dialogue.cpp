// Builders of the expected console dialogue and tool log of an end-to-end scenario.
// The texts are written out here as a user sees them, independently of the tool's code.
#include "scenario.h"

#include "live_tool.h"

namespace {

std::string repeat(char ch, std::size_t count) { return std::string(count, ch); }

std::string decimal(std::int32_t value) { return std::to_string(value); }

// A line from a file as the console shows it: control bytes but tab, and byte 127, as \xNN.
std::string shownOnConsole(std::string_view line)
{
    // Bytes are cast to unsigned char, so bytes from 0x80 up compare as large values and pass
    // through unchanged. Only bytes below 0x20 other than tab, and byte 0x7f, are escaped.
    std::string shown;
    for (const char ch : line) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            constexpr std::string_view hex = "0123456789abcdef";
            shown += "\\x";
            // Two lowercase hex digits per escaped byte. For example, ESC (27) gives 27/16 = 1 →
            // '1' and 27%16 = 11 → 'b', so it is shown as \x1b.
            shown += hex[byte / 16];
            shown += hex[byte % 16];
        } else {
            shown += ch;
        }
    }
    return shown;
}

} // namespace

// out and err each append to their own stream text and also to console_. The order of the chained
// calls is therefore the interleaved order a user sees on the console. Both return *this so that
// steps can be chained.
Dialogue& Dialogue::out(std::string_view text)
{
    out_ += text;
    console_ += text;
    return *this;
}

Dialogue& Dialogue::err(std::string_view text)
{
    err_ += text;
    console_ += text;
    return *this;
}

// The banner goes to stderr only. Its closing border is '<', 118 '=' and '>', the same as the one
// in finished().
Dialogue& Dialogue::welcome()
{
    return err("<=======================================Welcome to IDE Kvoren Script Public Built v2.0"
               "=================================>\n"
               "                        This tool is created by Dorel-Vastik. | Special Thanks to Tebbo for his "
               "help.                   \n"
               "  This program only supports the objs section.other sections aren't supported.So just remove them "
               "or ur game will crash \n"
               "  Type and press \"exit\" any time to exit the program. | For support/bug reposrting sent here " +
               std::string(IDE_SUPPORT_ADDRESS) + " \n<" + repeat('=', 118) + ">\n\n\n");
}

Dialogue& Dialogue::askInput() { return out("Enter the IDE file name/location --> "); }

// The blank lines around the message go to stderr and the message itself to stdout. The console
// text interleaves them, while out_ holds only the message.
Dialogue& Dialogue::inputOpened(std::string_view name)
{
    return err("\n").out("Successfully opened " + std::string(name) + " file.\n").err("\n");
}

Dialogue& Dialogue::inputMissing(std::string_view name)
{
    return err("\n").out("Error " + std::string(name) + " file does not exist\n").err("\n");
}

Dialogue& Dialogue::askProcessed() { return out("Enter the processed file name --> "); }

Dialogue& Dialogue::askStartId() { return err("\n").out("Enter the start id no -->"); }

Dialogue& Dialogue::startIdRefused()
{
    return err("\nThe start id must be a whole number from -2147483648 to 2147483647. Please try again.\n");
}

// The console shows the line with its control bytes escaped, whereas logSkipped writes the same
// line raw.
Dialogue& Dialogue::skipped(std::string_view line)
{
    return err("Skipped line without a readable object ID --> " + shownOnConsole(line) + "\n");
}

// The summary alternates between the streams, so the console reads as blank line, heading, blank
// line, rule, total, rule. Stdout alone holds only the blank lines and the total.
Dialogue& Dialogue::summary(std::int32_t total)
{
    return out("\n")
        .err("Successfully sorted IDE lines\n")
        .out("\n")
        .err(repeat('-', 47) + "\n")
        .out("Total Changed Object IDs          --> " + decimal(total) + "\n")
        .err(repeat('-', 47) + "\n");
}

Dialogue& Dialogue::finished() { return err("\n<" + repeat('=', 118) + ">\n\n"); }

Dialogue& Dialogue::inputEnded()
{
    return err("\nNo more input to read: the file is not processed and the run ends here.\n");
}

std::string totalsLine(const Totals& counts)
{
    // A count of exactly 1 keeps the word singular; any other count, 0 included, adds "s". For
    // example, 0 gives "0 files" and 1 gives "1 file".
    const auto count = [](int n, const std::string& one) { return decimal(n) + " " + one + (n == 1 ? "" : "s"); };
    // The placement count is the sum of the four kinds. With text 1 and the others 0, this reads
    // "1 placement updated (1 text, 0 binary, 0 archive, 0 map)".
    return (counts.dryRun ? "Would do: " : "Done: ") + count(counts.files, "file") + " changed, " +
           count(counts.ids, "object ID") + " changed, " +
           count(counts.text + counts.binary + counts.archive + counts.map, "placement") + " updated (" +
           decimal(counts.text) + " text, " + decimal(counts.binary) + " binary, " + decimal(counts.archive) +
           " archive, " + decimal(counts.map) + " map), " + count(counts.warnedFiles, "file") +
           " left with a warning; " + count(counts.warnings, "warning") + " above.\n";
}

Dialogue& Dialogue::totals(const Totals& counts) { return out(totalsLine(counts)); }

Dialogue& Dialogue::undoTotals(int putBack, int alreadyBack, bool dryRun)
{
    // Only the put-back count chooses between file and files. The "already back" count is printed
    // bare.
    return out(std::string(dryRun ? "Would do: " : "Done: ") + decimal(putBack) + (putBack == 1 ? " file" : " files") +
               " put back, " + decimal(alreadyBack) + " already back.\n");
}

Dialogue& Dialogue::said(std::string_view line) { return err("\n" + std::string(line) + "\n"); }

// Goes through said, so the reason lands on stderr between newlines, with ". Please try again."
// appended.
Dialogue& Dialogue::refused(std::string_view reason) { return said(std::string(reason) + ". Please try again."); }

Dialogue& Dialogue::cycle(std::string_view input, std::int32_t total)
{
    return askInput().inputOpened(input).askProcessed().askStartId().summary(total).finished();
}

// Unlike cycle, this writes the input name and a newline to stdout right after the prompt, before
// the opened message.
Dialogue& Dialogue::givenCycle(std::string_view input, std::int32_t total)
{
    return askInput()
        .out(std::string(input) + "\n")
        .inputOpened(input)
        .askProcessed()
        .askStartId()
        .summary(total)
        .finished();
}

// Assigns rather than appends, so any text the scenario already held is replaced by this
// dialogue's three texts.
void Dialogue::into(Scenario& scenario) const
{
    scenario.out = out_;
    scenario.err = err_;
    scenario.console = console_;
}

std::string logOpened(std::string_view name) { return "Sucessfully opened " + std::string(name) + "\n"; }

std::string logCreated(std::string_view name)
{
    return std::string(name) + " file does not exist.Creating it.\n-->Sucessfully created " + std::string(name) +
           "\n\n";
}

std::string logCreatedItself() { return "-->Sucessfully created IDE_Kvoren.log\n\n"; }

std::string logHeader()
{
    std::string contact = "=" + repeat(' ', 38) + "For support contact here " + IDE_SUPPORT_ADDRESS;
    // Pads the contact line to 121 characters and closes it with '=', making it 122 wide like the
    // '=' borders around it.
    contact += repeat(' ', 121 - contact.size()) + "=";
    // The time placeholder sits between 52 and 51 '=' characters.
    return repeat('=', 52) + std::string(live::kTimePlaceholder) + repeat('=', 51) + "\n" + repeat('=', 122) + "\n" +
           "=" + repeat(' ', 37) + "IPL Kvoren Script Public Built v2.0 by Dorel-Vastik" + repeat(' ', 32) + "=\n" +
           contact + "\n" + repeat('=', 122) + "\n\n------------Halvorine------------\n";
}

std::string logHeading(std::string_view input)
{
    return "\n" + repeat('-', 50) + "Objects ID Change Logs(" + std::string(input) + ")" + repeat('-', 50) + "\n";
}

std::string logChange(std::int32_t found, std::string_view rest, std::int32_t newId)
{
    // The full lines are rebuilt as ID plus rest. For example, found 1200 with rest ", crate,
    // props, 1, 100" and new ID 4 give the modified line "4, crate, props, 1, 100".
    return "\n__________________IDE__________________\n"
           "Found Obj ID            --> " +
           decimal(found) + "\nFound Extention         --> " + std::string(rest) + "\nFull Line (UnModified)  --> " +
           decimal(found) + std::string(rest) + "\nNew Obj ID for Obj      --> " + decimal(newId) +
           "\nFull Line (Modified)    --> " + decimal(newId) + std::string(rest) + "\n" + repeat('_', 39) + "\n\n";
}

std::string logSkipped(std::string_view line)
{
    return "Skipped line without a readable object ID --> " + std::string(line) + "\n\n";
}

std::string logEnding(std::int32_t total, bool deleted)
{
    // deleted chooses between the success and error lines for deleting IDE_Process.txt. The text
    // always ends with logClosing().
    return "\n" + repeat('-', 33) + "\nTotal Changed Object IDs          --> " + decimal(total) + "\n" +
           repeat('-', 33) + "\n\n----------Finishing Up----------\nClosed Processed.ide\nClosed IDE_Process.txt\n" +
           (deleted ? "IDE_Process.txt file successfully deleted\n" : "Error deleting file IDE_Process.txt\n") +
           logClosing();
}

std::string logFileEnding(std::int32_t total)
{
    const std::string ending = logEnding(total);
    // Drops the trailing logClosing() text, which logEnding always ends with. This lets callers
    // append further log lines before adding logClosing() themselves.
    return ending.substr(0, ending.size() - logClosing().size());
}

std::string logClosing() { return "Closed IDE_Kvoren.log\n" + repeat('-', 33) + "\nlog ended.\n"; }
