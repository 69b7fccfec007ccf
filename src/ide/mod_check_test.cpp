// Tests of the check's findings: a small tree with each kind once, a clean tree with none, and the edges of each
// kind that a wrong reading would miss or invent.
#include "ide/mod_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct File {
    std::string text;
    bool placements = false;
    bool reported = true;
};

// What each finding is and where, as "kind file:line id name", and for an other-name whose model is defined, where
// and as which ID: " (file:line as id)".
using Seen = std::vector<std::string>;

std::string seen(const Finding& f)
{
    const auto placeText = [](const IdPlace& place) {
        return std::to_string(place.file) + ":" + std::to_string(place.line);
    };
    return std::string(kindName(f.kind)) + " " + placeText(f.place) + " " + std::to_string(f.id) + " " + f.name +
           (f.nameDefined
                ? " (" + placeText(f.nameDefined->first) + " as " + std::to_string(f.nameDefined->second) + ")"
                : "");
}

std::vector<IdPlace> placesOf(const OtherPlaces& others)
{
    std::vector<IdPlace> places;
    for (std::size_t i = 0; i < others.size(); ++i) {
        places.push_back(others.place(i));
    }
    return places;
}

// The finding with its other places copied, to outlive the check.
Finding kept(const Finding& finding)
{
    Finding copy = finding;
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < finding.others.size(); ++i) {
        ids.push_back(finding.kind == FindingKind::NameTwice ? finding.others.id(i) : 0);
    }
    copy.others = OtherPlaces(placesOf(finding.others), std::move(ids));
    return copy;
}

// Feeds the files as the tool does: every definition file, then settle, then each reported file in turn: a
// definition file's findings, a placement file read twice over.
std::vector<Finding> check(const std::vector<File>& files, std::int32_t maximum = 19999)
{
    ModCheck definitions(maximum);
    const auto eachLine = [](const std::string& text, auto each) {
        SectionTracker sections;
        std::uint32_t number = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = std::string_view(text).substr(at, end - at);
            each(++number, sections.next(line), line);
            at = end + 1;
        }
    };
    for (std::uint32_t i = 0; i < files.size(); ++i) {
        if (!files[i].placements) {
            eachLine(files[i].text, [&](std::uint32_t n, const LineSection& section, std::string_view line) {
                definitions.addDefinitionLine(i, n, section, line, files[i].reported);
            });
        }
    }
    definitions.settle();
    std::vector<Finding> found;
    for (std::uint32_t i = 0; i < files.size(); ++i) {
        if (!files[i].placements && files[i].reported) {
            definitions.findingsOf(i, [&](const Finding& f) { found.push_back(kept(f)); });
        } else if (files[i].placements) {
            std::uint32_t instLines = 0;
            eachLine(files[i].text, [&](std::uint32_t, const LineSection& section, std::string_view) {
                instLines += section.kind == LineKind::Content && section.section == Keyword::Inst ? 1 : 0;
            });
            std::uint32_t index = 0;
            eachLine(files[i].text, [&](std::uint32_t n, const LineSection& section, std::string_view line) {
                std::vector<Finding> ofLine;
                definitions.checkPlacementLine(i, n, section, line, index, instLines, ofLine);
                std::transform(ofLine.begin(), ofLine.end(), std::back_inserter(found), kept);
                index += section.kind == LineKind::Content && section.section == Keyword::Inst ? 1 : 0;
            });
        }
    }
    return found;
}

Seen seenOf(const std::vector<Finding>& found)
{
    Seen all(found.size());
    std::transform(found.begin(), found.end(), all.begin(), seen);
    return all;
}

