// Tests of the table of renumbered objects and of the 2dfx and placement lines rewritten from it.
// The fixtures are two small item definition files renumbered one after the other, and placements of their objects.
#include "ide/references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ide/line_fields.h"
#include "ide/renumbered_objects.h"

namespace {

// Fields split as the game splits them: at commas and bytes up to a space, runs of them as one.
TEST(References, ReadsTheModelNameAsTheSecondField)
{
    const struct {
        const char* line;
        const char* model;
    } cases[] = {
        {"5120, crane_arm, cranes, crane_anim, 150, 0", "crane_arm"},
        {"5120,crane_arm,0", "crane_arm"},
        {"5120, \t Crane Arm \t, 0", "Crane"},
        {"10006, lod_bevtree 0, -1836.99, 1", "lod_bevtree"},
        {"5120, crane_arm\r", "crane_arm"},
        {"5120, crane_arm \t\r", "crane_arm"},
        {",, 5120,,\x01"
         "crane_arm\x1f,0",
         "crane_arm"},
        {"5120 crane_arm", "crane_arm"},
        {"5120,,0", "0"},
        {"5120, ", ""},
        {"5120", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modelNameOf(c.line), c.model) << c.line;
    }
}

// The split reads eight bytes at a time where it can: every line of bytes that break fields and bytes that don't,
// at every length and offset around those eight, must split as the byte-by-byte reading does.
TEST(References, SplitsFieldsAsTheBytesDoWhereverTheBreaksFall)
{
    const auto byteByByte = [](std::string_view line) {
        std::vector<std::string_view> fields;
        std::size_t from = 0;
        while (from < line.size()) {
            while (from < line.size() && isFieldBreak(line[from])) {
                ++from;
            }
            const std::size_t start = from;
            while (from < line.size() && !isFieldBreak(line[from])) {
                ++from;
            }
            if (from > start) {
                fields.push_back(line.substr(start, from - start));
            }
        }
        return fields;
    };
    // Breaks: comma, space, tab, CR, 0x00, 0x01, 0x1f; kept: the bytes just past them and those above 127.
    const std::string alphabet("a,\x21 \t\r\x00\x01\x1f\x2b\x2d\x7f\x80\xa0\xff", 15);
    // A fixed seed, so that a failure comes again the same.
    std::mt19937 random(11); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string line(length(random), 'x');
        std::generate(line.begin(), line.end(), [&] { return alphabet[pick(random)]; });
        const std::vector<std::string_view> expected = byteByByte(line);
        std::string_view fields[64];
        ASSERT_EQ(splitFields(line, fields, 64), expected.size()) << testing::PrintToString(line);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(fields[i], expected[i]) << testing::PrintToString(line);
        }
        ASSERT_EQ(modelNameOf(line), expected.size() > 1 ? expected[1] : std::string_view())
            << testing::PrintToString(line);
    }
}

// Names equal in any letter case, and only those.
TEST(References, ComparesNamesInAnyLetterCase)
{
    const struct {
        const char* one;
        const char* other;
        int order; // of one against other
    } cases[] = {
        {"crane_arm", "crane_arm", 0},
        {"Crane_Arm", "cRANE_aRM", 0},
        {"crane_arm_with_a_long_name_01", "CRANE_ARM_WITH_A_LONG_NAME_01", 0},
        {"crane_arm_with_a_long_name_01", "crane_arm_with_a_long_name_02", -1},
        {"crane_arm_with_a_long_name_1", "crane_arm_with_a_long_name_01", 1},
        {"crane_arm_with_a_long_name", "crane_arm_with_a_long_name_", -1},
        {"abcdefgh", "ABCDEFGH", 0},
        {"abcdefgh_", "ABCDEFGH", 1},
        {"[", "a", -1},              // "[" (0x5b) sorts before "a" (0x61), though after "A" (0x41)
        {"\xc3\xa9", "\xc3\x89", 1}, // bytes above 127 are no letters
        {"", "", 0},
        {"", "a", -1},
    };
    for (const auto& c : cases) {
        const int order = compareFolded(c.one, c.other);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.one << " / " << c.other;
        EXPECT_EQ(compareFolded(c.other, c.one) == 0, c.order == 0) << c.one << " / " << c.other;
        EXPECT_EQ(equalsFolded(c.one, c.other), c.order == 0) << c.one << " / " << c.other;
    }
}

