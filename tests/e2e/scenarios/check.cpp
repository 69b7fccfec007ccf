// The check of a mod (--check): each kind of finding, as text or CSV, against the game's own files, past files
// that can't be read.
#include "e2e/scenarios/builders.h"

namespace {

// A mod with each kind of finding once (a name defined twice is found at both its places), a note without sections
// and a binary placement file of the yard's area with an undefined ID and a LOD index past the yard's inst lines,
// the yard's old placement left before its inst section; the game it is checked against has a clash and an unreadable
// ID of its own, not told, while the mod's clash with it is.
const std::vector<FileBytes> kCheckTree = {
    {"game/props.ide", "objs\n1200, barrel, props, 1, 100\n1200, barrel_again, props, 1, 100\nxyz, junk\nend\n"},
    {"mod/a.ide", "objs\n1200, crane, cr, 1, 100\n1300, lamp, l, 1, 100\n25000, tower, t, 1, 100\n99999999999, big\n"
                  "end\n2dfx\n4444, 0.0, 1.0\nend\n"},
    {"mod/b.ide", "objs\n1301, LAMP, l, 1, 100\nend\n"},
    {"mod/notes.ide", "IDs: 1300-1301\n"},
    {"mod/yard_stream0.ipl", support::BinaryFile{.records = {{1300, 0}, {8888, 3}, {1301, -1}}, .padTo = 2048}.bytes()},
    {"mod/yard.ipl", "1300, lamp_old, 0, 1, 2, 3\ninst\n1300, lamp, 0, 1, 2, 3, 0, 0, 0, 1, -1\n"
                     "7777, ghost, 0, 1, 2, 3, 0, 0, 0, 1, -1\n1301, crane, 0, 1, 2, 3, 0, 0, 0, 1, 2\nend\n"},
};

const std::string kCheckTreeSkipped = "mod/notes.ide has no sections: not an item definition file, not counted\n";

// A check's last line with the count of the warnings it said on standard error above it.
std::string warningsAbove(const std::string& findings, int warnings)
{
    return findings.substr(0, findings.size() - 1) + "; " + std::to_string(warnings) +
           (warnings == 1 ? " warning above\n" : " warnings above\n");
}

// A check of the files, which it leaves as they are: its status and what it says on standard error (the files it
// could not read, first), then on standard output.
Scenario checkScenario(const std::string& name, std::vector<FileBytes> files, std::vector<std::string> arguments,
                       int status, const std::string& out, const std::string& err = "")
{
    Scenario s{.name = name, .filesBefore = std::move(files), .arguments = std::move(arguments), .status = status};
    Dialogue().err(err).out(out).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The check of that tree, with the findings of its definition files and those of its placement files.
Scenario checkOfTheTree(const std::string& name, std::vector<std::string> arguments, const std::string& definitions,
                        const std::string& placements)
{
    const bool csv = std::find(arguments.begin(), arguments.end(), "--csv") != arguments.end();
    Scenario s{.name = name, .filesBefore = kCheckTree, .arguments = std::move(arguments), .rawOut = csv};
    Dialogue().err(kCheckTreeSkipped).out(definitions + placements).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

Scenario checkFindsEveryKind()
{
    return checkOfTheTree(
        "CheckFindsEveryKindButTheGamesOwn", {"--check", "--against", "game", "mod"},
        "mod/a.ide:2: the ID 1200 is also defined at game/props.ide:2, game/props.ide:3\n"
        "mod/a.ide:3: the model lamp of the ID 1300 is also defined under the ID 1301 at mod/b.ide:2\n"
        "mod/a.ide:4: the ID 25000 (tower) is above the highest ID 19999 (--max)\n"
        "mod/a.ide:5: its ID 99999999999 lies beyond the 32-bit range the game reads\n"
        "mod/a.ide:8: the ID 4444 of this 2dfx line is defined nowhere\n"
        "mod/b.ide:2: the model LAMP of the ID 1301 is also defined under the ID 1300 at mod/a.ide:3\n",
        "mod/yard.ipl:1: this placement of the ID 1300 (lamp_old) lies outside any section: the game skips it\n"
        "mod/yard.ipl:4: the placed ID 7777 (ghost) is defined nowhere\n"
        "mod/yard.ipl:5: the placed model crane is not LAMP, which its ID 1301 is defined with at mod/b.ide:2; "
        "the game places LAMP (crane is defined at mod/a.ide:2 as ID 1200)\n"
        "mod/yard.ipl:5: its LOD index 2 is the line itself\n"
        "mod/yard_stream0.ipl: inst record 2: the placed ID 8888 is defined nowhere\n"
        "mod/yard_stream0.ipl: inst record 2: its LOD index 3 is past the last inst line of mod/yard.ipl (index 2)\n"
        "Findings: 1 clash, 2 name-twice, 2 undefined, 1 other-name, 1 2dfx-undefined, 1 past-max, 2 lod-index, "
        "1 unreadable-id, 1 outside-section; 12 in all; 1 warning above\n");
}

// The same as CSV, a row per other place, no summary; --max moves the highest ID.
Scenario checkAsCsv()
{
    return checkOfTheTree("CheckAsCsvWithAMaximum", {"--check", "--csv", "--max", "30000", "--against", "game", "mod"},
                          "kind,file,line,id,name,other,hint\r\n"
                          "clash,mod/a.ide,2,1200,crane,game/props.ide:2,\r\n"
                          "clash,mod/a.ide,2,1200,crane,game/props.ide:3,\r\n"
                          "name-twice,mod/a.ide,3,1300,lamp,mod/b.ide:2,\r\n"
                          "unreadable-id,mod/a.ide,5,,99999999999,,\r\n"
                          "2dfx-undefined,mod/a.ide,8,4444,,,\r\n"
                          "name-twice,mod/b.ide,2,1301,LAMP,mod/a.ide:3,\r\n",
                          "outside-section,mod/yard.ipl,1,1300,lamp_old,,\r\n"
                          "undefined,mod/yard.ipl,4,7777,ghost,,\r\n"
                          "other-name,mod/yard.ipl,5,1301,crane,mod/b.ide:2,crane is defined at mod/a.ide:2 as ID "
                          "1200\r\n"
                          "lod-index,mod/yard.ipl,5,1301,crane,,\r\n"
                          "undefined,mod/yard_stream0.ipl,record 2,8888,,,\r\n"
                          "lod-index,mod/yard_stream0.ipl,record 2,8888,,mod/yard.ipl,\r\n");
}

// A clean mod, its references resolved by the game it is checked against: status 0.
Scenario checkOfACleanTree()
{
    Scenario s{.name = "CheckOfACleanTree",
               .filesBefore = {{"game/default.ide", "objs\n1, ground, g, 1, 100\nend\n"},
                               {"mod/Maps/YARD.IDE", "\xEF\xBB\xBFobjs\r\n700, crane, cr, 1, 100\r\nend\r\n2dfx\r\n"
                                                     "700, 0.0\r\nend\r\n"},
                               {"mod/Maps/yard.IPL", "inst\n700, CRANE, 0, 1, 2, 3, 0, 0, 0, 1, 1\n"
                                                     "1 ground 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n"}},
               .arguments = {"--check", "--against", "game", "mod"},
               .status = 0};
    Dialogue()
        .out("Findings: 0 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, 0 lod-index, "
             "0 unreadable-id, 0 outside-section; 0 in all\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The area file of a binary placement file is the one beside it, before one of that name elsewhere; a binary one is no
// text file whose inst lines the LOD indices could count. Nothing is wrong here.
Scenario checkFindsTheAreaBesideABinaryFile()
{
    const std::string inst = "1, ground, 0, 1, 2, 3, 0, 0, 0, 1, -1\n";
    Scenario s{.name = "CheckFindsTheAreaBesideABinaryFile",
               .filesBefore = {{"mod/a.ide", "objs\n1, ground, g, 1, 100\nend\n"},
                               {"mod/a/yard.ipl", "inst\n" + inst + "end\n"},
                               {"mod/b/yard.ipl", "inst\n" + inst + inst + inst + "end\n"},
                               {"mod/b/yard_stream0.ipl", support::BinaryFile{.records = {{1, 2}}}.bytes()},
                               {"mod/c/yard.ipl", support::BinaryFile{.records = {{1, -1}}}.bytes()},
                               {"mod/c/yard_stream0.ipl", support::BinaryFile{.records = {{1, 5}}}.bytes()}},
               .arguments = {"--check", "mod"},
               .status = 0};
    s.rawFiles = {"mod/b/yard_stream0.ipl", "mod/c/yard.ipl", "mod/c/yard_stream0.ipl"};
    Dialogue()
        .out("Findings: 0 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, 0 lod-index, "
             "0 unreadable-id, 0 outside-section; 0 in all\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A folder checked and given to --against too, and the folder above it: each file is read once, as a checked one, so
// no definition clashes with itself. Nothing is wrong here.
Scenario checkOfAFolderAlsoCheckedAgainst()
{
    return checkScenario("CheckOfAFolderAlsoGivenToAgainst",
                         {{"data/game.ide", "objs\n1, ground, g, 1, 100\nend\n"},
                          {"data/mod/m.ide", "objs\n5, crane, cr, 1, 100\nend\n"},
                          {"data/mod/m.ipl", "inst\n1, ground, 0, 1, 2, 3, 0, 0, 0, 1, -1\n"
                                             "5, crane, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n"}},
                         {"--check", "--against", "data/mod", "--against", "data", "data/mod"}, 0, kNoFindings);
}

// One ID defined 12 times: each line names the first 10 of its 11 other places and counts the last.
Scenario checkCutsALongList()
{
    std::string definitions = "objs\n";
    std::string findings;
    for (int line = 2; line <= 13; ++line) {
        definitions += "7, crane, cr, 1, 100\n";
        findings += "mod/a.ide:" + std::to_string(line) + ": the ID 7 is also defined at ";
        for (int other = 2, named = 0; other <= 13 && named < 10; ++other) {
            if (other != line) {
                findings += (named++ == 0 ? "mod/a.ide:" : ", mod/a.ide:") + std::to_string(other);
            }
        }
        findings += ", \u2026, and 1 more\n";
    }
    return checkScenario("CheckCutsALongListOfPlaces", {{"mod/a.ide", definitions + "end\n"}}, {"--check", "mod"}, 1,
                         findings + "Findings: 12 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                                    "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 12 in all\n");
}

// The LOD indices count the inst lines alone, not the lines of the sections after them: index 2 is past both the
// text file's two inst lines and those of the area of the binary file beside it.
Scenario checkCountsOnlyInstLines()
{
    const std::string inst = "1, ground, 0, 1, 2, 3, 0, 0, 0, 1, ";
    Scenario s = checkScenario(
        "CheckCountsOnlyTheInstLinesForTheLodIndices",
        {{"mod/a.ide", "objs\n1, ground, g, 1, 100\nend\n"},
         {"mod/yard.ipl",
          "inst\n" + inst + "1\n" + inst + "2\nend\ncull\n1, 2, 3, 4\n5, 6, 7, 8\nend\npick\n1, 2, 3\nend\n"},
         {"mod/yard_stream0.ipl", support::BinaryFile{.records = {{1, 2}}}.bytes()}},
        {"--check", "mod"}, 1,
        "mod/yard.ipl:3: its LOD index 2 is past the last inst line of the file (index 1)\n"
        "mod/yard_stream0.ipl: inst record 1: its LOD index 2 is past the last inst line of mod/yard.ipl (index 1)\n"
        "Findings: 0 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, 2 lod-index, "
        "0 unreadable-id, 0 outside-section; 2 in all\n");
    s.rawFiles = {"mod/yard_stream0.ipl"};
    return s;
}

// An item definition file that fails at a line past 16 MiB, after two definitions, defines nothing: the ID 5 of the
// other file clashes with none of them, and a placement of the other ID is of an ID defined nowhere. A file that
// could not be read makes the status 1 even when nothing is found.
Scenario checkPastAFileCutShort(const std::string& name, bool withPlacement)
{
    const std::string big = "objs\n5, early, e, 1, 100\n6, early_too, e, 1, 100\n7" +
                            std::string((std::size_t{16} << 20) + 1, 'x') + "\nend\n";
    std::vector<FileBytes> files = {{"mod/big.ide", big}, {"mod/b.ide", "objs\n5, again, a, 1, 100\nend\n"}};
    if (withPlacement) {
        files.push_back({"mod/c.ipl", "inst\n6, early_too, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n"});
    }
    return checkScenario(name, std::move(files), {"--check", "mod"}, 1,
                         warningsAbove(withPlacement ? "mod/c.ipl:2: the placed ID 6 (early_too) is defined nowhere\n"
                                                       "Findings: 0 clash, 0 name-twice, 1 undefined, 0 other-name, 0 "
                                                       "2dfx-undefined, 0 past-max, 0 lod-index, 0 unreadable-id, 0 "
                                                       "outside-section; 1 in all\n"
                                                     : kNoFindings,
                                       1),
                         "Could not read mod/big.ide: a line is longer than 16 MiB, so it is not an item definition "
                         "file; it is not checked.\n");
}

// A file that can't be read is named with the system's reason, and the check goes on: status 1 without findings.
Scenario checkPastAnUnreadableFile()
{
    Scenario s{.name = "CheckGoesOnPastAnUnreadableFile",
               .filesBefore = {{"mod/a.ide", "objs\n5, a\nend\n"},
                               {"mod/locked.ipl", "inst\n6, b\nend\n"},
                               {"mod/z.ipl", "inst\n6, b\nend\n"}},
               .arguments = {"--check", "mod"},
               .status = 1,
               .unreadableFiles = {"mod/locked.ipl"}};
    Dialogue()
        .err("Could not open mod/locked.ipl: Permission denied; it is not checked.\n")
        .out("mod/z.ipl:2: the placed ID 6 (b) is defined nowhere\n"
             "Findings: 0 clash, 0 name-twice, 1 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, 0 lod-index, "
             "0 unreadable-id, 0 outside-section; 1 in all; 1 warning above\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

std::vector<Scenario> checkScenarios()
{
    std::vector<Scenario> scenarios = {
        checkFindsEveryKind(),
        checkAsCsv(),
        checkOfACleanTree(),
        checkPastAnUnreadableFile(),
        checkFindsTheAreaBesideABinaryFile(),
        checkOfAFolderAlsoCheckedAgainst(),
        checkCutsALongList(),
        checkCountsOnlyInstLines(),
        {.name = "CheckEndsWithStatus1ForAFileItCouldNotRead",
         .build = [] { return checkPastAFileCutShort("CheckEndsWithStatus1ForAFileItCouldNotRead", false); }},
        {.name = "CheckLendsNothingOfAFileThatFailedPartway",
         .build = [] { return checkPastAFileCutShort("CheckLendsNothingOfAFileThatFailedPartway", true); }},
    };
    return scenarios;
}
