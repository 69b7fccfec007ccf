// The texts are kept byte for byte as users' earlier logs hold them; the change record, written per line,
// is laid out in change_record.h.
#include "run/tool_log.h"

#include <ctime>

#include "ide/integer_text.h"
#include "run/support_address.h"

namespace {

// The contact line is padded to one less than this width, so that its closing '=' lands in the
// last column.
constexpr std::size_t kBannerWidth = 122;

std::string repeated(char ch, std::size_t count) { return std::string(count, ch); }

} // namespace

std::string timestampNow()
{
    const std::time_t now = std::time(nullptr);
    // std::time gives -1 when the time can't be had; localtime is then not called, and a null from
    // localtime takes the same placeholder.
    const std::tm* local = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    char buffer[80];
    // strftime returns 0 when the text does not fit the 80-byte buffer, and the placeholder is
    // returned then too, never a partial buffer.
    if (local == nullptr || std::strftime(buffer, sizeof buffer, "%Y-%m-%d.%X", local) == 0) {
        return "(local time unavailable)";
    }
    return buffer;
}

void ToolLog::openedRecord(std::string_view name)
{
    file_.write("Sucessfully opened ");
    file_.writeLine(name);
}

void ToolLog::missingRecord(std::string_view name)
{
    file_.write(name);
    file_.writeLine(" file does not exist.Creating it.");
}

// This record and notCreatedRecord end with an empty line, unlike the opened and missing records,
// which set the next lines apart.
void ToolLog::createdRecord(std::string_view name)
{
    file_.write("-->Sucessfully created ");
    file_.writeLine(name);
    file_.endLine();
}

void ToolLog::notCreatedRecord(std::string_view name)
{
    file_.write("-->Unable to create ");
    file_.writeLine(name);
    file_.endLine();
}

void ToolLog::writeLogHeader(std::string_view timestamp)
{
    // Sized for a 19-character timestamp: 52 + 19 + 51 = 122, the banner width; a placeholder of
    // another length makes this line wider or narrower.
    file_.write(repeated('=', 52));
    file_.write(timestamp);
    file_.writeLine(repeated('=', 51));

    file_.writeLine(repeated('=', kBannerWidth));
    file_.writeLine("=" + repeated(' ', 37) + "IPL Kvoren Script Public Built v2.0 by Dorel-Vastik" +
                    repeated(' ', 32) + "=");
    // The address comes from the build, so its length is unknown here; the line is padded only
    // when shorter than 121 characters. If contact is 80 characters, 41 spaces make it 121 and the
    // '=' makes 122; a longer address widens the line rather than being cut.
    std::string contact = "=" + repeated(' ', 38) + "For support contact here ";
    contact += supportAddress;
    if (contact.size() < kBannerWidth - 1) {
        contact += repeated(' ', kBannerWidth - 1 - contact.size());
    }
    file_.writeLine(contact + "=");
    file_.writeLine(repeated('=', kBannerWidth));
    file_.endLine();
    file_.writeLine(repeated('-', 12) + "Halvorine" + repeated('-', 12));
}

void ToolLog::inputErrorRecord(std::string_view inputName)
{
    file_.write("***Error ");
    file_.write(inputName);
    file_.writeLine(" file does not exist***");
}

void ToolLog::writeChangeLogHeading(std::string_view inputName)
{
    // The empty line first sets each input's change records apart from the records above.
    file_.endLine();
    file_.write(repeated('-', 50));
    file_.write("Objects ID Change Logs(");
    file_.write(inputName);
    file_.write(")");
    file_.writeLine(repeated('-', 50));
}

void ToolLog::skippedLineRecord(std::string_view line)
{
    file_.write(kSkippedLineLabel);
    file_.writeLine(line);
    file_.endLine();
}

void ToolLog::effectReferenceRecord(std::int32_t oldId, std::int32_t newId)
{
    file_.write("2dfx reference ");
    file_.write(Decimal(oldId).text());
    file_.write(" --> ");
    file_.writeLine(Decimal(newId).text());
}

void ToolLog::placementsRecord(std::string_view line) { file_.writeLine(line); }

void ToolLog::putBackRecord(std::string_view line) { file_.writeLine(line); }

void ToolLog::warningRecord(std::string_view line) { file_.writeLine(line); }

void ToolLog::failureRecord(std::string_view message) { file_.writeLine(message); }

void ToolLog::totalsBlock(std::int32_t totalChanged)
{
    file_.endLine();
    file_.writeLine(repeated('-', 33));
    file_.write("Total Changed Object IDs          --> ");
    // The total is signed and written as is: -3 gives "--> -3".
    file_.writeLine(Decimal(totalChanged).text());
    file_.writeLine(repeated('-', 33));
    file_.endLine();
    file_.writeLine("----------Finishing Up----------");
    // This line names the processed file by a fixed text, whatever name the run gave it.
    file_.writeLine("Closed Processed.ide");
}

void ToolLog::closedIntermediateRecord() { file_.writeLine("Closed IDE_Process.txt"); }

void ToolLog::deleteResultRecord(bool deleted)
{
    // One line either way, so the log says whether removing the intermediate file worked.
    file_.writeLine(deleted ? "IDE_Process.txt file successfully deleted" : "Error deleting file IDE_Process.txt");
}

void ToolLog::closingLines()
{
    // Written while the log is still open, so the log's own closing is recorded before the stream
    // closes.
    file_.writeLine("Closed IDE_Kvoren.log");
    file_.writeLine(repeated('-', 33));
    file_.writeLine("log ended.");
}