// Two files of one run: docks.ide, then harbour.ide, which defines crane_arm 5120 again and two objects of ID 7.
RenumberedObjects twoFilesOfARun()
{
    RenumberedObjects objects;
    objects.add(5200, "lamp_night", 1000, {0, 2});
    objects.add(5120, "crane_arm", 1001, {0, 3});
    objects.add(90, "barrel", 1002, {0, 4});
    objects.add(5120, "Crane_Arm", 1003, {1, 2});
    objects.add(7, "van", 1004, {1, 3});
    objects.add(7, "bus", 1005, {1, 4});
    objects.add(-2147483647 - 1, "lowest", 2147483647, {1, 5});
    return objects;
}

TEST(References, FindsObjectsByOldId)
{
    const RenumberedObjects objects = twoFilesOfARun();
    EXPECT_EQ(objects.size(), 7U);
    const struct {
        std::int32_t oldId;
        Match match;
        std::int32_t newId;
    } cases[] = {
        {5200, Match::One, 1000},     {90, Match::One, 1002},   {-2147483647 - 1, Match::One, 2147483647},
        {5120, Match::Ambiguous, 0},  {7, Match::Ambiguous, 0}, {91, Match::None, 0},
        {2147483647, Match::None, 0}, {0, Match::None, 0},
    };
    for (const auto& c : cases) {
        const Lookup found = objects.byOldId(c.oldId);
        EXPECT_EQ(found.match, c.match) << c.oldId;
        if (c.match == Match::One) {
            EXPECT_EQ(found.newId, c.newId) << c.oldId;
        }
    }
}

TEST(References, FindsObjectsByIdAndModelInAnyLetterCase)
{
    const RenumberedObjects objects = twoFilesOfARun();
    const struct {
        std::int32_t oldId;
        const char* model;
        Match match;
        std::int32_t id; // the new ID for Match::One, the other old ID for Match::ModelUnderOtherId
    } cases[] = {
        {5200, "lamp_night", Match::One, 1000},
        {5200, "LAMP_Night", Match::One, 1000},
        {7, "bus", Match::One, 1005},
        {7, "Van", Match::One, 1004},
        {5120, "crane_arm", Match::Ambiguous, 0},
        {5200, "lamp", Match::ModelDiffers, 0},
        {7, "truck", Match::ModelDiffers, 0},
        {91, "barrel", Match::ModelUnderOtherId, 90},
        {91, "BARREL", Match::ModelUnderOtherId, 90},
        {91, "barrel2", Match::None, 0},
        {91, "barre", Match::None, 0},
        {91, "", Match::None, 0},
        {4000, "tree", Match::None, 0},
    };
    for (const auto& c : cases) {
        const Lookup found = objects.byIdAndModel(c.oldId, c.model);
        EXPECT_EQ(found.match, c.match) << c.oldId << ", " << c.model;
        if (c.match == Match::One) {
            EXPECT_EQ(found.newId, c.id) << c.oldId << ", " << c.model;
        }
        if (c.match == Match::ModelUnderOtherId) {
            EXPECT_EQ(found.otherOldId, c.id) << c.oldId << ", " << c.model;
        }
    }
}

