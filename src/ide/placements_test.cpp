// Tests of the placement pass: which inst lines get new IDs, which are kept with a warning, and that every other
// byte of the file, line ends included, comes through as it was.
#include "ide/placements.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "unit/kept_lines.h"

namespace {

// Collects each warning as "line: reason" text, with file indexes 0 and 1 of the objects' places
// named "a.ide" and "b.ide", so that all warnings of a run compare as one string.
class Warnings final : public PlacementReport {
public:
    void warned(std::uint64_t lineNumber, const RewriteResult& result) override
    {
        text += std::to_string(lineNumber) + ": " + whyKept(result, {"a.ide", "b.ide"}) + "\n";
    }
    std::string text;
};

// Each entry is old ID, model, new ID and place (file index, line). Tree 7 is added twice, so "7,
// tree" fits two objects and is kept. Bush is added with a capital B, yet "8, bush" becomes 504,
// so the model comparison ignores case.
RenumberedObjects runObjects()
{
    RenumberedObjects objects;
    objects.add(5120, "crane_arm", 500, {0, 2});
    objects.add(5121, "crane_hook", 501, {0, 3});
    objects.add(7, "tree", 502, {0, 4}); // the same object in two files of the run
    objects.add(7, "tree", 503, {1, 2});
    objects.add(8, "Bush", 504, {1, 3});
    return objects;
}

struct Case {
    const char* what;
    std::string input;
    std::string output;
    std::string warnings;
    std::uint64_t updated;
};

TEST(Placements, UpdatesInstLinesAndKeepsEveryOtherByte)
{
    // The 5120 lines sit only in cull and pick sections, so none of them is an inst line: the file
    // must come back byte for byte, with no warning and `changed` left false.
    const std::string other = "# yard\r\ncull\r\n5120, 1, 2\r\nend\r\npick\n5120, crane_arm\nend\n\n";
    const Case cases[] = {
        {"a CRLF file with every kind of inst line",
         "# yard\r\ninst\r\n5120, crane_arm, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1\r\n 5121 ,\tCRANE_HOOK , 0\r\n"
         "6000, shed, 0\r\n5120, lamp, 0\r\n9, bush, 0\r\n7, tree, 0\r\nend\r\n",
         "# yard\r\ninst\r\n500, crane_arm, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1\r\n 501 ,\tCRANE_HOOK , 0\r\n"
         "6000, shed, 0\r\n5120, lamp, 0\r\n9, bush, 0\r\n7, tree, 0\r\nend\r\n",
         "6: its ID 5120 belongs to crane_arm, not lamp, in the renumbered files; left as it is\n"
         "7: its model bush was renumbered from 8, not 9; left as it is\n"
         "8: its ID 7 and model tree fit two renumbered objects (a.ide:4, b.ide:2); left as it is\n",
         2},
        {"other sections and lines outside inst", other, other, "", 0},
        {"capital keyword, a last line without line end", "INST \t\n8, bush, 0\nEnd\ninst\n5120, crane_arm",
         "INST \t\n504, bush, 0\nEnd\ninst\n500, crane_arm", "", 2},
        {"mixed line ends and a lone CR stay", "inst\n5120, crane_arm\r\n5121, crane_hook\r\r\nx\rx\nend",
         "inst\n500, crane_arm\r\n501, crane_hook\r\r\nx\rx\nend", "", 2},
        {"empty file", "", "", "", 0},
    };
    const RenumberedObjects objects = runObjects();
    for (const Case& c : cases) {
        unit::KeptLines in(c.input);
        unit::KeptLines out;
        Warnings warnings;
        bool changed = false;
        EXPECT_EQ(updatePlacementLines(in, out, objects, warnings, changed), c.updated) << c.what;
        EXPECT_EQ(out.written, c.output) << c.what;
        EXPECT_EQ(warnings.text, c.warnings) << c.what;
        // `changed` is expected exactly where the output differs from the input, so the empty file
        // and `other` must leave it false.
        EXPECT_EQ(changed, c.output != c.input) << c.what;
    }
}

// A placement whose old ID was renumbered for one object alone follows it by its ID, whatever its model name, once
// the definitions outside the run are known and none of them has that ID; otherwise the model name decides.
TEST(Placements, FollowAnObjectByItsIdWhereNoOtherDefinitionHasIt)
{
    const std::string yard = "inst\n5120, crane_base, 0\n5121, crane_hook, 0\n7, bush, 0\n9, bush, 0\nend\n";
    const std::string byModel = "inst\n5120, crane_base, 0\n501, crane_hook, 0\n7, bush, 0\n9, bush, 0\nend\n";
    const std::string differs = "2: its ID 5120 belongs to crane_arm, not crane_base, in the renumbered files; left as "
                                "it is\n";
    const std::string twoObjects = "4: its ID 7 belongs to tree, not bush, in the renumbered files; left as it is\n"
                                   "5: its model bush was renumbered from 8, not 9; left as it is\n";
    const struct {
        const char* what;
        std::optional<std::vector<IdRange>> elsewhere;
        std::string output;
        std::string warnings;
        std::uint64_t updated;
    } cases[] = {
        {"definitions elsewhere unknown (no --avoid)", std::nullopt, byModel, differs + twoObjects, 1},
        {"no definition elsewhere has 5120", std::vector<IdRange>{{1, 5119}, {5121, 5121}, {7, 9}},
         "inst\n500, crane_base, 0\n501, crane_hook, 0\n7, bush, 0\n9, bush, 0\nend\n",
         "2: its model crane_base is not the crane_arm its ID 5120 is defined with; updated by its ID, as the game "
         "places it\n" +
             twoObjects,
         2},
        {"a definition elsewhere has 5120", std::vector<IdRange>{{5000, 5200}}, byModel, differs + twoObjects, 1},
    };
    for (const auto& c : cases) {
        // A fresh set for each case, so the ranges given to one case by setIdsDefinedElsewhere do
        // not reach the next.
        RenumberedObjects objects = runObjects();
        if (c.elsewhere) {
            objects.setIdsDefinedElsewhere(*c.elsewhere);
        }
        unit::KeptLines in(yard);
        unit::KeptLines out;
        Warnings warnings;
        bool changed = false;
        // Only the case with no definition elsewhere of 5120 gets a second update, "5120,
        // crane_base" to 500, besides "5121, crane_hook" to 501.
        EXPECT_EQ(updatePlacementLines(in, out, objects, warnings, changed), c.updated) << c.what;
        EXPECT_EQ(out.written, c.output) << c.what;
        EXPECT_EQ(warnings.text, c.warnings) << c.what;
    }
}

} // namespace