// Every kind once, in the order of files and lines; a definition file's findings come out sorted though they
// are found kind by kind.
TEST(ModCheck, ATreeWithEachKindOnceFindsEachOnceInFileAndLineOrder)
{
    const std::vector<File> tree = {
        {"objs\n1200, crane, cr, 1, 100\n1201, barrel, b, 1, 100\nabc, broken\n20500, tower, t, 1, 100\nend\n"
         "2dfx\n1200, 0.0, 1.0\n777, 0.0, 1.0\nend\n"},
        {"objs\n1201, crate, c, 1, 100\n1300, CRANE, cr, 1, 100\nend\n"},
        {"inst\n1200, crane, 0, 1, 2, 3, 0, 0, 0, 1, -1\n9999, ghost, 0, 1, 2, 3, 0, 0, 0, 1, -1\n"
         "1300, tower, 0, 1, 2, 3, 0, 0, 0, 1, 7\nend\n",
         true},
    };
    EXPECT_EQ(seenOf(check(tree)), (Seen{
                                       "name-twice 0:2 1200 crane",
                                       "clash 0:3 1201 barrel",
                                       "unreadable-id 0:4 0 abc",
                                       "past-max 0:5 20500 tower",
                                       "2dfx-undefined 0:9 777 ",
                                       "clash 1:2 1201 crate",
                                       "name-twice 1:3 1300 CRANE",
                                       "undefined 2:3 9999 ghost",
                                       "other-name 2:4 1300 tower (0:5 as 20500)",
                                       "lod-index 2:4 1300 tower",
                                   }));
    const std::vector<Finding> found = check(tree);
    EXPECT_EQ(placesOf(found[1].others), (std::vector<IdPlace>{{1, 2}}));
    EXPECT_EQ(found[0].others.id(0), 1300);
    EXPECT_TRUE(found[2].kind == FindingKind::UnreadableId && !found[2].outOfRange);
    EXPECT_EQ(found[8].otherName, "CRANE");
    EXPECT_EQ(placesOf(found[8].others), (std::vector<IdPlace>{{1, 3}}));
    EXPECT_EQ(std::tie(found[9].lodIndex, found[9].instLines), std::make_tuple(7, 3U));
}

// What the game reads without trouble is no finding: other sections, a reserved ID, a missing comma, names in
// another letter case, a line's LOD partner among the file's inst lines, lines too short or long for a LOD index.
TEST(ModCheck, ACleanTreeHasNoFinding)
{
    const std::vector<File> tree = {
        {"# notes\nobjs\n2, engine_own, e, 1, 100\n1200 crane, cr, 1, 100\n\n1201,barrel,b,1,100\nend\n"
         "txdp\nabc, def\nend\npath\nxyz\nend\n2dfx\n1200, 0.0\nend\n"},
        {"peds\n5, man, m\nend\ncars\n400, car\nend\n"},
        {"inst\n1200, CRANE, 0, 1, 2, 3, 0, 0, 0, 1, 1\n1201\tbarrel 0, 1, 2, 3, 0, 0, 0, 1, -1\n"
         "5, man, 0, 1, 2, 3, 0, 0, 0, 1, 0\n400, car, 0, 1, 2, 3, 0, 0, 0, 1\n"
         "400, car, 0, 1, 2, 3, 0, 0, 0, 1, 9, 9\nend\ncull\n12345, nothing\nend\n",
         true},
    };
    EXPECT_EQ(seenOf(check(tree)), Seen{});
}

// The --against files resolve references and clash with the checked ones, but their own findings are not told.
TEST(ModCheck, FilesAgainstWhichTheModIsCheckedTellNothingOfTheirOwn)
{
    const std::vector<File> tree = {
        {"objs\n1200, crane, cr, 1, 100\nend\n"},
        {"objs\n1200, crane_game, c, 1, 100\n1, a, a, 1, 1\n1, b, b, 1, 1\n30000, big, b, 1, 1\nxx\nend\n2dfx\n"
         "888, 0\nend\n",
         false, false},
        {"inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n", true},
    };
    EXPECT_EQ(seenOf(check(tree)), (Seen{"clash 0:2 1200 crane"}));
    EXPECT_EQ(placesOf(check(tree)[0].others), (std::vector<IdPlace>{{1, 2}}));
}