// Once the IDs defined outside the run are known, an ID renumbered for one object alone that none of them has
// finds that object whatever the model name; an ID of two objects, or one defined elsewhere too, does not.
TEST(References, FindsTheOneObjectOfAnIdByItsIdAlone)
{
    RenumberedObjects objects = twoFilesOfARun();
    objects.setIdsDefinedElsewhere({{90, 90}, {5000, 5119}, {5121, 5121}});
    const struct {
        std::int32_t oldId;
        const char* model;
        Match match;
        std::int32_t newId;
    } cases[] = {
        {5200, "lamp", Match::OneByIdAlone, 1000},
        {5200, "Lamp_Night", Match::One, 1000},
        {90, "keg", Match::ModelDiffers, 0},
        {7, "truck", Match::ModelDiffers, 0},
        {-2147483647 - 1, "x", Match::OneByIdAlone, 2147483647},
        {91, "barrel", Match::ModelUnderOtherId, 0},
        {5121, "crane_arm", Match::ModelUnderOtherId, 0},
    };
    for (const auto& c : cases) {
        const Lookup found = objects.byIdAndModel(c.oldId, c.model);
        EXPECT_EQ(found.match, c.match) << c.oldId << ", " << c.model;
        EXPECT_EQ(found.newId, c.newId) << c.oldId << ", " << c.model;
    }
    std::string out;
    const RewriteResult result = rewritePlacementLine("5200, lamp, 0", objects, out);
    EXPECT_EQ(result.outcome, LineRewrite::ReplacedById);
    EXPECT_EQ(out, "1000, lamp, 0");
    EXPECT_TRUE(isWarning(result.outcome));
    EXPECT_EQ(whyKept(result),
              "its model lamp is not the lamp_night its ID 5200 is defined with; updated by its ID, as the game "
              "places it");
}

// Records that name no model (binary placements, map files) follow an object by its ID only where no definition
// outside the run could be the one they mean.
TEST(References, FollowsARecordByItsIdAloneOnlyWhereTheIdIsTheRunsAlone)
{
    RenumberedObjects objects = twoFilesOfARun();
    EXPECT_EQ(lookUpById(5200, objects).outcome, LineRewrite::ElsewhereUnknown);
    EXPECT_EQ(lookUpById(5120, objects).outcome, LineRewrite::ElsewhereUnknown);
    EXPECT_EQ(lookUpById(6, objects).outcome, LineRewrite::NotRenumbered);
    EXPECT_FALSE(isWarning(LineRewrite::ElsewhereUnknown));
    EXPECT_EQ(objects.newIdByIdAlone(5200), std::nullopt) << "the IDs defined elsewhere are not known yet";
    objects.setIdsDefinedElsewhere({{90, 90}, {5000, 5119}, {5121, 5121}});
    const struct {
        std::int32_t oldId;
        LineRewrite outcome;
        std::int32_t newId;
        const char* why;
    } cases[] = {
        {5200, LineRewrite::Replaced, 1000, "its ID 5200 was renumbered to 1000"},
        {-2147483647 - 1, LineRewrite::Replaced, 2147483647, "its ID -2147483648 was renumbered to 2147483647"},
        {90, LineRewrite::DefinedElsewhere, 0, "its ID 90 is also defined outside the renumbered files; left as it is"},
        {5120, LineRewrite::Ambiguous, 0, "its ID 5120 fits two renumbered objects (a.ide:3, b.ide:2); left as it is"},
        {5121, LineRewrite::NotRenumbered, 0, "its ID 5121 was not renumbered"},
    };
    for (const auto& c : cases) {
        const RewriteResult result = lookUpById(c.oldId, objects);
        EXPECT_EQ(result.outcome, c.outcome) << c.oldId;
        EXPECT_EQ(result.newId, c.newId) << c.oldId;
        EXPECT_EQ(whyKept(result, {"a.ide", "b.ide"}), c.why) << c.oldId;
        // The shortcut answers exactly where the lookup replaces.
        EXPECT_EQ(objects.newIdByIdAlone(c.oldId),
                  c.outcome == LineRewrite::Replaced ? std::optional<std::int32_t>(c.newId) : std::nullopt)
            << c.oldId;
    }
}

TEST(References, SeesObjectsAddedAfterALookup)
{
    // The 2dfx section of the first file is read before the second file's objects are added.
    RenumberedObjects objects;
    objects.add(300, "pier", 10);
    objects.add(200, "mast", 11);
    EXPECT_EQ(objects.byOldId(200).match, Match::One);
    EXPECT_EQ(objects.byIdAndModel(1, "buoy").match, Match::None);
    objects.add(100, "buoy", 12);
    objects.add(200, "sail", 13);
    objects.add(400, "mast", 14);
    EXPECT_EQ(objects.byOldId(100).newId, 12);
    EXPECT_EQ(objects.byOldId(200).match, Match::Ambiguous);
    EXPECT_EQ(objects.byIdAndModel(1, "buoy").match, Match::ModelUnderOtherId);
    EXPECT_EQ(objects.byIdAndModel(200, "sail").newId, 13);
    EXPECT_EQ(objects.byIdAndModel(400, "mast").newId, 14);
    EXPECT_EQ(objects.byIdAndModel(300, "pier").newId, 10);
}

