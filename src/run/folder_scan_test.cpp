// Tests of which lines a batch renumbers, the rule that decides which IDs of its own inputs a batch gives up and
// how many IDs it hands out: it must agree with the filtering and renumbering passes.
#include "run/folder_scan.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderScan, BatchRenumbersObjectLinesWithAReadableLeadingId)
{
    const struct {
        std::string_view line;
        bool renumbered;
    } cases[] = {
        {"1200, barrel", true},
        {"-7, x", true},
        {"\t+0012, b", true},
        {"5", true},
        {"", false},
        {"#1200, note", false},
        {" 1200, x", false},
        {"objs", false},
        {"%foo", false},
        {"-", false},
        {"\t# tab", false},
        {"2147483648, x", false},
        {"-2147483648, low", true},
        {"\t\r", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batchRenumbers(c.line), c.renumbered) << "'" << c.line << "'";
    }
}

// The same file counts differently in the two modes: by default every object line is pulled into objs, the
// "2dfx" keyword line excepted; keeping sections, only objs, tobj and anim lines get new IDs.
TEST(FolderScan, TheTwoModesRenumberTheLinesTheirPassesDo)
{
    const struct {
        std::string_view line;
        bool byDefault;
        bool keepingSections;
    } lines[] = {
        {"objs", false, false},
        {"1200, crane, cr, 1, 150", true, true},
        {"end", false, false},
        {"2dfx", false, false},
        {"1200, 0.0, 1.5, 2.0", true, false},
        {"end", false, false},
        {"tobj", false, false},
        {"1250, lamp, l, 80, 0, 20, 6", true, true},
        {"%odd", false, false},
        {"end", false, false},
        {"cars", false, false},
        {"400, car, 1", true, false},
        {"end", false, false},
        {"7, outside", true, false},
    };
    SectionTracker sections;
    for (const auto& l : lines) {
        const LineSection section = sections.next(l.line);
        EXPECT_EQ(batchRenumbers(l.line), l.byDefault) << "'" << l.line << "'";
        EXPECT_EQ(batchRenumbersKeepingSections(l.line, section), l.keepingSections) << "'" << l.line << "'";
    }
}

} // namespace
