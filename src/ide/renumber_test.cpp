// Tests of the renumbering pass in the core: one line's change, the pass over the intermediate lines, what it
// reports, and the processed file around the renumbered lines.
#include "ide/renumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/processed_file.h"

namespace {

// Keeps what the pass reports.
struct Reports final : RenumberReport {
    // Keeps each change as the old ID, " -> ", then the new ID's text and the rest of the line,
    // which is the renumbered line as the pass wrote it.
    void renumbered(const ObjectChange& change) override
    {
        changes.push_back(std::to_string(change.foundId) + " -> " + std::string(change.nextText) +
                          std::string(change.restOfLine));
    }
    void skipped(std::string_view line) override { skippedLines.emplace_back(line); }
    std::vector<std::string> changes;
    std::vector<std::string> skippedLines;
};

// What one pass over an intermediate text leaves: the processed text, the reports, the ID the next
// object line would get and the count of renumbered lines.
struct PassResult {
    std::string processed;
    Reports reports;
    std::int32_t nextId;
    std::uint32_t renumbered;
};

// Runs the pass with SameIds::Rewritten; nextId goes in as startId and comes out one past the last
// ID handed out, e.g. 500 with three object lines gives 503.
PassResult renumbered(const std::string& intermediate, std::int32_t startId)
{
    MemoryLines reader(intermediate);
    MemoryLines processed;
    PassResult r{};
    r.nextId = startId;
    r.renumbered = renumberObjects(reader, processed, r.reports, r.nextId);
    r.processed = processed.written();
    return r;
}

struct UnchangedCase {
    const char* line;
    LineOutcome outcome;
};

// A blank line or one without an ID leaves the change as the line before left it: the pass reports the
// line itself, and the next renumbered line still gets the next ID.
TEST(Renumber, LineWithoutIdLeavesTheChangeAsItWas)
{
    // "2147483648" is one past the largest 32-bit ID, so it reads as NoId rather than wrapping.
    const UnchangedCase cases[] = {
        {"", LineOutcome::Blank},    {" \t ", LineOutcome::Blank},       {"\r", LineOutcome::Blank},
        {"%foo", LineOutcome::NoId}, {"-", LineOutcome::NoId},           {"- 5", LineOutcome::NoId},
        {"+-5", LineOutcome::NoId},  {"\t# comment", LineOutcome::NoId}, {"2147483648, big", LineOutcome::NoId},
    };
    const std::string_view earlierRest = ", earlier";
    const DecimalCounter nextId(500);
    for (const UnchangedCase& c : cases) {
        // The change is filled with values no case could produce, so any write to it would show.
        ObjectChange change{77, earlierRest, 499, "499"};
        ASSERT_EQ(renumberLine(c.line, nextId, change), c.outcome) << c.line;
        EXPECT_EQ(change.foundId, 77) << c.line;
        // The data() pointers are compared as well as the text, so a view reassigned to equal text
        // still fails.
        EXPECT_EQ(change.restOfLine.data(), earlierRest.data()) << c.line;
        EXPECT_EQ(change.restOfLine, earlierRest) << c.line;
        EXPECT_EQ(change.nextId, 499) << c.line;
        EXPECT_EQ(change.nextText, "499") << c.line;
    }
}

TEST(Renumber, GivesConsecutiveIdsInLineOrder)
{
    // Blank and white-space lines take no ID, so the three object lines get 500, 501 and 502 with
    // nothing skipped.
    const PassResult r = renumbered("1200, barrel, props, 1, 100\n\n  \n1200, crate, props, 1, 100\n9, x\n", 500);
    EXPECT_EQ(r.processed, "500, barrel, props, 1, 100\n501, crate, props, 1, 100\n502, x\n");
    EXPECT_EQ(r.nextId, 503);
    EXPECT_EQ(r.renumbered, 3U);
    EXPECT_EQ(r.reports.changes, (std::vector<std::string>{"1200 -> 500, barrel, props, 1, 100",
                                                           "1200 -> 501, crate, props, 1, 100", "9 -> 502, x"}));
    EXPECT_TRUE(r.reports.skippedLines.empty()) << "blank lines are passed over silently";
}

TEST(Renumber, IdsWrapAsA32BitCounter)
{
    // The counter wraps as a 32-bit integer: 2147483647 is followed by -2147483648, and starting
    // at -2 passes through 0.
    EXPECT_EQ(renumbered("1, a\n2, b\n3, c\n", 2147483646).processed, "2147483646, a\n2147483647, b\n-2147483648, c\n");
    EXPECT_EQ(renumbered("1, a\n2, b\n3, c\n", -2).processed, "-2, a\n-1, b\n0, c\n");
}

TEST(Renumber, ReportsLinesWithoutIdAndGoesOn)
{
    // Lines without an ID are reported and left out of the processed text, and the next object
    // line still gets 11.
    const PassResult r = renumbered("1, a\n%foo\n-\n2, b\n", 10);
    EXPECT_EQ(r.processed, "10, a\n11, b\n");
    EXPECT_EQ(r.reports.skippedLines, (std::vector<std::string>{"%foo", "-"}));
}

TEST(Renumber, ProcessedFileHasHeaderAndEnd)
{
    MemoryLines processed;
    // The header writes its comment lines with the input path, then "objs"; the end writes "end".
    writeProcessedHeader(processed, "C:\\maps\\props.ide");
    writeProcessedEnd(processed);
    EXPECT_EQ(processed.written(), "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n"
                                   "#Original File location --> C:\\maps\\props.ide\n"
                                   "objs\n"
                                   "end\n");
}

} // namespace
