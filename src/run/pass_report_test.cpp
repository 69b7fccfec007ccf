// Tests of the renumbering pass as the tool runs it, with the report that makes its records: the texts before
// and after renumbering, change records, skipped lines on the console and in the log, lines beyond the buffer.
#include "run/pass_report.h"

#include "run/line_reader.h"

#include <gtest/gtest.h>

namespace {

// What one pass leaves behind: the rewritten text, the whole log, what went to standard error, the
// counter after the last line and the count renumberObjects returned.
struct PassResult {
    std::string processed;
    std::string log;
    std::string console;
    std::int32_t nextId;
    std::uint32_t renumbered;
};

// Runs the whole pass over `intermediate`, numbering from `startId`; the map writer is never
// opened, so the report writes no map rows, and the input name is fixed as "in.ide".
PassResult renumbered(const std::string& intermediate, std::int32_t startId)
{
    LineReader reader;
    LineWriter processed;
    LineWriter log;
    LineWriter map;
    reader.setLineEnds(LineEnds::ThisPlatform); // as the tool reads its intermediate file back
    reader.openInMemory(intermediate);
    processed.openInMemory();
    log.openInMemory();
    std::int32_t nextId = startId;
    PassReport report(log, map, "in.ide");
    // Capture starts before the pass because skipped lines reach the console through the report
    // while the pass runs.
    testing::internal::CaptureStderr();
    const std::uint32_t count = renumberObjects(reader, processed, report, nextId);
    const std::string console = testing::internal::GetCapturedStderr();
    // Both writers are flushed before their memory is read, since memory streams hold bytes in a
    // buffer until then.
    processed.flush();
    log.flush();
    return {processed.memory(), log.memory(), console, nextId, count};
}

struct LineCase {
    const char* line;
    LineOutcome outcome;
    std::int32_t foundId;
    const char* rest;
    const char* before;
    const char* after; // with nextId 500
};

TEST(RenumberPass, RebuildsOneLineFromItsParsedId)
{
    // Each case traces the parse: "12.5, x" stops at the dot, giving 12 and rest ".5, x", then
    // "500.5, x"; "0x10, x" gives 0 and rest "x10, x"; the lowest int32 is written -2147483647 - 1
    // because 2147483648 alone is not an int literal.
    const LineCase cases[] = {
        {"1234, model, txd, 1, 100", LineOutcome::Renumbered, 1234, ", model, txd, 1, 100", "1234, model, txd, 1, 100",
         "500, model, txd, 1, 100"},
        {"1234", LineOutcome::Renumbered, 1234, "", "1234", "500"},
        {"12.5, x", LineOutcome::Renumbered, 12, ".5, x", "12.5, x", "500.5, x"},
        {"0x10, x", LineOutcome::Renumbered, 0, "x10, x", "0x10, x", "500x10, x"},
        {"1234abc", LineOutcome::Renumbered, 1234, "abc", "1234abc", "500abc"},
        {"\t007, a", LineOutcome::Renumbered, 7, ", a", "7, a", "500, a"},
        {"+0012, b", LineOutcome::Renumbered, 12, ", b", "12, b", "500, b"},
        {"+12, b", LineOutcome::Renumbered, 12, ", b", "12, b", "500, b"},
        {"-5, x\r", LineOutcome::Renumbered, -5, ", x\r", "-5, x\r", "500, x\r"},
        // The text before renumbering shows the ID as read, whatever zeros or sign the line gave it.
        {"0, a", LineOutcome::Renumbered, 0, ", a", "0, a", "500, a"},
        {"0", LineOutcome::Renumbered, 0, "", "0", "500"},
        {"00, a", LineOutcome::Renumbered, 0, ", a", "0, a", "500, a"},
        {"-0, a", LineOutcome::Renumbered, 0, ", a", "0, a", "500, a"},
        {"-007, a", LineOutcome::Renumbered, -7, ", a", "-7, a", "500, a"},
        {"-2147483648", LineOutcome::Renumbered, -2147483647 - 1, "", "-2147483648", "500"},
    };
    // Made once, outside the loop, so the text each change views stays alive while that change is
    // checked.
    const DecimalCounter nextId(500); // the change's text views it
    for (const LineCase& c : cases) {
        ObjectChange change{};
        // ASSERT ends the test on a wrong outcome, since the other fields of the change would then
        // mean nothing.
        ASSERT_EQ(renumberLine(c.line, nextId, change), c.outcome) << c.line;
        EXPECT_EQ(change.foundId, c.foundId) << c.line;
        EXPECT_EQ(change.restOfLine, c.rest) << c.line;
        EXPECT_EQ(change.nextId, 500) << c.line;
        EXPECT_EQ(change.nextText, "500") << c.line;
        // The texts before and after renumbering, as the pass writes them.
        const PassResult r = renumbered(std::string(c.line) + "\n", 500);
        EXPECT_EQ(r.processed, std::string(c.after) + "\n") << c.line;
        // The search includes the line end before the label, so it matches only a record line that
        // starts with it.
        EXPECT_NE(r.log.find("\nFull Line (UnModified)  --> " + std::string(c.before) + "\n"), std::string::npos)
            << r.log;
        EXPECT_NE(r.log.find("\nFull Line (Modified)    --> " + std::string(c.after) + "\n"), std::string::npos)
            << r.log;
    }
}

TEST(RenumberPass, SkipsAndReportsLinesWithoutIdAndGoesOn)
{
    // Traced from 10: "1, a" becomes 10 and "2, b" becomes 11; "%foo", "-", "- 5" and "\tobjs"
    // have no digits where the ID should be, and 99999999999 is too large for an int32, so all
    // five are skipped.
    const PassResult r = renumbered("1, a\n%foo\n-\n- 5\n\tobjs\n99999999999, big\n2, b\n", 10);
    EXPECT_EQ(r.processed, "10, a\n11, b\n");
    EXPECT_EQ(r.renumbered, 2U) << "only renumbered lines count";
    EXPECT_EQ(r.console, "Skipped line without a readable object ID --> %foo\n"
                         "Skipped line without a readable object ID --> -\n"
                         "Skipped line without a readable object ID --> - 5\n"
                         "Skipped line without a readable object ID --> \tobjs\n"
                         "Skipped line without a readable object ID --> 99999999999, big\n");
    // In the log a skipped line's record is followed by an empty line.
    EXPECT_NE(r.log.find("\nSkipped line without a readable object ID --> %foo\n\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("--> 99999999999, big\n"), std::string::npos) << r.log;
}

TEST(RenumberPass, WritesOneChangeRecordPerLine)
{
    const PassResult r = renumbered("1234, model, txd, 1, 100\n77\n", 500);
    // Exact layout of two consecutive records; the second ID follows the first (500, then 501),
    // and "77" has an empty rest.
    EXPECT_EQ(r.log, "\n"
                     "__________________IDE__________________\n"
                     "Found Obj ID            --> 1234\n"
                     "Found Extention         --> , model, txd, 1, 100\n"
                     "Full Line (UnModified)  --> 1234, model, txd, 1, 100\n"
                     "New Obj ID for Obj      --> 500\n"
                     "Full Line (Modified)    --> 500, model, txd, 1, 100\n"
                     "_______________________________________\n"
                     "\n"
                     "\n"
                     "__________________IDE__________________\n"
                     "Found Obj ID            --> 77\n"
                     "Found Extention         --> \n"
                     "Full Line (UnModified)  --> 77\n"
                     "New Obj ID for Obj      --> 501\n"
                     "Full Line (Modified)    --> 501\n"
                     "_______________________________________\n"
                     "\n");
}

// Memory streams write through a buffer of a few kilobytes, file streams through one of 256 KiB: this line
// and its record are larger than either, so they go around the buffer, between records that go through it.
TEST(RenumberPass, LinesLargerThanTheWriteBufferComeOutTheSame)
{
    // 300,000 bytes exceed 256 KiB (262,144 bytes), so this line is larger than either buffer.
    const std::string rest = ", " + std::string(300'000, 'x');
    const PassResult r = renumbered("1, a\n-1" + rest + "\n2, b\n", 7);
    EXPECT_EQ(r.processed, "7, a\n8" + rest + "\n9, b\n");
    const auto record = [](const std::string& found, const std::string& restOfLine, const std::string& next) {
        return "\n__________________IDE__________________\nFound Obj ID            --> " + found +
               "\nFound Extention         --> " + restOfLine + "\nFull Line (UnModified)  --> " + found + restOfLine +
               "\nNew Obj ID for Obj      --> " + next + "\nFull Line (Modified)    --> " + next + restOfLine +
               "\n_______________________________________\n\n";
    };
    // Comparing the whole log proves that the large record lands between the two small ones, in
    // order and unchanged.
    EXPECT_EQ(r.log, record("1", ", a", "7") + record("-1", rest, "8") + record("2", ", b", "9"));
}

} // namespace
