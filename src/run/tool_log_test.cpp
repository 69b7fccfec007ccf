// Tests of the tool log's records: exact texts, the banner's widths, and writes while the log is closed.
#include "run/tool_log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// getline drops the empty piece after the last newline, so a text ending in '\n' gives as many
// lines as it has newlines: the header's 7, not 8.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ToolLog, HeaderHasTimestampLineAndBannerOfFixedWidth)
{
    LineWriter file;
    file.openInMemory();
    // The log is written into memory so its exact bytes can be compared without a file.
    ToolLog(file).writeLogHeader("2016-03-05.14:07:09");
    const std::vector<std::string> lines = linesOf(file.memory());
    // The timestamp line, the banner from '=' rule to '=' rule (four lines), the empty line from
    // endLine, and the dashed line.
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_EQ(lines[0], std::string(52, '=') + "2016-03-05.14:07:09" + std::string(51, '='));
    EXPECT_EQ(lines[1], std::string(122, '='));
    EXPECT_EQ(lines[2], "=" + std::string(37, ' ') + "IPL Kvoren Script Public Built v2.0 by Dorel-Vastik" +
                            std::string(32, ' ') + "=");
    // Only the first 64 characters are fixed: 1 '=', 38 spaces and the 25 characters of the
    // contact text; the address after them is set by the build, so only the width and the closing
    // '=' are checked.
    EXPECT_EQ(lines[3].substr(0, 64), "=" + std::string(38, ' ') + "For support contact here ");
    // Holds for an address of up to 122 - 1 - 64 = 57 characters; a longer one makes the line
    // wider.
    EXPECT_EQ(lines[3].size(), 122U);
    EXPECT_EQ(lines[3].back(), '=');
    EXPECT_EQ(lines[4], std::string(122, '='));
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "------------Halvorine------------");
}

// Today's local date as year-month-day, put together from the calendar fields.
std::string localDate()
{
    const std::time_t now = std::time(nullptr);
    // localtime returns a pointer to shared static storage, so its fields are read at once.
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) {
        return "(no local date)";
    }
    std::ostringstream text;
    // tm_year counts from 1900 and tm_mon from 0, hence the shifts; setw holds for the next field
    // only and is repeated, while setfill stays.
    text << std::setfill('0') << std::setw(4) << local->tm_year + 1900 << '-' << std::setw(2) << local->tm_mon + 1
         << '-' << std::setw(2) << local->tm_mday;
    return text.str();
}

TEST(ToolLog, TimestampReadsYearMonthDayDotTime)
{
    // The date is taken before and after, so that a run across midnight sees one of the two.
    const std::string before = localDate();
    const std::string stamp = timestampNow();
    const std::string after = localDate();
    // Only the shape can be checked, as the clock is not fixed; the placeholder fails this match.
    ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d\.\d\d:\d\d:\d\d)"))) << stamp;
    // The first ten characters are the date, the part before the dot.
    const std::string date = stamp.substr(0, 10);
    EXPECT_TRUE(date == before || date == after) << stamp << " is not of " << before << " or " << after;
}

TEST(ToolLog, OpeningAndEndingRecords)
{
    LineWriter file;
    file.openInMemory();
    ToolLog log(file);
    log.openedRecord("a.ide");
    log.missingRecord("b.ide");
    log.createdRecord("b.ide");
    log.notCreatedRecord("c.ide");
    // An empty name still writes the text around it, leaving two spaces together.
    log.inputErrorRecord("");
    log.writeChangeLogHeading("maps.ide");
    // A negative total shows the signed count is written with its sign.
    log.totalsBlock(-3);
    log.closedIntermediateRecord();
    log.deleteResultRecord(true);
    log.deleteResultRecord(false);
    log.closingLines();
    const std::string dashes50(50, '-');
    const std::string dashes33(33, '-');
    // The created and not-created records end with an empty line, the inputErrorRecord line does
    // not, and the change-log heading starts with one, which gives the empty line after the error
    // record.
    EXPECT_EQ(file.memory(), "Sucessfully opened a.ide\n"
                             "b.ide file does not exist.Creating it.\n"
                             "-->Sucessfully created b.ide\n"
                             "\n"
                             "-->Unable to create c.ide\n"
                             "\n"
                             "***Error  file does not exist***\n"
                             "\n" +
                                 dashes50 + "Objects ID Change Logs(maps.ide)" + dashes50 + "\n" + "\n" + dashes33 +
                                 "\n" + "Total Changed Object IDs          --> -3\n" + dashes33 +
                                 "\n"
                                 "\n"
                                 "----------Finishing Up----------\n"
                                 "Closed Processed.ide\n"
                                 "Closed IDE_Process.txt\n"
                                 "IDE_Process.txt file successfully deleted\n"
                                 "Error deleting file IDE_Process.txt\n"
                                 "Closed IDE_Kvoren.log\n" +
                                 dashes33 + "\n" + "log ended.\n");
}

TEST(ToolLog, WritesNothingWhileTheLogIsClosed)
{
    LineWriter file;
    file.openInMemory();
    // Opened then closed, the buffer is empty, and every record written afterwards must add
    // nothing to it.
    file.close();
    ToolLog log(file);
    log.openedRecord("a.ide");
    // A change record too goes through the same closed stream, its fields here only placeholders.
    log.writeChangeRecord({1, "", 2, "2"});
    EXPECT_EQ(file.memory(), "");
}

} // namespace
