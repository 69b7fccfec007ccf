// Tests of how the check says its findings: the line of each kind, its CSV rows and the summary line.
#include "run/finding_text.h"

#include <gtest/gtest.h>

namespace {

// Index 1 holds a comma, so CSV must quote it while the text lines show it as is. Index 2 is a
// placement file named as an other place.
std::vector<std::string> files() { return {"mod/a.ide", "mod/b,c.ide", "mod/yard.ipl"}; }

// Lines 1 to N of mod/a.ide.
std::vector<IdPlace> placesOnLines(std::uint32_t count)
{
    std::vector<IdPlace> places;
    for (std::uint32_t line = 1; line <= count; ++line) {
        places.push_back({0, line});
    }
    return places;
}

std::string rowsOf(const Finding& finding)
{
    std::string rows;
    // Joins the rows in the order `findingRows` gives them, each with its own CRLF.
    findingRows(finding, files(), [&](std::string_view row) { rows += row; });
    return rows;
}

TEST(FindingText, EachKindSaysWhatIsWrongAndWhere)
{
    // Each case pairs a finding, built with designated initializers so unnamed fields keep their
    // defaults, with its exact expected text. The cases include 10 places shown whole, 12 cut to
    // "2 more", NameTwice with 11 cut to "1 more", and LOD indexes 3 and 7 past 3 lines against 1
    // on a line itself.
    const struct {
        Finding finding;
        const char* text;
    } cases[] = {
        {{.kind = FindingKind::Clash, .id = 1337, .others = {{1, 4}, {0, 9}}},
         "the ID 1337 is also defined at mod/b,c.ide:4, mod/a.ide:9"},
        {{.kind = FindingKind::NameTwice, .id = 1200, .name = "crane", .others = OtherPlaces({{1, 3}}, {1300})},
         "the model crane of the ID 1200 is also defined under the ID 1300 at mod/b,c.ide:3"},
        {{.kind = FindingKind::NameTwice, .id = 1, .name = "a", .others = OtherPlaces({{1, 3}, {1, 5}}, {2, 3})},
         "the model a of the ID 1 is also defined under other IDs: 2 at mod/b,c.ide:3, 3 at mod/b,c.ide:5"},
        {{.kind = FindingKind::Clash, .id = 7, .others = OtherPlaces(placesOnLines(10), {})},
         "the ID 7 is also defined at mod/a.ide:1, mod/a.ide:2, mod/a.ide:3, mod/a.ide:4, mod/a.ide:5, mod/a.ide:6, "
         "mod/a.ide:7, mod/a.ide:8, mod/a.ide:9, mod/a.ide:10"},
        {{.kind = FindingKind::Clash, .id = 7, .others = OtherPlaces(placesOnLines(12), {})},
         "the ID 7 is also defined at mod/a.ide:1, mod/a.ide:2, mod/a.ide:3, mod/a.ide:4, mod/a.ide:5, mod/a.ide:6, "
         "mod/a.ide:7, mod/a.ide:8, mod/a.ide:9, mod/a.ide:10, \u2026, and 2 more"},
        {{.kind = FindingKind::NameTwice,
          .id = 1,
          .name = "a",
          .others = OtherPlaces(placesOnLines(11), {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
         "the model a of the ID 1 is also defined under other IDs: 2 at mod/a.ide:1, 3 at mod/a.ide:2, 4 at "
         "mod/a.ide:3, 5 at mod/a.ide:4, 6 at mod/a.ide:5, 7 at mod/a.ide:6, 8 at mod/a.ide:7, 9 at mod/a.ide:8, 10 at "
         "mod/a.ide:9, 11 at mod/a.ide:10, \u2026, and 1 more"},
        {{.kind = FindingKind::Undefined, .id = 9999, .name = "ghost"},
         "the placed ID 9999 (ghost) is defined nowhere"},
        {{.kind = FindingKind::OtherName, .id = 19796, .name = "lodpt19b", .others = {{0, 2}}, .otherName = "lodpt19c"},
         "the placed model lodpt19b is not lodpt19c, which its ID 19796 is defined with at mod/a.ide:2; the game "
         "places lodpt19c"},
        {{.kind = FindingKind::OtherName,
          .id = 19796,
          .name = "lodpt19b",
          .others = {{0, 2}},
          .otherName = "lodpt19c",
          .nameDefined = std::pair{IdPlace{1, 7}, 19795}},
         "the placed model lodpt19b is not lodpt19c, which its ID 19796 is defined with at mod/a.ide:2; the game "
         "places lodpt19c (lodpt19b is defined at mod/b,c.ide:7 as ID 19795)"},
        {{.kind = FindingKind::OutsideSection, .id = 1200, .name = "crane"},
         "this placement of the ID 1200 (crane) lies outside any section: the game skips it"},
        {{.kind = FindingKind::EffectUndefined, .id = 777}, "the ID 777 of this 2dfx line is defined nowhere"},
        {{.kind = FindingKind::PastMax, .id = 20500, .name = "tower"},
         "the ID 20500 (tower) is above the highest ID 19999 (--max)"},
        {{.kind = FindingKind::LodIndex, .lodIndex = 7, .instLines = 3},
         "its LOD index 7 is past the last inst line of the file (index 2)"},
        {{.kind = FindingKind::LodIndex, .lodIndex = 3, .instLines = 3},
         "its LOD index 3 is past the last inst line of the file (index 2)"},
        {{.kind = FindingKind::LodIndex, .lodIndex = 1, .instLines = 3}, "its LOD index 1 is the line itself"},
        {{.kind = FindingKind::LodIndex, .lodIndex = -2, .instLines = 3},
         "its LOD index -2 is no inst line (-1 stands for none)"},
        {{.kind = FindingKind::UnreadableId, .name = "abc"}, "its ID abc is not a number the game can read"},
        {{.kind = FindingKind::UnreadableId, .name = ""}, "it has no ID the game can read"},
        {{.kind = FindingKind::UnreadableId, .name = "99999999999", .outOfRange = true},
         "its ID 99999999999 lies beyond the 32-bit range the game reads"},
        {{.kind = FindingKind::UnreadableId, .name = "99999999999", .mapValue = true},
         "its value '99999999999' is not an ID the tool can update"},
    };
    // Every case gets 19999 as the highest ID, but only PastMax prints it.
    for (const auto& c : cases) {
        EXPECT_EQ(findingText(c.finding, files(), 19999), c.text);
    }
}

TEST(FindingText, CsvHasARowPerOtherPlaceAndQuotesWhatNeedsIt)
{
    // The name holds a double quote, which CSV doubles inside quotes. The other file
    // "mod/b,c.ide:4" is quoted for its comma, while "mod/yard.ipl:9" is not.
    const Finding clash{
        .kind = FindingKind::Clash, .place = {0, 2}, .id = 7, .name = "a\"b", .others = {{1, 4}, {2, 9}}};
    // Both rows end in an empty hint column before CRLF, because no name hint is set.
    EXPECT_EQ(rowsOf(clash), "clash,mod/a.ide,2,7,\"a\"\"b\",\"mod/b,c.ide:4\",\r\n"
                             "clash,mod/a.ide,2,7,\"a\"\"b\",mod/yard.ipl:9,\r\n");
    // A list the text cuts short keeps a row for each place.
    const Finding many{
        .kind = FindingKind::Clash, .place = {1, 1}, .id = 7, .others = OtherPlaces(placesOnLines(12), {})};
    // There are twelve rows, one per place, even though the text stops at ten. The finding's own
    // file is quoted, and its empty name leaves ",," between the ID and the other place.
    std::string rows;
    for (std::uint32_t line = 1; line <= 12; ++line) {
        rows += "clash,\"mod/b,c.ide\",1,7,,mod/a.ide:" + std::to_string(line) + ",\r\n";
    }
    EXPECT_EQ(rowsOf(many), rows);
    // The ID column is empty even though `id` has a default value. With no other places and no
    // hint, the single row ends in ",,".
    const Finding unreadable{.kind = FindingKind::UnreadableId, .place = {1, 3}, .name = "x"};
    EXPECT_EQ(rowsOf(unreadable), "unreadable-id,\"mod/b,c.ide\",3,,x,,\r\n");
    // The hint of an other-name, in its own column.
    const Finding otherName{.kind = FindingKind::OtherName,
                            .place = {2, 5},
                            .id = 7,
                            .name = "b",
                            .others = {{0, 3}},
                            .otherName = "a",
                            .nameDefined = std::pair{IdPlace{1, 2}, 8}};
    // The hint gets its own last column. It is quoted because it contains the comma of
    // "mod/b,c.ide".
    EXPECT_EQ(rowsOf(otherName),
              "other-name,mod/yard.ipl,5,7,b,mod/a.ide:3,\"b is defined at mod/b,c.ide:2 as ID 8\"\r\n");
}

TEST(FindingText, TheSummaryCountsEachKind)
{
    // The nine counts follow the enum order that `kindName` names. Their total is 1 + 2 + 4 + 3 =
    // 10.
    EXPECT_EQ(findingSummary({1, 0, 2, 0, 0, 0, 0, 4, 3}),
              "Findings: 1 clash, 0 name-twice, 2 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, "
              "0 lod-index, 4 unreadable-id, 3 outside-section; 10 in all");
}

} // namespace
