// A mod's tree in one command: its folders as a batch's arguments, placement files found below them, checked
// before and after.
#include "e2e/scenarios/builders.h"

namespace {

// The game's own files, and a map mod beside them whose IDs clash with the game's: sub-folders, a name in capitals,
// sections the batch keeps, a note that is no item definition file, placement files in their folders (with a
// line the tool is not sure of and one that places an object of the game) and a binary placement file.
const std::vector<FileBytes> kGameTree = {
    {"game/data/default.ide", "# the game's own objects\nobjs\n1, ground, ground, 1, 100\n2, wall, wall, 1, 100\n"
                              "3, fence, fence, 1, 100\nend\npeds\n4, man, man\n5, woman, woman\nend\n"},
    {"game/data/maps/props.ide",
     "objs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\n1202, bin, props, 1, 100\nend\n"},
};

const std::string kModNote = "IDs this mod uses:\n1200-1202\n5000-5002\n";

const std::string kYardIde = "# crane yard\nobjs\n1200, crane_arm, cranes, 150, 0\n1201, crane_base, cranes, 150, 0\n"
                             "end\ntobj\n1202, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n1200, 0.0, 1.5, 2.0, 200\n"
                             "end\n";

const std::string kYardIpl = "# crane yard\r\ninst\r\n1200, crane_arm, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1\r\n"
                             "1201, crane_base, 0, 102.5, -33.25, 0.0, 0, 0, 0, 1, -1\r\n"
                             "1201, crane_arm, 0, 80.0, -20.0, 12.0, 0, 0, 0, 1, -1\r\n"
                             "1202, lamp_night, 0, 90.0, -30.0, 0.0, 0, 0, 0, 1, -1\r\n"
                             "1, ground, 0, 100.0, -30.0, 0.0, 0, 0, 0, 1, -1\r\nend\r\n";

const std::string kDocksIde = "objs\n5000, dock_a, docks, 200, 0\n5001, dock_b, docks, 200, 0\nend\nanim\n"
                              "5002, dock_gate, docks, gate_anim, 200, 0\nend\n";

const std::string kDocksIpl = "inst\n5000, dock_a, 0, 10.0, 20.0, 0.0, 0, 0, 0, 1, -1\n"
                              "5001, DOCK_B, 0, 30.0, 20.0, 0.0, 0, 0, 0, 1, -1\n"
                              "5002, dock_gate, 0, 50.0, 20.0, 0.0, 0, 0, 0, 1, -1\n"
                              "1200, crane_arm, 0, 60.0, 20.0, 12.0, 0, 0, 0, 1, -1\nend\n";

// The docks' streamed placements: the three dock objects and one of ID 1200, which the game defines too.
support::BinaryFile docksStream(std::int32_t dockA, std::int32_t dockB, std::int32_t gate)
{
    return {.records = {{dockA, 0, 10.0F}, {dockB, 1, 30.0F}, {gate, 2, 50.0F}, {1200, 3, 60.0F}}, .padTo = 2048};
}

const std::string kDocksStream = docksStream(5000, 5001, 5002).bytes();

} // namespace

std::vector<FileBytes> modTree()
{
    std::vector<FileBytes> tree = kGameTree;
    tree.insert(tree.end(), {{"mod/readme.ide", kModNote},
                             {kYardName, kYardIde},
                             {"mod/data/maps/yard/yard.ipl", kYardIpl},
                             {kDocksName, kDocksIde},
                             {"mod/data/maps/docks/docks.ipl", kDocksIpl},
                             {kDocksStreamName, kDocksStream}});
    return tree;
}

namespace {

const std::vector<std::string> kModRun = {"--keep-sections", "--start", "free",  "--avoid", "game",
                                          "--placement",     "mod",     "--map", "ids.csv", "mod"};

const std::vector<std::string> kModRawFiles = {"ids.csv", "mod/data/maps/yard/yard.ipl",
                                               "mod/data/maps/docks/docks.ipl", kDocksStreamName};

} // namespace

