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

} // namespace