TEST(ModCheck, EdgesOfEachKind)
{
    const struct {
        const char* what;
        std::vector<File> files;
        Seen found;
    } cases[] = {
        {"a clash names every other place, one finding per place",
         {{"objs\n7, a\n7, a\n"}, {"objs\n7, a\n"}},
         {"clash 0:2 7 a", "clash 0:3 7 a", "clash 1:2 7 a"}},
        {"one name under one ID twice is a clash alone",
         {{"objs\n7, a\n"}, {"tobj\n7, A\n"}},
         {"clash 0:2 7 a", "clash 1:2 7 A"}},
        {"the ID beyond 32 bits and a line of commas are unreadable",
         {{"weap\n2147483648, gun\n,,,\n-2147483648, low\n"}},
         {"unreadable-id 0:2 0 2147483648", "unreadable-id 0:3 0 "}},
        {"the maximum is --max's", {{"hier\n101, h\n100, g\n"}}, {"past-max 0:2 101 h"}},
        {"a LOD index of the line itself, and below -1",
         {{"objs\n1, a\n"},
          {"inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, 0\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, 0\n1, a, 0,0,0,0,0,0,0,1, -2\n",
           true}},
         {"lod-index 1:2 1 a", "lod-index 1:4 1 a"}},
        {"inst lines of every inst section count; the index runs past the last one",
         {{"objs\n1, a\n"},
          {"inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, 1\nend\ncull\nx\nend\ninst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, 2\n", true}},
         {"lod-index 1:8 1 a"}},
        {"a placement-like line outside any section, before the first or after an end; not numbers alone",
         {{"objs\n1, a\n"},
          {"5, lamp_old, 0, 1\n1, 2, 3\n# note\ninst\n1, a, 0\nend\n6 _after 0\ncull\n7, x\nend\n", true}},
         {"outside-section 1:1 5 lamp_old", "outside-section 1:7 6 _after"}},
        {"the other name's hint is the first of the name's definitions by ID",
         {{"objs\n1, a\n3, B\n2, b\n"}, {"inst\n1, b, 0\n", true}},
         {"name-twice 0:3 3 B", "name-twice 0:4 2 b", "other-name 1:2 1 b (0:4 as 2)"}},
        {"a placement's name matching any of its ID's definitions is no finding",
         {{"objs\n1, a\n1, b\n"}, {"inst\n1, B, 0\n2, a, 0\n", true}},
         {"clash 0:2 1 a", "clash 0:3 1 b", "undefined 1:3 2 a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(seenOf(check(c.files, 100)), c.found);
    }
}

// A finding's other places are the rest of its group, read where they lie: a clash's other definitions of its ID
// (not its own), a name's definitions under other IDs (not those of its own ID), in the order of their places.
TEST(ModCheck, OtherPlacesAreTheRestOfTheGroup)
{
    const std::vector<File> tree = {{"objs\n7, a\n7, a\n8, A\n"}, {"objs\n7, b\n9, a\n"}};
    Seen others;
    for (const Finding& f : check(tree)) {
        std::string text = seen(f) + " <-";
        for (std::size_t i = 0; i < f.others.size(); ++i) {
            text += " " + std::to_string(f.others.id(i)) + "@" + std::to_string(f.others.place(i).file) + ":" +
                    std::to_string(f.others.place(i).line);
        }
        others.push_back(text);
    }
    EXPECT_EQ(others, (Seen{
                          "clash 0:2 7 a <- 0@0:3 0@1:2",
                          "name-twice 0:2 7 a <- 8@0:4 9@1:3",
                          "clash 0:3 7 a <- 0@0:2 0@1:2",
                          "name-twice 0:3 7 a <- 8@0:4 9@1:3",
                          "name-twice 0:4 8 A <- 7@0:2 7@0:3 9@1:3",
                          "clash 1:2 7 b <- 0@0:2 0@0:3",
                          "name-twice 1:3 9 a <- 7@0:2 7@0:3 8@0:4",
                      }));
}

// A file that could not be read whole gives nothing: its definitions resolve nothing and its findings go.
TEST(ModCheck, ADroppedFileLeavesNoTrace)
{
    ModCheck definitions(19999);
    SectionTracker sections;
    definitions.addDefinitionLine(0, 1, sections.next("objs"), "objs", true);
    definitions.addDefinitionLine(0, 2, sections.next("5, a"), "5, a", true);
    SectionTracker more;
    definitions.addDefinitionLine(1, 1, more.next("objs"), "objs", true);
    definitions.addDefinitionLine(1, 2, more.next("5, b"), "5, b", true);
    definitions.addDefinitionLine(1, 3, more.next("x"), "x", true);
    definitions.dropFile(1);
    definitions.settle();
    std::vector<Finding> found;
    for (std::uint32_t file = 0; file < 2; ++file) {
        definitions.findingsOf(file, [&](const Finding& f) { found.push_back(kept(f)); });
    }
    EXPECT_EQ(seenOf(found), Seen{});
    SectionTracker placements;
    (void)placements.next("inst");
    definitions.checkPlacementLine(2, 2, placements.next("5, b, 0"), "5, b, 0", 0, 1, found);
    EXPECT_EQ(seenOf(found), Seen{"other-name 2:2 5 b"});
    EXPECT_EQ(found[0].otherName, "a");
}

} // namespace

// A binary record names no model: only its ID is looked up, and its LOD index points into its area's text file.
TEST(ModCheck, BinaryRecordsByTheirIdAndTheirAreasInstLines)
{
    ModCheck definitions(19999);
    SectionTracker sections;
    for (const char* line : {"objs", "1, a", "2, b"}) {
        definitions.addDefinitionLine(0, 1, sections.next(line), line, true);
    }
    definitions.settle();
    const std::pair<std::uint32_t, std::uint32_t> area{1, 3};
    const struct {
        std::int32_t id;
        std::int32_t lod;
        bool withArea;
        Seen found;
    } cases[] = {
        {1, -1, true, {}},
        {1, 2, true, {}},
        {2, 3, true, {"lod-index 2:5 2 "}},
        {2, -2, true, {"lod-index 2:5 2 "}},
        {7, 99, false, {"undefined 2:5 7 "}},
        {7, 3, true, {"undefined 2:5 7 ", "lod-index 2:5 7 "}},
    };
    for (const auto& c : cases) {
        std::vector<Finding> found;
        definitions.checkRecord(2, 5, c.id, c.lod, c.withArea ? std::optional(area) : std::nullopt, found);
        EXPECT_EQ(seenOf(found), c.found) << c.id << " " << c.lod;
        for (const Finding& f : found) {
            EXPECT_TRUE(f.record);
            if (f.kind == FindingKind::LodIndex) {
                EXPECT_EQ(placesOf(f.others), (std::vector<IdPlace>{{1, 0}}));
                EXPECT_EQ(f.instLines, 3U);
            }
        }
    }
}

TEST(ModCheck, FindsTheAreaFileOfABinaryPlacementFile)
{
    const struct {
        const char* name;
        const char* area;
    } cases[] = {
        {"docks_stream0.ipl", "docks.ipl"},
        {"DOCKS_STREAM12.IPL", "DOCKS.ipl"},
        {"a_b_stream3.ipl", "a_b.ipl"},
        {"docks_stream.ipl", ""},
        {"docks0.ipl", ""},
        {"_stream1.ipl", ""},
        {"docks_stream1.txt", ""},
        {"stream1.ipl", ""},
        {"0.ipl", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(areaFileName(c.name), c.area) << c.name;
    }
}