TEST(References, RewritesTheLeadingIdOfEffectLines)
{
    RenumberedObjects objects;
    objects.add(5200, "lamp_night", 1000); // an object of an earlier file of the run
    objects.add(7, "van", 1004);
    objects.add(7, "bus", 1005);
    const struct {
        const char* line;
        LineRewrite outcome;
        const char* after;
    } cases[] = {
        {"5200, 0.0, 0.0, 3.5, 255, 255, 200, 200, 0\r", LineRewrite::Replaced,
         "1000, 0.0, 0.0, 3.5, 255, 255, 200, 200, 0\r"},
        {"\t+05200,  1.5,\t2", LineRewrite::Replaced, "1000,  1.5,\t2"},
        {"5200", LineRewrite::Replaced, "1000"},
        {"7, 0.5", LineRewrite::Ambiguous, ""},
        {"8, 0.5", LineRewrite::NotRenumbered, ""},
        {"%x, 0.5", LineRewrite::NoId, ""},
        {"99999999999, 0.5", LineRewrite::NoId, ""},
        {"", LineRewrite::NoId, ""},
    };
    std::string out = "untouched";
    for (const auto& c : cases) {
        const std::string before = out;
        const RewriteResult result = rewriteEffectLine(c.line, objects, out);
        EXPECT_EQ(result.outcome, c.outcome) << c.line;
        EXPECT_EQ(out, c.outcome == LineRewrite::Replaced ? std::string(c.after) : before) << c.line;
    }
}

TEST(References, RewritesOnlyTheIdOfPlacementLines)
{
    const RenumberedObjects objects = twoFilesOfARun();
    const struct {
        const char* line;
        LineRewrite outcome;
        const char* after;
    } cases[] = {
        {"5200, lamp_night, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1", LineRewrite::Replaced,
         "1000, lamp_night, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1"},
        {"  5200 ,LAMP_NIGHT,0,1,2,3\r", LineRewrite::Replaced, "  1000 ,LAMP_NIGHT,0,1,2,3\r"},
        {"\t+0090,\tbarrel , 0", LineRewrite::Replaced, "\t1002,\tbarrel , 0"},
        {"-2147483648, lowest, 0", LineRewrite::Replaced, "2147483647, lowest, 0"},
        {"7, van, 0", LineRewrite::Replaced, "1004, van, 0"},
        {"4000, tree, 0, 1, 2, 3", LineRewrite::NotRenumbered, ""},
        {"5120, crane_arm, 0, 1, 2, 3", LineRewrite::Ambiguous, ""},
        {"5200, lamp_day, 0, 1, 2, 3", LineRewrite::ModelDiffers, ""},
        {"91, barrel, 0, 1, 2, 3", LineRewrite::ModelUnderOtherId, ""},
        {"5200 lamp_night 0", LineRewrite::Replaced, "1000 lamp_night 0"},
        {"5200, lamp_night 0, -1836.99", LineRewrite::Replaced, "1000, lamp_night 0, -1836.99"},
        {"\r,,5200,,\x01lamp_night", LineRewrite::Replaced, "\r,,1000,,\x01lamp_night"},
        {"5200a, lamp_night, 0", LineRewrite::NoId, ""},
        {"5200", LineRewrite::NoId, ""},
        {"5200, ,\t", LineRewrite::NoId, ""},
        {"# 5200, lamp_night", LineRewrite::NoId, ""},
        {"", LineRewrite::NoId, ""},
    };
    std::string out = "untouched";
    for (const auto& c : cases) {
        const std::string before = out;
        const RewriteResult result = rewritePlacementLine(c.line, objects, out);
        EXPECT_EQ(result.outcome, c.outcome) << c.line;
        EXPECT_EQ(out, c.outcome == LineRewrite::Replaced ? std::string(c.after) : before) << c.line;
    }
}

