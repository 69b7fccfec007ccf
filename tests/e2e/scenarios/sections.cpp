// The sections of an item definition file: the 2dfx keyword dropped or, with --keep-sections, every section kept
// with its lines pointed at their objects' new IDs.
#include "e2e/scenarios/builders.h"

namespace {

// "2dfx" is a keyword line like "objs" and is dropped, in the dialogue and in a batch; the lines of its section
// are still pulled into objs, as the welcome banner warns.
const std::string kWithEffects = "objs\n5120, crane_arm, cranes, 150, 0\nend\n2dfx\n5120, 0.0, 1.5, 2.0, 200\nend\n"
                                 "2DFX \r\nend\n";

const std::string kWithEffectsRenumbered = "500, crane_arm, cranes, 150, 0\n501, 0.0, 1.5, 2.0, 200\n";

const std::string kWithEffectsChanges =
    logChange(5120, ", crane_arm, cranes, 150, 0", 500) + logChange(5120, ", 0.0, 1.5, 2.0, 200", 501);

Scenario twoDfxKeywordInTheDialogue()
{
    return renumberOneFile("TwoDfxKeywordIsDroppedInTheDialogue", kWithEffects, kWithEffectsRenumbered,
                           kWithEffectsChanges, 2, {.input = "fx.ide"});
}

Scenario twoDfxKeywordInABatch()
{
    Scenario s{.name = "TwoDfxKeywordIsDroppedInABatch",
               .filesBefore = {{"fx.ide", kWithEffects}},
               .arguments = {"--start", "500", "fx.ide"},
               .status = 0};
    Dialogue().out(batchLine("fx.ide", "fx.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    s.filesAfter = {{"fx.ide", kWithEffects},
                    {"fx.ide(mod).ide", processedText("fx.ide", kWithEffectsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated("fx.ide(mod).ide"), "fx.ide", kWithEffectsChanges, 2)}};
    return s;
}

} // namespace

// With --keep-sections the processed file is the input's lines in their sections: objs, tobj and anim lines
// renumbered across the sections, 2dfx lines pointed at their objects' new IDs, all else as it was.
std::string keptSectionsText(std::string_view input, std::string_view lines)
{
    return "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n#Original File location --> " +
           std::string(input) + "\n" + std::string(lines);
}

namespace {

Scenario keepSectionsInTheDialogue()
{
    const std::string input = "\xEF\xBB\xBF# crane yard\nobjs\n5120, crane_arm, cranes, 150, 0\n%broken\nend\ntobj\n"
                              "5200, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n5120, 0.0, 1.5, 2.0, 200\nend\n"
                              "anim\n5300, crane_hook, cranes, crane_anim, 150, 0\nend\ntxdp\ncranes, shared\nend\n"
                              "path\n\n5120, 1\nend\n";
    const std::string kept = "# crane yard\nobjs\n500, crane_arm, cranes, 150, 0\n%broken\nend\ntobj\n"
                             "501, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n500, 0.0, 1.5, 2.0, 200\nend\n"
                             "anim\n502, crane_hook, cranes, crane_anim, 150, 0\nend\ntxdp\ncranes, shared\nend\n"
                             "path\n\n5120, 1\nend\n";
    const std::string changes = logChange(5120, ", crane_arm, cranes, 150, 0", 500) + logSkipped("%broken") +
                                logChange(5200, ", lamp_night, lamps, 80, 0, 20, 6", 501) +
                                "2dfx reference 5120 --> 500\n" +
                                logChange(5300, ", crane_hook, cranes, crane_anim, 150, 0", 502);
    Scenario s = renumberOneFile("KeepSectionsInTheDialogue", input, "", changes, 3,
                                 {.input = "yard.ide", .skippedLines = {"%broken"}});
    s.arguments = {"--keep-sections"};
    s.filesAfter[1].bytes = keptSectionsText("yard.ide", kept);
    return s;
}

} // namespace

// A 2dfx line may refer to an object of an earlier file of the batch; the map has rows for objects alone; a
// placement file follows the objects of every section.
Scenario keepSectionsInABatch()
{
    const std::string first = "objs\n5120, crane_arm\nend\n";
    const std::string second =
        "2dfx\n5120, 1, 2\n6000, 3\nend\nanim\n5121, crane_hook, cranes, crane_anim, 150, 0\nend\n";
    Scenario s{.name = "KeepSectionsInABatch",
               .filesBefore = {{"a.ide", first}, {"b.ide", second}, {"yard.ipl", "inst\n5121, Crane_Hook, 0\nend\n"}},
               .arguments = {"--keep-sections", "--map", "ids.csv", "--start", "500", "--placement", "yard.ipl",
                             "a.ide", "b.ide"},
               .status = 0,
               .rawFiles = {"ids.csv", "yard.ipl"}};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 1))
        .out(batchLine("b.ide", "b.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 3, .ids = 2, .text = 1})
        .into(s);
    const std::string log = kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") +
                            logHeading("a.ide") + logChange(5120, ", crane_arm", 500) + logFileEnding(1) +
                            logCreated("b.ide(mod).ide") + logCreated("IDE_Process.txt") +
                            logOpened("IDE_Process.txt") + logHeading("b.ide") + "2dfx reference 5120 --> 500\n" +
                            logChange(5121, ", crane_hook, cranes, crane_anim, 150, 0", 501) + logFileEnding(2) +
                            "yard.ipl: 1 placement updated\n" + logClosing();
    s.filesAfter = {
        {"a.ide", first},
        {"b.ide", second},
        {"a.ide(mod).ide", keptSectionsText("a.ide", "objs\n500, crane_arm\nend\n")},
        {"b.ide(mod).ide",
         keptSectionsText("b.ide",
                          "2dfx\n500, 1, 2\n6000, 3\nend\nanim\n501, crane_hook, cranes, crane_anim, 150, 0\nend\n")},
        {"ids.csv", "file,index,old_id,new_id\r\na.ide,1,5120,500\r\nb.ide,1,5121,501\r\n"},
        {"yard.ipl", "inst\n501, Crane_Hook, 0\nend\n"},
        {"IDE_Kvoren.log", log}};
    return s;
}

namespace {

// A batch leaves an ID that stays as written, in its object line, its 2dfx line and its placement, and counts it
// nowhere: the map has a row only for the ID that changed, its index still the line's place among the renumbered.
Scenario batchLeavesIdsThatStayAsWritten()
{
    const std::string input = "objs\n01200, a\n+1201, b\n7, c\nend\n2dfx\n01200, 1\n7, 2\nend\n";
    const std::string yard = "inst\n01200, a, 0\n7, c, 0\nend\n";
    Scenario s{
        .name = "BatchLeavesIdsThatStayAsWritten",
        .filesBefore = {{"keep.ide", input}, {"yard.ipl", yard}},
        .arguments = {"--keep-sections", "--map", "ids.csv", "--start", "1200", "--placement", "yard.ipl", "keep.ide"},
        .status = 0,
        .rawFiles = {"ids.csv", "yard.ipl"}};
    Dialogue()
        .out(batchLine("keep.ide", "keep.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 2, .ids = 1, .text = 1})
        .into(s);
    s.filesAfter = {
        {"keep.ide", input},
        {"keep.ide(mod).ide",
         keptSectionsText("keep.ide", "objs\n01200, a\n+1201, b\n1202, c\nend\n2dfx\n01200, 1\n1202, 2\nend\n")},
        {"yard.ipl", "inst\n01200, a, 0\n1202, c, 0\nend\n"},
        {"ids.csv", "file,index,old_id,new_id\r\nkeep.ide,3,7,1202\r\n"},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("keep.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("keep.ide") + logChange(7, ", c", 1202) + "2dfx reference 7 --> 1202\n" +
                               logFileEnding(1) + "yard.ipl: 1 placement updated\n" + logClosing()}};
    return s;
}

// A 2dfx line whose ID two renumbered objects had stays as it is, with a warning: on standard error in a batch,
// in the log in both; the dialogue's texts stay as they are.
const std::string kEffectOfTwo = "objs\n7, stump\nend\n2dfx\n7, 1\nend\n";

const std::string kEffectOfTwoWarning =
    "b.ide:5: its ID 7 fits two renumbered objects (a.ide:2, b.ide:2); left as it is\n";

} // namespace

Scenario ambiguousEffectInABatch()
{
    Scenario s{.name = "AmbiguousEffectLineIsSaidInABatch",
               .filesBefore = {{"a.ide", "objs\n7, tree\nend\n"}, {"b.ide", kEffectOfTwo}},
               .arguments = {"--keep-sections", "--start", "500", "a.ide", "b.ide"},
               .status = 0};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 1))
        .err(kEffectOfTwoWarning)
        .out(batchLine("b.ide", "b.ide(mod).ide", 1))
        .totals({.files = 2, .ids = 2, .warnedFiles = 1, .warnings = 1})
        .into(s);
    s.filesAfter = {{"a.ide", "objs\n7, tree\nend\n"},
                    {"b.ide", kEffectOfTwo},
                    {"a.ide(mod).ide", keptSectionsText("a.ide", "objs\n500, tree\nend\n")},
                    {"b.ide(mod).ide", keptSectionsText("b.ide", "objs\n501, stump\nend\n2dfx\n7, 1\nend\n")},
                    {"IDE_Kvoren.log", kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                           logHeading("a.ide") + logChange(7, ", tree", 500) + logFileEnding(1) +
                                           logCreated("b.ide(mod).ide") + logCreated("IDE_Process.txt") +
                                           logOpened("IDE_Process.txt") + logHeading("b.ide") +
                                           logChange(7, ", stump", 501) + kEffectOfTwoWarning + logFileEnding(2) +
                                           logClosing()}};
    return s;
}

namespace {

Scenario ambiguousEffectInTheDialogue()
{
    const std::string input = "objs\n7, tree\n7, stump\nend\n2dfx\n7, 1\nend\n";
    Scenario s = renumberOneFile("AmbiguousEffectLineIsOnlyLoggedInTheDialogue", input, "",
                                 logChange(7, ", tree", 500) + logChange(7, ", stump", 501) +
                                     "b.ide:6: its ID 7 fits two renumbered objects (b.ide:2, b.ide:3); left as it "
                                     "is\n",
                                 2, {.input = "b.ide"});
    s.arguments = {"--keep-sections"};
    s.filesAfter[1].bytes = keptSectionsText("b.ide", "objs\n500, tree\n501, stump\nend\n2dfx\n7, 1\nend\n");
    return s;
}

} // namespace

// Only objs, tobj and anim lines are renumbered, so a cars line before them takes no ID from the 2dfx line or the
// placement of the object after it; the placement's fields are split as the game splits them, a comma missing.
Scenario keepSectionsLeaveCarsOutOfTheObjects()
{
    const std::string input = "cars\n400, car, 1\nend\nobjs\n1200, crane_base\nend\n2dfx\n1200, 0.5\nend\n";
    Scenario s{.name = "KeepSectionsLeaveCarsOutOfTheObjects",
               .filesBefore = {{"maps.ide", input}, {"yard.ipl", "inst\n1200, crane_base 0, -1836.99, 1\nend\n"}},
               .arguments = {"--keep-sections", "--start", "500", "--placement", "yard.ipl", "maps.ide"},
               .status = 0,
               .rawFiles = {"yard.ipl"}};
    Dialogue()
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 2, .ids = 1, .text = 1})
        .into(s);
    s.filesAfter = {
        {"maps.ide", input},
        {"maps.ide(mod).ide",
         keptSectionsText("maps.ide", "cars\n400, car, 1\nend\nobjs\n500, crane_base\nend\n2dfx\n500, 0.5\nend\n")},
        {"yard.ipl", "inst\n500, crane_base 0, -1836.99, 1\nend\n"},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("maps.ide") + logChange(1200, ", crane_base", 500) +
                               "2dfx reference 1200 --> 500\n" + logFileEnding(1) + "yard.ipl: 1 placement updated\n" +
                               logClosing()}};
    return s;
}

std::vector<Scenario> sectionScenarios()
{
    std::vector<Scenario> scenarios = {
        batchLeavesIdsThatStayAsWritten(), twoDfxKeywordInTheDialogue(),   twoDfxKeywordInABatch(),
        keepSectionsInTheDialogue(),       keepSectionsInABatch(),         keepSectionsLeaveCarsOutOfTheObjects(),
        ambiguousEffectInABatch(),         ambiguousEffectInTheDialogue(),
    };
    return scenarios;
}
