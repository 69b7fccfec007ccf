// Tests of counting the IDs of a folder's files: merged used ranges, clashes, free ranges and free blocks.
// The fixtures are small folders given as (file, line, ID) definitions, fed in scrambled order.
#include "ide/id_ranges.h"

#include <gtest/gtest.h>

#include <utility>

#include "unit/id_definitions.h"

namespace {

using unit::from;
using unit::usedIds;

// A file's IDs first to last on the lines from `line` on.
void addBlock(IdDefinitions& collected, std::uint32_t file, std::uint32_t line, std::int32_t first, std::int32_t last)
{
    for (std::int64_t id = first; id <= last; ++id) {
        collected.add(file, static_cast<std::uint32_t>(line + (id - first)), static_cast<std::int32_t>(id));
    }
}

TEST(IdRanges, CountsAFolderWithNoDefinitions)
{
    const UsedIds used = IdDefinitions().sorted();
    EXPECT_TRUE(used.usedRanges().empty());
    EXPECT_TRUE(used.clashes().empty());
    EXPECT_TRUE(used.fileRuns().empty());
    EXPECT_EQ(used.freeRanges(), (std::vector<IdRange>{{1, kHighestId}}));
    const std::vector<IdRange> all = used.freeRanges(from(kLowestId));
    ASSERT_EQ(all, (std::vector<IdRange>{{kLowestId, kHighestId}}));
    EXPECT_EQ(all.front().count(), 4294967296U);
    EXPECT_EQ(used.lowestFreeStart(from(1), 300), 1);
    EXPECT_EQ(used.lowestFreeStart(from(kHighestId), 1), kHighestId);
    EXPECT_EQ(used.lowestFreeStart(from(kHighestId), 2), std::nullopt);
    EXPECT_EQ(used.lowestFreeStart(from(1), 2147483647), 1);
    EXPECT_EQ(used.lowestFreeStart(from(1), 2147483648U), std::nullopt);
    EXPECT_EQ(used.lowestFreeStart(from(kLowestId), 4294967296U), kLowestId);
    EXPECT_EQ(used.lowestFreeStart(from(kLowestId), 4294967297U), std::nullopt);
    EXPECT_EQ(used.lowestFreeStart(from(-7), 0), -7);
}

// default.ide (0) and people.ide (1) define adjacent blocks; props.ide (2) defines 20 to 29 with a comment on line
// 16, and 25 again on line 40; harbour.ide (3) defines 22, which props.ide defines too, and 30, next to props.ide's
// last ID.
UsedIds aFolderWithClashes()
{
    return usedIds({
        {3, 100, 30}, {1, 2, 5},   {1, 3, 6},   {1, 4, 7},   {1, 5, 8},   {1, 6, 9},   {2, 11, 20}, {2, 12, 21},
        {2, 13, 22},  {2, 14, 23}, {2, 15, 24}, {2, 17, 25}, {2, 18, 26}, {2, 19, 27}, {2, 20, 28}, {2, 21, 29},
        {2, 40, 25},  {0, 6, 4},   {0, 5, 3},   {0, 4, 2},   {0, 3, 1},   {0, 2, 0},   {3, 99, 22},
    });
}

TEST(IdRanges, MergesAdjacentRangesAcrossFiles)
{
    const UsedIds used = aFolderWithClashes();
    EXPECT_EQ(used.usedRanges(), (std::vector<UsedRange>{{{0, 9}, {0, 1}}, {{20, 30}, {2, 3}}}));
    const std::vector<FileRun> runs = {
        {0, {0, 4}, 2}, {1, {5, 9}, 2}, {2, {20, 29}, 11}, {3, {22, 22}, 99}, {3, {30, 30}, 100},
    };
    EXPECT_EQ(used.fileRuns(), runs);
}

TEST(IdRanges, FindsClashesAcrossFilesAndInsideOne)
{
    const std::vector<Clash> clashes = {{22, {{2, 13}, {3, 99}}}, {25, {{2, 17}, {2, 40}}}};
    EXPECT_EQ(aFolderWithClashes().clashes(), clashes);
}

TEST(IdRanges, FindsFreeRangesAndBlocksFromAMinimum)
{
    const UsedIds used = aFolderWithClashes();
    const struct {
        std::int32_t minimum;
        std::vector<IdRange> free;
    } ranges[] = {
        {1, {{10, 19}, {31, kHighestId}}}, {-5, {{-5, -1}, {10, 19}, {31, kHighestId}}},
        {9, {{10, 19}, {31, kHighestId}}}, {15, {{15, 19}, {31, kHighestId}}},
        {25, {{31, kHighestId}}},          {kHighestId, {{kHighestId, kHighestId}}},
    };
    for (const auto& c : ranges) {
        EXPECT_EQ(used.freeRanges(from(c.minimum)), c.free) << c.minimum;
    }
    const struct {
        std::int32_t minimum;
        std::uint64_t count;
        std::optional<std::int32_t> start;
    } blocks[] = {
        {1, 10, 10}, {1, 11, 31}, {15, 5, 15}, {15, 6, 31},          {0, 1, 10},
        {-3, 3, -3}, {-3, 4, 10}, {20, 1, 31}, {1, 2147483617U, 31}, {1, 2147483618U, std::nullopt},
    };
    for (const auto& c : blocks) {
        EXPECT_EQ(used.lowestFreeStart(from(c.minimum), c.count), c.start) << c.minimum << " " << c.count;
    }
}

TEST(IdRanges, FindsEveryPlaceOfOverlappingRanges)
{
    IdDefinitions collected;
    addBlock(collected, 0, 10, 100, 110);
    addBlock(collected, 1, 50, 105, 120);
    addBlock(collected, 2, 1, 107, 108);
    const UsedIds used = std::move(collected).sorted();
    EXPECT_EQ(used.usedRanges(), (std::vector<UsedRange>{{{100, 120}, {0, 1, 2}}}));
    const std::vector<Clash> clashes = {
        {105, {{0, 15}, {1, 50}}},         {106, {{0, 16}, {1, 51}}}, {107, {{0, 17}, {1, 52}, {2, 1}}},
        {108, {{0, 18}, {1, 53}, {2, 2}}}, {109, {{0, 19}, {1, 54}}}, {110, {{0, 20}, {1, 55}}},
    };
    EXPECT_EQ(used.clashes(), clashes);
    EXPECT_EQ(used.freeRanges(from(100)), (std::vector<IdRange>{{121, kHighestId}}));
}

TEST(IdRanges, HandlesIdsAtThe32BitLimits)
{
    // 2147483647 and -2147483648 on consecutive lines are no run: IDs don't wrap around.
    const UsedIds used = usedIds({{0, 1, kHighestId}, {0, 2, kLowestId}, {1, 7, kHighestId - 1}, {2, 3, kHighestId}});
    EXPECT_EQ(used.usedRanges(),
              (std::vector<UsedRange>{{{kLowestId, kLowestId}, {0}}, {{kHighestId - 1, kHighestId}, {0, 1, 2}}}));
    EXPECT_EQ(used.clashes(), (std::vector<Clash>{{kHighestId, {{0, 1}, {2, 3}}}}));
    EXPECT_EQ(used.freeRanges(from(kLowestId)), (std::vector<IdRange>{{kLowestId + 1, kHighestId - 2}}));
    EXPECT_TRUE(used.freeRanges(from(kHighestId - 1)).empty());
    EXPECT_EQ(used.lowestFreeStart(from(kHighestId - 8), 7), kHighestId - 8);
    EXPECT_EQ(used.lowestFreeStart(from(kHighestId - 8), 8), std::nullopt);
    EXPECT_EQ(used.lowestFreeStart(from(kLowestId), 1), kLowestId + 1);
    const std::vector<FileRun> runs = {
        {0, {kLowestId, kLowestId}, 2},
        {1, {kHighestId - 1, kHighestId - 1}, 7},
        {0, {kHighestId, kHighestId}, 1},
        {2, {kHighestId, kHighestId}, 3},
    };
    EXPECT_EQ(used.fileRuns(), runs);
}

TEST(IdRanges, KeepsRunsNotIds)
{
    // A file of 10,000 consecutive IDs with a comment after the first 5,000 is two runs; its CSV row is one, on
    // the line of its first ID, even when its second half comes first in the file.
    IdDefinitions collected;
    addBlock(collected, 0, 2, 15000, 19999);
    addBlock(collected, 0, 5003, 10000, 14999);
    EXPECT_EQ(collected.runCount(), 2U);
    const UsedIds used = std::move(collected).sorted();
    EXPECT_EQ(used.fileRuns(), (std::vector<FileRun>{{0, {10000, 19999}, 5003}}));
    EXPECT_TRUE(used.clashes().empty());
}

TEST(IdRanges, JoinsRangesAndTakesIdsOut)
{
    EXPECT_EQ(joinedRanges({{290, 319}, {2, 3}, {300, 320}, {4, 4}, {kHighestId, kHighestId}, {kLowestId, 0}}),
              (std::vector<IdRange>{{kLowestId, 0}, {2, 4}, {290, 320}, {kHighestId, kHighestId}}));
    const struct {
        std::vector<IdRange> ranges;
        std::vector<IdRange> taken;
        std::vector<IdRange> left;
    } cases[] = {
        {{{1, 100}}, {}, {{1, 100}}},
        {{{1, 100}}, {{50, 60}, {1, 1}, {55, 70}, {100, 200}}, {{2, 49}, {71, 99}}},
        {{{1, 10}, {20, 30}}, {{5, 25}}, {{1, 4}, {26, 30}}},
        {{{1, 10}, {20, 30}}, {{0, 40}}, {}},
        {{{kLowestId, kHighestId}},
         {{kHighestId, kHighestId}, {kLowestId, kLowestId}},
         {{kLowestId + 1, kHighestId - 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutIds(c.ranges, c.taken), c.left);
    }
}

// Bounds: free IDs end at the maximum and leave the reserved ones out, a used reserved ID is no longer a reserved
// part, and a minimum above the maximum leaves nothing free.
TEST(IdRanges, FindsFreeRangesAndBlocksWithinBounds)
{
    const UsedIds used = aFolderWithClashes(); // 0-9 and 20-30
    const IdBounds bounds{1, 100, {{2, 3}, {12, 14}, {29, 40}, {99, 200}}};
    EXPECT_EQ(used.freeRanges(bounds), (std::vector<IdRange>{{10, 11}, {15, 19}, {41, 98}}));
    EXPECT_EQ(used.unusedReserved(bounds.reserved), (std::vector<IdRange>{{12, 14}, {31, 40}, {99, 200}}));
    const struct {
        std::int32_t minimum;
        std::int32_t maximum;
        std::uint64_t count;
        std::optional<std::int32_t> start;
    } blocks[] = {
        {1, 100, 2, 10},  {1, 100, 3, 15},
        {1, 100, 5, 15},  {1, 100, 6, 41},
        {1, 100, 58, 41}, {1, 100, 59, {}},
        {16, 100, 4, 16}, {16, 100, 5, 41},
        {1, 46, 6, 41},   {1, 45, 6, {}},
        {50, 49, 1, {}},  {50, 49, 0, 50},
        {99, 99, 1, {}},  {kHighestId, kHighestId, 1, kHighestId},
    };
    for (const auto& c : blocks) {
        const IdBounds b{c.minimum, c.maximum, bounds.reserved};
        EXPECT_EQ(used.lowestFreeStart(b, c.count), c.start) << c.minimum << " " << c.maximum << " " << c.count;
    }
    EXPECT_TRUE(used.freeRanges({50, 49, {}}).empty());
    EXPECT_EQ(used.freeRanges({kHighestId - 1, kHighestId, {{kHighestId, kHighestId}}}),
              (std::vector<IdRange>{{kHighestId - 1, kHighestId - 1}}));
}

TEST(IdRanges, CountsTheDefinedIdsOfARangeWithTheFirstPlace)
{
    // 22 is defined by harbour.ide (3) on line 99 and by props.ide (2) on line 13: the first place is props.ide's.
    const UsedIds used = aFolderWithClashes();
    EXPECT_EQ(used.definedIn({22, 40}), (DefinedIn{9, 22, {2, 13}}));
    EXPECT_EQ(used.definedIn({8, 21}), (DefinedIn{4, 8, {1, 5}}));
    EXPECT_EQ(used.definedIn({10, 19}), DefinedIn{});
    EXPECT_EQ(used.definedIn({kLowestId, kHighestId}).count, 21U);
    EXPECT_EQ(used.definedRanges(), (std::vector<IdRange>{{0, 9}, {20, 30}}));
}

} // namespace
