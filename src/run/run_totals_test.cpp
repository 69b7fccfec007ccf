// Tests of the totals lines: every count with the word its number takes, the placements by kind, the warnings'
// files counted once each.
#include "run/run_totals.h"

#include <gtest/gtest.h>

namespace {

// Sets every field directly, so a case can pair counts that placementsUpdated would never produce
// together, such as a warned-file set smaller than the warning count.
RunTotals totalsOf(std::uint64_t files, std::uint64_t ids, std::array<std::uint64_t, 4> placements,
                   std::uint64_t warnings, std::set<std::string> warnedFiles)
{
    RunTotals totals;
    totals.filesChanged = files;
    totals.idsChanged = ids;
    totals.placements = placements;
    // The number of warned files, not the warning count, gives "files left with a warning": two
    // warnings about one file count that file once.
    totals.warnings = {warnings, std::move(warnedFiles)};
    return totals;
}

TEST(RunTotals, TheTotalsLineCountsEachThingWithItsWord)
{
    // The four cases cover all zeros (the word for more, even for 0), all ones (the word for one),
    // a dry run whose placements sum to 1+2+3+4 = 10, and the largest uint64_t count, which must
    // print in full.
    const struct {
        RunTotals totals;
        bool dryRun;
        const char* line;
    } cases[] = {
        {totalsOf(0, 0, {0, 0, 0, 0}, 0, {}), false,
         "Done: 0 files changed, 0 object IDs changed, 0 placements updated (0 text, 0 binary, 0 archive, 0 map), 0 "
         "files left with a warning; 0 warnings above."},
        {totalsOf(1, 1, {1, 0, 0, 0}, 1, {"a.ide"}), false,
         "Done: 1 file changed, 1 object ID changed, 1 placement updated (1 text, 0 binary, 0 archive, 0 map), 1 file "
         "left with a warning; 1 warning above."},
        {totalsOf(4, 2, {1, 2, 3, 4}, 3, {"a.ide", "b.ipl"}), true,
         "Would do: 4 files changed, 2 object IDs changed, 10 placements updated (1 text, 2 binary, 3 archive, 4 "
         "map), 2 files left with a warning; 3 warnings above."},
        {totalsOf(2, 18446744073709551615U, {0, 0, 0, 1}, 0, {}), false,
         "Done: 2 files changed, 18446744073709551615 object IDs changed, 1 placement updated (0 text, 0 binary, 0 "
         "archive, 1 map), 0 files left with a warning; 0 warnings above."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(totalsLine(c.totals, c.dryRun), c.line);
    }
}

TEST(RunTotals, APlacementFileCountsAsChangedOnlyWhenOneOfItsPlacementsIs)
{
    RunTotals totals;
    // A count of zero adds nothing to its kind and leaves its file uncounted; the next two calls
    // each count a file, so filesChanged ends at 2 and Archive's slot, index 2, holds 3.
    totals.placementsUpdated(PlacementKind::Archive, 0);
    totals.placementsUpdated(PlacementKind::Archive, 3);
    totals.placementsUpdated(PlacementKind::Map, 1);
    EXPECT_EQ(totals.filesChanged, 2U);
    EXPECT_EQ(totals.placements, (std::array<std::uint64_t, 4>{0, 0, 3, 1}));
}

TEST(RunTotals, WarningsAreCountedOncePerLineAndTheirFilesOnce)
{
    WarningTally tally;
    // The capture takes what sayWarning writes through errLine, so the escaping shows: the escape
    // byte of the second line comes out as the four characters \x1b.
    testing::internal::CaptureStderr();
    sayWarning(&tally, "a.ipl", "a.ipl:3: why");
    sayWarning(&tally, "a.ipl", "a.ipl:4: why\x1b");
    sayWarning(&tally, "b.img", "b.img: e.ipl: inst record 1: why");
    // A null tally, as in the dialogue, still prints the line but counts nothing, so the count
    // stays 3 and c.ipl is not among the files.
    sayWarning(nullptr, "c.ipl", "c.ipl:1: why");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "a.ipl:3: why\na.ipl:4: why\\x1b\nb.img: e.ipl: inst record 1: why\nc.ipl:1: why\n");
    EXPECT_EQ(tally.count, 3U);
    EXPECT_EQ(tally.files, (std::set<std::string>{"a.ipl", "b.img"}));
}

TEST(RunTotals, TheUndoAndTheCheckSayTheirCountsWithTheirWords)
{
    EXPECT_EQ(undoTotalsLine(1, 0, false), "Done: 1 file put back, 0 already back.");
    EXPECT_EQ(undoTotalsLine(2, 1, true), "Would do: 2 files put back, 1 already back.");
    // Zero warnings give an empty ending, so a summary line with no warnings takes no suffix.
    EXPECT_EQ(warningsAbove(0), "");
    EXPECT_EQ(warningsAbove(1), "; 1 warning above");
    EXPECT_EQ(warningsAbove(12), "; 12 warnings above");
}

} // namespace