// The files of the mod once the batch is done: each processed file beside its input, the placement files updated.
std::vector<FileBytes> modTreeRenumbered()
{
    std::vector<FileBytes> tree = modTree();
    const auto file = [&](const std::string& name) -> std::string& {
        return std::find_if(tree.begin(), tree.end(), [&](const FileBytes& f) { return f.name == name; })->bytes;
    };
    file("mod/data/maps/yard/yard.ipl") =
        "# crane yard\r\ninst\r\n9, crane_arm, 0, 102.5, -33.25, 12.0, 0, 0, 0, 1, -1\r\n"
        "10, crane_base, 0, 102.5, -33.25, 0.0, 0, 0, 0, 1, -1\r\n"
        "1201, crane_arm, 0, 80.0, -20.0, 12.0, 0, 0, 0, 1, -1\r\n"
        "11, lamp_night, 0, 90.0, -30.0, 0.0, 0, 0, 0, 1, -1\r\n"
        "1, ground, 0, 100.0, -30.0, 0.0, 0, 0, 0, 1, -1\r\nend\r\n";
    file("mod/data/maps/docks/docks.ipl") =
        "inst\n6, dock_a, 0, 10.0, 20.0, 0.0, 0, 0, 0, 1, -1\n7, DOCK_B, 0, 30.0, 20.0, 0.0, 0, 0, 0, 1, -1\n"
        "8, dock_gate, 0, 50.0, 20.0, 0.0, 0, 0, 0, 1, -1\n9, crane_arm, 0, 60.0, 20.0, 12.0, 0, 0, 0, 1, -1\n"
        "end\n";
    file(kDocksStreamName) = docksStream(6, 7, 8).bytes();
    tree.insert(
        tree.end(),
        {{kDocksName + "(mod).ide", keptSectionsText(kDocksName, "objs\n6, dock_a, docks, 200, 0\n7, dock_b, docks, "
                                                                 "200, 0\nend\nanim\n8, dock_gate, docks, gate_anim, "
                                                                 "200, 0\nend\n")},
         {kYardName + "(mod).ide",
          keptSectionsText(kYardName, "# crane yard\nobjs\n9, crane_arm, cranes, 150, 0\n10, crane_base, cranes, "
                                      "150, 0\nend\ntobj\n11, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n9, 0.0, "
                                      "1.5, 2.0, 200\nend\n")},
         {"ids.csv", "file,index,old_id,new_id\r\n" + kDocksName + ",1,5000,6\r\n" + kDocksName + ",2,5001,7\r\n" +
                         kDocksName + ",3,5002,8\r\n" + kYardName + ",1,1200,9\r\n" + kYardName + ",2,1201,10\r\n" +
                         kYardName + ",3,1202,11\r\n"}});
    return tree;
}

