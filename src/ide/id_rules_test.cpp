// Tests of the IDs a batch should hand out: the built-in bounds, and what a block from a given start meets of the
// maximum, the IDs below 0, the reserved IDs and other definitions, also where it wraps past 2147483647.
#include "ide/id_rules.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(IdRules, DefaultsAreTheObjectTableWithoutTheEngineOwnIds)
{
    const IdBounds bounds = defaultIdBounds();
    EXPECT_EQ(bounds.minimum, 1);
    EXPECT_EQ(bounds.maximum, 19999);
    EXPECT_EQ(bounds.reserved, (std::vector<IdRange>{{2, 3}, {290, 319}, {374, 399}}));
    EXPECT_EQ(joinedRanges(builtInReservedIds()), builtInReservedIds());
    // A folder without definitions: the first free block of three skips 2-3, and one of 290 IDs fits below 290
    // only from 4 on.
    const UsedIds none = IdDefinitions().sorted();
    EXPECT_EQ(none.lowestFreeStart(bounds, 1), 1);
    EXPECT_EQ(none.lowestFreeStart(bounds, 3), 4);
    EXPECT_EQ(none.lowestFreeStart(bounds, 286), 4);
    EXPECT_EQ(none.lowestFreeStart(bounds, 287), 400);
    EXPECT_EQ(none.lowestFreeStart(bounds, 19600), 400);
    EXPECT_EQ(none.lowestFreeStart(bounds, 19601), std::nullopt);
}

TEST(IdRules, FindsTheTroubleOfABlockFromAGivenStart)
{
    IdDefinitions collected;
    collected.add(4, 10, 7001);
    collected.add(4, 11, 7002);
    collected.add(2, 30, 7002);
    collected.add(1, 5, -2147483647 - 1);
    const UsedIds defined = std::move(collected).sorted();
    const IdBounds bounds = defaultIdBounds();
    const struct {
        const char* name;
        std::int32_t start;
        std::uint64_t count;
        BlockTrouble trouble;
    } cases[] = {
        {"nothing handed out", -5, 0, {}},
        {"free IDs", 4, 286, {}},
        {"up to the maximum", 19990, 10, {}},
        {"one past the maximum", 19990, 11, {.passesMaximum = true}},
        {"0 is no trouble", 0, 2, {}},
        {"below 0", -1, 2, {.goesBelowZero = true}},
        {"the last reserved ID", 399, 2, {.reservedMet = 1, .firstReserved = 399}},
        {"a reserved ID after a free one", 1, 2, {.reservedMet = 1, .firstReserved = 2}},
        {"three reserved ranges", 1, 400, {.reservedMet = 58, .firstReserved = 2}},
        {"definitions, the first place by file", 7000, 5, {.defined = {2, 7001, {4, 10}}}},
        {"wrapping past the top",
         2147483647,
         2,
         {.passesMaximum = true, .goesBelowZero = true, .defined = {1, -2147483647 - 1, {1, 5}}}},
        {"every ID, more than once",
         7002,
         5000000000U,
         {.passesMaximum = true,
          .goesBelowZero = true,
          .reservedMet = 58,
          .firstReserved = 2,
          .defined = {3, 7002, {2, 30}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(troubleOfBlock(c.start, c.count, bounds, &defined), c.trouble) << c.name;
        EXPECT_EQ(troubleOfBlock(c.start, c.count, bounds).any(),
                  c.trouble.reservedMet > 0 || c.trouble.passesMaximum || c.trouble.goesBelowZero)
            << c.name;
    }
    // --reserve none: the engine's IDs are free to take.
    EXPECT_FALSE(troubleOfBlock(1, 400, {1, 19999, {}}).any());
}

// A block is refused when it would make a clash or pass the maximum; the clashes are named in the order the IDs are
// handed out, each with the object it would go to and the first place of the other definition.
TEST(IdRules, RefusesABlockThatMakesAClashAndNamesTheFirstClashes)
{
    IdDefinitions collected;
    collected.add(3, 8, 612);
    collected.add(3, 9, 613);
    collected.add(1, 4, 613);
    collected.add(2, 1, 700);
    collected.add(0, 2, 2147483647);
    collected.add(0, 3, -2147483647 - 1);
    const UsedIds defined = std::move(collected).sorted();
    const IdBounds bounds = defaultIdBounds();
    const struct {
        const char* name;
        std::int32_t start;
        std::uint64_t count;
        std::size_t limit;
        bool refused;
        std::vector<BlockClash> clashes;
    } cases[] = {
        {"free IDs", 1000, 500, 5, false, {}},
        {"reserved and below 0 are only said", -10, 320, 5, false, {}},
        {"up to the maximum", 19000, 1000, 5, false, {}},
        {"past the maximum", 19000, 1001, 5, true, {}},
        {"one clash", 700, 1, 5, true, {{700, 0, {2, 1}}}},
        {"the first place of a clash", 610, 4, 5, true, {{612, 2, {3, 8}}, {613, 3, {1, 4}}}},
        {"only the first ones", 600, 200, 2, true, {{612, 12, {3, 8}}, {613, 13, {1, 4}}}},
        {"around the wrap, in the order handed out",
         2147483647,
         2,
         5,
         true,
         {{2147483647, 0, {0, 2}}, {-2147483647 - 1, 1, {0, 3}}}},
    };
    for (const auto& c : cases) {
        const BlockTrouble trouble = troubleOfBlock(c.start, c.count, bounds, &defined);
        EXPECT_EQ(refusesBlock(trouble), c.refused) << c.name;
        EXPECT_EQ(blockClashes(c.start, c.count, defined, c.limit), c.clashes) << c.name;
    }
}

} // namespace
