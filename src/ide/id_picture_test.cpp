// Tests of the picture's model: cells of one ID and of blocks, the worst state of a block, runs cut at rows, the end
// cells, free blocks by size, folder summaries and the escaping of names for the page.
#include "ide/id_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

struct Def {
    std::int32_t id;
    std::uint32_t file;
    std::uint32_t line;
    const char* model;
};

PictureDefinitions definitionsOf(const std::vector<Def>& defs)
{
    PictureDefinitions definitions;
    for (const Def& d : defs) {
        definitions.add(d.file, d.line, d.id, d.model);
    }
    definitions.sort();
    return definitions;
}

// A run as (first ID, last ID, state, file).
using RunShape = std::tuple<std::int32_t, std::int32_t, CellState, std::uint32_t>;

std::vector<RunShape> shapes(const IdPicture& picture)
{
    std::vector<RunShape> result;
    std::transform(picture.runs().begin(), picture.runs().end(), std::back_inserter(result), [](const CellRun& run) {
        return RunShape{run.ids.first, run.ids.last, run.state, run.file};
    });
    return result;
}

TEST(IdPicture, OneCellPerIdWithEveryStateAndTheEndCells)
{
    const PictureDefinitions defs = definitionsOf({{6, 0, 2, "b"},
                                                   {5, 0, 1, "a"},
                                                   {7, 1, 1, "c"},
                                                   {10, 1, 2, "d"},
                                                   {10, 0, 3, "e"},
                                                   {25, 1, 3, "far"},
                                                   {0, 0, 4, "zero"}});
    const IdPicture picture(defs, 1, 20, {{2, 3}}, {0, 1}, 2);
    EXPECT_EQ(picture.blockSize(), 1U);
    EXPECT_EQ(picture.cells(), 20U);
    EXPECT_EQ(picture.columns(), 20U);
    using S = CellState;
    const std::vector<RunShape> expected = {
        {1, 1, S::Free, kNoFile}, {2, 3, S::Reserved, kNoFile}, {4, 4, S::Free, kNoFile}, {5, 6, S::Used, 0},
        {7, 7, S::Used, 1},       {8, 9, S::Free, kNoFile},     {10, 10, S::Clash, 0},    {11, 20, S::Free, kNoFile},
        {0, 0, S::Used, 0},       {21, 25, S::PastLimit, 1},
    };
    EXPECT_EQ(shapes(picture), expected);
    // The end cells follow the grid's, below first.
    EXPECT_EQ(picture.runs()[8].firstCell, picture.belowCell());
    EXPECT_EQ(picture.runs()[9].firstCell, picture.aboveCell());
    EXPECT_EQ(picture.cellOf(-5), picture.belowCell());
    EXPECT_EQ(picture.cellOf(21), picture.aboveCell());
    // Each run knows the definitions of its IDs: the clash's two, in place order.
    const CellRun& clash = picture.runs()[6];
    ASSERT_EQ(clash.endDefinition - clash.firstDefinition, 2U);
    EXPECT_EQ(defs.modelOf(defs.all()[clash.firstDefinition]), "e");

    ASSERT_EQ(picture.clashes().size(), 1U);
    EXPECT_EQ(picture.clashes()[0].id, 10);
    // Largest first; blocks of one size by their first ID.
    std::vector<IdRange> free;
    std::transform(picture.freeBlocks().begin(), picture.freeBlocks().end(), std::back_inserter(free),
                   [](const FreeBlock& block) { return block.ids; });
    EXPECT_EQ(free, (std::vector<IdRange>{{11, 20}, {8, 9}, {1, 1}, {4, 4}}));
    EXPECT_EQ(picture.freeBlocks()[0].cell, 10U);
    const std::vector<std::uint64_t> counts = {14, 2, 4, 1, 1}; // free, reserved, used (end cell too), past, clash
    EXPECT_EQ(picture.stateCounts(), counts);
}

TEST(IdPicture, BlocksShowTheWorstStateOfTheirIds)
{
    // 200,000 IDs: blocks of 4, 256 to a row, the rows starting at multiples of 1,024 from 0.
    const PictureDefinitions defs = definitionsOf({{5, 0, 1, "used"},
                                                   {9, 0, 2, "used"},
                                                   {10, 1, 1, "twice"},
                                                   {10, 1, 2, "twice"},
                                                   {14, 0, 3, "over reserved"},
                                                   {200000, 0, 4, "top"}});
    const IdPicture picture(defs, 1, 200000, {{13, 20}}, {0, 0}, 1);
    EXPECT_EQ(picture.blockSize(), 4U);
    EXPECT_EQ(picture.origin(), 0);
    EXPECT_EQ(picture.cells(), 50001U);
    EXPECT_EQ(picture.columns(), 256U);
    using S = CellState;
    const std::vector<RunShape> all = shapes(picture);
    const std::vector<RunShape> start(all.begin(), all.begin() + 6);
    const std::vector<RunShape> expected = {
        {1, 3, S::Free, kNoFile},       {4, 7, S::Used, 0},           {8, 11, S::Clash, 0}, {12, 15, S::Used, 0},
        {16, 23, S::Reserved, kNoFile}, {24, 1023, S::Free, kNoFile},
    };
    EXPECT_EQ(start, expected);
    EXPECT_EQ(all.back(), (RunShape{200000, 200000, S::Used, 0}));
    EXPECT_EQ(picture.cellOf(200000), 50000U);
    EXPECT_EQ(picture.runStartOf(picture.cellOf(600)), 6U); // inside the free run from cell 6
}