TEST(References, SaysWhyAPlacementStays)
{
    const RenumberedObjects objects = twoFilesOfARun();
    const std::vector<std::string> files = {"docks.ide", "harbour.ide"};
    std::string out;
    const struct {
        const char* line;
        bool warned;
        const char* why;
    } cases[] = {
        {"5120, crane_arm, 0", true,
         "its ID 5120 and model crane_arm fit two renumbered objects (docks.ide:3, harbour.ide:2); left as it is"},
        {"5200, Lamp_Day, 0", true,
         "its ID 5200 belongs to lamp_night, not Lamp_Day, in the renumbered files; left "
         "as it is"},
        {"91, Barrel, 0", true, "its model Barrel was renumbered from 90, not 91; left as it is"},
        {"4000, tree, 0", false, "its ID 4000 was not renumbered"},
        {"x, tree, 0", false, "it has no readable ID"},
    };
    for (const auto& c : cases) {
        const RewriteResult result = rewritePlacementLine(c.line, objects, out);
        EXPECT_EQ(isWarning(result.outcome), c.warned) << c.line;
        EXPECT_EQ(whyKept(result, files), c.why) << c.line;
    }
    // A 2dfx line has no model: only the ID is said.
    EXPECT_EQ(whyKept(rewriteEffectLine("7, 0.5", objects, out), files),
              "its ID 7 fits two renumbered objects (harbour.ide:3, harbour.ide:4); left as it is");
}

// A run adds its objects file by file, in no order of their IDs, and looks up references after each file: every
// lookup finds what one table of all the objects added so far, in the order they were added, holds.
TEST(References, FileByFileLookupsAgreeWithOneTableOfAllObjects)
{
    struct Added {
        std::int32_t oldId;
        std::string model;
        std::int32_t newId;
        ObjectPlace place;
    };
    std::uint64_t state = 0x5eed;
    const auto next = [&state](std::uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    RenumberedObjects objects;
    std::vector<Added> table;
    std::int32_t newId = 1;
    for (std::uint32_t file = 0; file < 300; ++file) {
        const std::uint32_t count = 1 + next(file % 7 == 0 ? 200 : 20);
        for (std::uint32_t line = 1; line <= count; ++line) {
            const auto oldId = static_cast<std::int32_t>(next(2000));
            const std::string model = "m" + std::to_string(next(3000));
            objects.add(oldId, model, newId, {file, line});
            table.push_back({oldId, model, newId++, {file, line}});
        }
        for (int probe = 0; probe < 20; ++probe) {
            const auto oldId = static_cast<std::int32_t>(next(2100));
            std::vector<const Added*> fitting;
            for (const Added& added : table) {
                if (added.oldId == oldId) {
                    fitting.push_back(&added);
                }
            }
            const Lookup found = objects.byOldId(oldId);
            SCOPED_TRACE("file " + std::to_string(file) + ", ID " + std::to_string(oldId));
            if (fitting.empty()) {
                EXPECT_EQ(found.match, Match::None);
            } else if (fitting.size() == 1) {
                EXPECT_EQ(found.match, Match::One);
                EXPECT_EQ(found.newId, fitting.front()->newId);
            } else {
                EXPECT_EQ(found.match, Match::Ambiguous);
                std::vector<ObjectPlace> places(fitting.size());
                std::transform(fitting.begin(), fitting.end(), places.begin(),
                               [](const Added* added) { return added->place; });
                EXPECT_EQ(found.places, places);
            }
        }
    }
    EXPECT_EQ(objects.size(), table.size());
    // The placements come after every file: by ID and model.
    for (const Added& added : table) {
        const auto same = std::count_if(table.begin(), table.end(), [&](const Added& other) {
            return other.oldId == added.oldId && other.model == added.model;
        });
        const Lookup found = objects.byIdAndModel(added.oldId, added.model);
        EXPECT_EQ(found.match, same == 1 ? Match::One : Match::Ambiguous) << added.oldId << " " << added.model;
        if (same == 1) {
            EXPECT_EQ(found.newId, added.newId);
        }
    }
}

} // namespace