namespace {

// 1. See the IDs: the mod clashes with the game.
Scenario modWorkflowSeesTheIds()
{
    Scenario s{
        .name = "ModWorkflowSeesTheIds", .filesBefore = modTree(), .arguments = {"--ids", "game", "mod"}, .status = 1};
    Dialogue()
        .err("mod/readme.ide has no sections: not an item definition file, not counted\n")
        .out("used      1-5            game/data/default.ide\n"
             "used      1200-1202      game/data/maps/props.ide, mod/data/maps/yard/yard.ide\n"
             "used      5000-5002      mod/data/maps/docks/DOCKS.IDE\n"
             "clash     1200           game/data/maps/props.ide:2, mod/data/maps/yard/yard.ide:3\n"
             "clash     1201           game/data/maps/props.ide:3, mod/data/maps/yard/yard.ide:4\n"
             "clash     1202           game/data/maps/props.ide:4, mod/data/maps/yard/yard.ide:7\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      6-289          284 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-1199       800 IDs\n"
             "free      1203-4999      3797 IDs\n"
             "free      5003-19999     14997 IDs\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

// 4. Run: every .ide file of the mod renumbered into free IDs, its placement files updated, in one command.
Scenario modWorkflowRuns()
{
    Scenario s{.name = "ModWorkflowRunsInOneCommand",
               .filesBefore = modTree(),
               .arguments = kModRun,
               .status = 0,
               .rawFiles = kModRawFiles};
    Dialogue()
        .err(kModSkipped)
        .out("Start ID 6: 6 to 11 are free\n")
        .out(batchLine(kDocksName, kDocksName + "(mod).ide", 3))
        .out(batchLine(kYardName, kYardName + "(mod).ide", 3))
        .err(kDocksStreamWarning)
        .err("mod/data/maps/yard/yard.ipl:5: its ID 1201 belongs to crane_base, not crane_arm, in the renumbered "
             "files; left as it is\n")
        .out(kModPlacementsUpdated)
        .totals({.files = 5, .ids = 6, .text = 7, .binary = 3, .warnedFiles = 2, .warnings = 2})
        .into(s);
    s.filesAfter = modTreeRenumbered();
    s.filesAfter.push_back(
        {"IDE_Kvoren.log",
         kFreshLogStart + logCreated(kDocksName + "(mod).ide") + logOpened("IDE_Process.txt") + logHeading(kDocksName) +
             logChange(5000, ", dock_a, docks, 200, 0", 6) + logChange(5001, ", dock_b, docks, 200, 0", 7) +
             logChange(5002, ", dock_gate, docks, gate_anim, 200, 0", 8) + logFileEnding(3) +
             logCreated(kYardName + "(mod).ide") + logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") +
             logHeading(kYardName) + logChange(1200, ", crane_arm, cranes, 150, 0", 9) +
             logChange(1201, ", crane_base, cranes, 150, 0", 10) +
             logChange(1202, ", lamp_night, lamps, 80, 0, 20, 6", 11) + "2dfx reference 1200 --> 9\n" +
             logFileEnding(6) + kModPlacementsUpdated + logClosing()});
    return s;
}

namespace {

// The mod once each processed file is in the place of its input.
std::vector<FileBytes> modTreeMoved()
{
    std::vector<FileBytes> moved;
    for (const FileBytes& file : modTreeRenumbered()) {
        if (file.name.ends_with("(mod).ide")) {
            const std::string input = file.name.substr(0, file.name.size() - std::string("(mod).ide").size());
            std::erase_if(moved, [&](const FileBytes& done) { return done.name == input; });
            moved.push_back({input, file.bytes});
        } else if (!std::any_of(moved.begin(), moved.end(),
                                [&](const FileBytes& done) { return done.name == file.name; })) {
            moved.push_back(file);
        }
    }
    return moved;
}

// 5. Check again, once each processed file is in the place of its input: no clash.
Scenario modWorkflowChecksAgain()
{
    Scenario s{.name = "ModWorkflowChecksAgainWithoutAClash",
               .filesBefore = modTreeMoved(),

               .arguments = {"--ids", "game", "mod"},
               .status = 0};
    Dialogue()
        .err("mod/readme.ide has no sections: not an item definition file, not counted\n")
        .out("used      1-11           game/data/default.ide, mod/data/maps/docks/DOCKS.IDE, "
             "mod/data/maps/yard/yard.ide\n"
             "used      1200-1202      game/data/maps/props.ide\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      12-289         278 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-1199       800 IDs\n"
             "free      1203-19999     18797 IDs\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The check of the mod against the game, which says the two files it can't check first and then its findings.
Scenario modWorkflowCheck(const std::string& name, std::vector<FileBytes> tree, const std::string& findings)
{
    Scenario s{.name = name, .filesBefore = std::move(tree), .arguments = {"--check", "--against", "game", "mod"}};
    Dialogue().err("mod/readme.ide has no sections: not an item definition file, not counted\n").out(findings).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// 2. Check before a run: the mod's yard takes the game's IDs, and one placement of the yard is not of the model its
// ID is defined with; the game's own files tell nothing of their own.
Scenario modWorkflowChecksBefore()
{
    return modWorkflowCheck(
        "ModWorkflowChecksBefore", modTree(),
        "mod/data/maps/yard/yard.ide:3: the ID 1200 is also defined at game/data/maps/props.ide:2\n"
        "mod/data/maps/yard/yard.ide:4: the ID 1201 is also defined at game/data/maps/props.ide:3\n"
        "mod/data/maps/yard/yard.ide:7: the ID 1202 is also defined at game/data/maps/props.ide:4\n"
        "mod/data/maps/yard/yard.ipl:5: the placed model crane_arm is not crane_base, which its ID 1201 is defined "
        "with at mod/data/maps/yard/yard.ide:4; the game places crane_base (crane_arm is defined at "
        "mod/data/maps/yard/yard.ide:3 as ID 1200)\n"
        "Findings: 3 clash, 0 name-twice, 0 undefined, 1 other-name, 0 2dfx-undefined, 0 past-max, 0 lod-index, "
        "0 unreadable-id, 0 outside-section; 4 in all; 1 warning above\n");
}

// 5. Check after the run: the clashes are gone; the placement the run left as it was now places the game's crate.
Scenario modWorkflowChecksAfter()
{
    return modWorkflowCheck(
        "ModWorkflowChecksAfter", modTreeMoved(),
        "mod/data/maps/yard/yard.ipl:5: the placed model crane_arm is not crate, which its ID 1201 is defined with at "
        "game/data/maps/props.ide:3; the game places crate (crane_arm is defined at mod/data/maps/yard/yard.ide:5 as "
        "ID 9)\n"
        "Findings: 0 clash, 0 name-twice, 0 undefined, 1 other-name, 0 2dfx-undefined, 0 past-max, 0 lod-index, "
        "0 unreadable-id, 0 outside-section; 1 in all; 1 warning above\n");
}

// The same command again, the results not moved: they are found beside their inputs, and nothing is written.
Scenario modWorkflowRunAgainOverItsResults()
{
    Scenario s{.name = "ModWorkflowRunAgainOverItsResultsIsAUsageError",
               .filesBefore = modTreeRenumbered(),
               .arguments = kModRun,
               .status = 2};
    Dialogue()
        .err(kModSkipped)
        .err("ide-kvoren: the processed file '" + kDocksName + "(mod).ide' of '" + kDocksName +
             "' would overwrite the input '" + kDocksName + "(mod).ide'\n" + kUsageHint)
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

std::vector<Scenario> modTreeScenarios()
{
    std::vector<Scenario> scenarios = {
        modWorkflowSeesTheIds(),   modWorkflowRuns(),        modWorkflowChecksAgain(),
        modWorkflowChecksBefore(), modWorkflowChecksAfter(), modWorkflowRunAgainOverItsResults(),
    };
    return scenarios;
}