TEST(IdPicture, TheWholeThirtyTwoBitRangeFitsTheGrid)
{
    // Its rows start at multiples of 2^24, the lowest ID one of them.
    const PictureDefinitions defs = definitionsOf({{kLowestId, 0, 1, "low"}, {kHighestId, 0, 2, "high"}});
    const IdPicture picture(defs, kLowestId, kHighestId, {}, {0}, 1);
    EXPECT_EQ(picture.blockSize(), 65536U);
    EXPECT_EQ(picture.cells(), 65536U);
    EXPECT_EQ(picture.cellOf(kLowestId), 0U);
    EXPECT_EQ(picture.cellOf(kHighestId), 65535U);
    EXPECT_EQ(picture.runs().back().ids, (IdRange{kHighestId - 65535, kHighestId}));
    ASSERT_EQ(picture.freeBlocks().size(), 1U);
    EXPECT_EQ(picture.freeBlocks()[0].ids.count(), 4294967294U);
}

TEST(IdPicture, RunsAreCutAtRowsAndAFreeBlockIsLabelledOnItsWidestRun)
{
    const PictureDefinitions defs = definitionsOf({{150, 0, 1, "a"}});
    const IdPicture picture(defs, 1, 250, {}, {0}, 1);
    EXPECT_EQ(picture.columns(), 100U);
    using S = CellState;
    // The rows start at 0, 100 and 200; the cell of 0 is not drawn.
    EXPECT_EQ(picture.origin(), 0);
    const std::vector<RunShape> expected = {{1, 99, S::Free, kNoFile},
                                            {100, 149, S::Free, kNoFile},
                                            {150, 150, S::Used, 0},
                                            {151, 199, S::Free, kNoFile},
                                            {200, 250, S::Free, kNoFile}};
    EXPECT_EQ(shapes(picture), expected);
    EXPECT_EQ(picture.cellOf(150), 150U);
    // The block 1-149 is written on its run of 99 cells, 151-250 on its run of 51.
    const std::vector<std::pair<std::size_t, std::size_t>> labels = {{0, 0}, {4, 1}};
    EXPECT_EQ(picture.freeLabels(), labels);
}

TEST(IdPicture, AFolderCountsEachOfItsIdsOnce)
{
    // Files 0 and 1 in folder 0, file 2 in folder 1; folder 2 defines nothing.
    const PictureDefinitions defs =
        definitionsOf({{40, 0, 1, "a"}, {40, 1, 1, "a"}, {7, 1, 2, "b"}, {900, 0, 2, "c"}, {12, 2, 1, "d"}});
    const IdPicture picture(defs, 1, 100, {}, {0, 0, 1}, 3);
    ASSERT_EQ(picture.folders().size(), 3U);
    EXPECT_EQ(picture.folders()[0].ids, 3U);
    EXPECT_EQ(picture.folders()[0].lowest, 7);
    EXPECT_EQ(picture.folders()[0].highest, 900);
    EXPECT_EQ(picture.folders()[1].ids, 1U);
    EXPECT_EQ(picture.folders()[2].ids, 0U);
}

TEST(PictureDefinitions, DroppingAFileDropsItsModelNamesToo)
{
    PictureDefinitions defs;
    defs.add(0, 1, 5, "kept");
    const std::size_t start = defs.size();
    defs.add(1, 1, 6, "dropped");
    defs.dropFrom(start);
    defs.add(2, 1, 7, "next");
    ASSERT_EQ(defs.size(), 2U);
    EXPECT_EQ(defs.modelOf(defs.all()[0]), "kept");
    EXPECT_EQ(defs.modelOf(defs.all()[1]), "next");
}

TEST(PageText, NamesAreShownAsTextNeverAsMarkup)
{
    struct Case {
        std::string_view text;
        std::string_view html;
        std::string_view json;
    };
    const Case cases[] = {
        {"<script>", "&lt;script&gt;", "\\u003cscript\\u003e"},
        {"\"><img src=x>", "&quot;&gt;&lt;img src=x&gt;", "\\\"\\u003e\\u003cimg src=x\\u003e"},
        {"a&b'c\\", "a&amp;b&#39;c\\", "a\\u0026b'c\\\\"},
        {"tab\there\x7F", "tab\\x09here\\x7F", "tab\\\\x09here\\\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        // No part of UTF-8: a lone byte, an overlong form, a surrogate, a sequence cut short.
        {"\xFF", "\\xFF", "\\\\xFF"},
        {"\xC0\xAF", "\\xC0\\xAF", "\\\\xC0\\\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\\\\xED\\\\xA0\\\\x80"},
        {"x\xE2\x82", "x\\xE2\\x82", "x\\\\xE2\\\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlText(c.text), c.html) << c.text;
        EXPECT_EQ(jsonText(c.text), c.json) << c.text;
    }
}

} // namespace
