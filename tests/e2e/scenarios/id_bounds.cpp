// The bounds of the IDs a batch hands out (--max, --min, --reserve), start IDs that pass them, and placements
// that follow their objects by ID.
#include "e2e/scenarios/builders.h"

namespace {

// The IDs a batch should hand out: up to --max (19999 by default), none of the reserved ones (2-3, 290-319 and
// 374-399 by default, more with --reserve, none of these with --reserve none).
Scenario idsWithAMaximumAndAReservedRange()
{
    // The two run-wide bounds meet here: --max 1300 cuts the last free row at 1300, and the given
    // range 1202-1250 is reported as its own reserved row beside the built-in ones. That gives
    // 1250-1202+1 = 49 reserved IDs, and 1251-1300 leaves 50 free. The status is 1 because of the
    // clash at 1201.
    Scenario s =
        idsScenario("IdsWithAMaximumAndAReservedRange", {"--ids", "--max", "1300", "--reserve=1202-1250", "data"}, 1);
    // The rows come grouped as used, clash, reserved and free, each group ascending. The built-in
    // reserved 2-3 gets no row here because 1-4 is used.
    Dialogue()
        .err(kNotesSaid)
        .out("used      1-4            data/default.ide, data/people.ide\n"
             "used      1200-1201      data/maps/PROPS.IDE, data/maps/harbour.ide\n"
             "clash     1201           data/maps/PROPS.IDE:3, data/maps/harbour.ide:3\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "reserved  1202-1250      49 IDs\n"
             "free      5-289          285 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-1199       800 IDs\n"
             "free      1251-1300      50 IDs\n")
        .into(s);
    // idsScenario leaves filesAfter empty, so this copies in every data-tree file (each has a '/'
    // in its name). That way the run is checked to leave them all untouched.
    keepFilesInFolders(s);
    return s;
}

// --reserve none drops the built-in reserved IDs; a range given joins a used ID, which is no reserved part then.
Scenario idsAsCsvWithoutTheBuiltInReservedIds()
{
    // --reserve appears twice: none drops the built-ins, then 3-9 is added. With 3-4 used by
    // people.ide, the reserved row is 5-9 (five IDs), and --max 20 leaves the free row 10-20
    // (eleven IDs).
    Scenario s = idsScenario("IdsAsCsvWithoutTheBuiltInReservedIds",
                             {"--ids", "--csv", "--reserve", "none", "--reserve", "3-9", "--max", "20", "data"}, 1);
    // Every CSV scenario in these files sets rawOut, and their expected rows spell out the \r\n
    // endings.
    s.rawOut = true;
    // Unlike the text report, the CSV gives one used row per file, with the line of its first ID.
    // It also gives one clash row per place of the clashing ID.
    Dialogue()
        .err(kNotesSaid)
        .out("kind,first,last,count,file,line\r\n"
             "used,1,2,2,data/default.ide,3\r\n"
             "used,3,4,2,data/people.ide,2\r\n"
             "used,1200,1201,2,data/maps/PROPS.IDE,2\r\n"
             "used,1201,1201,1,data/maps/harbour.ide,3\r\n"
             "clash,1201,1201,1,data/maps/PROPS.IDE,3\r\n"
             "clash,1201,1201,1,data/maps/harbour.ide,3\r\n"
             "reserved,5,9,5,,\r\n"
             "free,10,20,11,,\r\n")
        .into(s);
    keepFilesInFolders(s);
    return s;
}

// A batch of three from --start free beside a folder that defines 1: 2 and 3 are reserved, so it starts at 4;
// with --reserve none it takes 2, 3 and 4.
Scenario startFreeBesideTheReservedIds(const std::string& name, std::vector<std::string> arguments, std::int32_t start)
{
    const std::string mine = "objs\n50, x\n51, y\n52, z\nend\n";
    // data/base.ide defines 1 and is read through --avoid data. mine.ide sits at the top, so
    // keepFilesInFolders will not add it and it is listed in filesAfter by hand.
    Scenario s{.name = name,
               .filesBefore = {{"data/base.ide", "objs\n1, a\nend\n"}, {"mine.ide", mine}},
               .arguments = std::move(arguments),
               .status = 0};
    // For start 4 this gives the line "Start ID 4: 4 to 6 are free", since the last ID is start +
    // 2.
    const std::string first = std::to_string(start);
    // One file with three IDs changed, and nothing on standard error.
    Dialogue()
        .out("Start ID " + first + ": " + first + " to " + std::to_string(start + 2) + " are free\n")
        .out(batchLine("mine.ide", "mine.ide(mod).ide", 3))
        .totals({.files = 1, .ids = 3})
        .into(s);
    // The input stays as it was, and the renumbered copy goes to mine.ide(mod).ide. With start 2
    // it reads 2, x / 3, y / 4, z. The log records each old ID with its new one and ends with the
    // count 3.
    s.filesAfter = {{"mine.ide", mine},
                    {"mine.ide(mod).ide", processedText("mine.ide", first + ", x\n" + std::to_string(start + 1) +
                                                                        ", y\n" + std::to_string(start + 2) + ", z\n")},
                    {"IDE_Kvoren.log", completeLog(logCreated("mine.ide(mod).ide"), "mine.ide",
                                                   logChange(50, ", x", start) + logChange(51, ", y", start + 1) +
                                                       logChange(52, ", z", start + 2),
                                                   3)}};
    // Adds data/base.ide, which must be left as it was.
    keepFilesInFolders(s);
    return s;
}

// A start ID of the user's whose block meets trouble is said once on standard error, and the batch goes on.
Scenario startIdWithTrouble(const std::string& name, std::vector<std::string> arguments, const std::string& said,
                            std::int32_t start)
{
    // The status is 0: with --force, or with no trouble at all, the batch is written. The trouble
    // is only said.
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = std::move(arguments), .status = 0};
    s.filesBefore.push_back({"maps.ide", kMaps});
    // said is empty for StartIdWithinTheBoundsSaysNothing, where 1199 and 1200 both lie within
    // --max 1200.
    Dialogue().err(said).out(batchLine("maps.ide", "maps.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    // kMaps defines barrel at 1200 and crate at 1201. They become start and start + 1, for example
    // 19999 and 20000 in the forced run past the maximum.
    const std::string changes =
        logChange(1200, ", barrel, props, 1, 100", start) + logChange(1201, ", crate, props, 1, 100", start + 1);
    s.filesAfter = {
        {"maps.ide", kMaps},
        {"maps.ide(mod).ide", processedText("maps.ide", std::to_string(start) + ", barrel, props, 1, 100\n" +
                                                            std::to_string(start + 1) + ", crate, props, 1, 100\n")},
        {"IDE_Kvoren.log", completeLog(logCreated("maps.ide(mod).ide"), "maps.ide", changes, 2)}};
    keepFilesInFolders(s);
    return s;
}

} // namespace

// A start ID of the user's whose block would make a clash or pass the maximum: refused before anything is written.
Scenario startIdRefused(const std::string& name, std::vector<std::string> arguments, const std::string& said)
{
    // Status 2 and nothing on standard output: the run stops before any batch line.
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = std::move(arguments), .status = 2};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().err(said).into(s);
    // The whole starting tree, including the top-level maps.ide, is expected unchanged. No (mod)
    // file and no log are written, so keepFilesInFolders is not needed.
    s.filesAfter = s.filesBefore;
    return s;
}

namespace {

// A mod's tree: 5121 is crane_base in the mod and nowhere else, so its placement named crane_arm follows it by
// its ID once --avoid tells that no other definition has it; 5120, crane_hook in the mod, is old_hook in the data
// folder too, so its placement of another model stays. Without --avoid the model name decides both. A binary
// placement file names no model: without --avoid none of its records changes, with it the one of 5121 does.
// With `besideAnother`, the folder of the placements, given to --placement, holds another definition of 5121: the
// placements of 5121 stay by its ID too.
Scenario placementsById(const std::string& name, bool avoid, bool besideAnother = false)
{
    const std::string mod = "objs\n5120, crane_hook\n5121, crane_base\nend\n";
    const std::string yard = "inst\n5121, crane_arm, 0, 1.5, 2, 3, 0, 0, 0, 1, -1\n5120, hook_b, 0\n"
                             "5120, crane_hook, 0\nend\n";
    // Three records, with the IDs 5121, 5120 and 9. The 9 is not in the batch and never changes.
    const support::BinaryFile stream{.records = {{5121, 0}, {5120, -1}, {9, -1}}};
    // The placement files are changed in place, not copied to a (mod) file. rawFiles names the one
    // whose content is bytes.
    Scenario s{.name = name,
               .filesBefore = {{"data/base.ide", "objs\n5120, old_hook\nend\n"},
                               {"mods/crane.ide", mod},
                               {"mods/yard.ipl", yard},
                               {"mods/yard_stream0.ipl", stream.bytes()}},
               .arguments = {"--start", "7000", "--placement", "mods/yard.ipl", "--placement", "mods/yard_stream0.ipl",
                             "mods/crane.ide"},
               .status = 0,
               .rawFiles = {"mods/yard_stream0.ipl"}};
    if (avoid) {
        // Put in front of the other arguments, so data/base.ide is read. There 5120 is also
        // old_hook, which keeps 5120's placements by ID from moving.
        s.arguments.insert(s.arguments.begin(), {"--avoid", "data"});
    }
    if (besideAnother) {
        // A second definition of 5121 below the folder that --placement is given. It makes 5121
        // defined outside the renumbered files too.
        s.filesBefore.push_back({"mods/parts/top.ide", "objs\n5121, crane_top\nend\n"});
        // Replaces the whole argument list. --placement now names the folder mods, whose two
        // placement files give the same messages as when named one by one.
        s.arguments = {"--avoid", "data", "--start", "7000", "--placement", "mods", "mods/crane.ide"};
    }
    // Only with --avoid and no second definition do placements follow their objects by ID. Both
    // the other cases fall back on the model name.
    const bool byId = avoid && !besideAnother;
    const std::string differs =
        "mods/yard.ipl:3: its ID 5120 belongs to crane_hook, not hook_b, in the renumbered files; left as it is\n";
    // Where no record follows by its ID, the binary file changes nothing and gets no line.
    const std::string updated = byId ? "mods/yard.ipl: 2 placements updated\nmods/yard_stream0.ipl: 1 placement "
                                       "updated\n"
                                     : "mods/yard.ipl: 1 placement updated\n";
    // Shared tail of the messages for binary records whose ID has a definition beyond the
    // renumbered files.
    const std::string elsewhere = " is also defined outside the renumbered files; left as it is\n";
    Dialogue()
        .out(batchLine("mods/crane.ide", "mods/crane.ide(mod).ide", 2))
        .err(byId ? "mods/yard.ipl:2: its model crane_arm is not the crane_base its ID 5121 is defined with; "
                    "updated by its ID, as the game places it\n" +
                        differs + "mods/yard_stream0.ipl: inst record 2: its ID 5120" + elsewhere
                  : "mods/yard.ipl:2: its ID 5121 belongs to crane_base, not crane_arm, in the renumbered files; "
                    "left as it is\n" +
                        differs +
                        (avoid ? "mods/yard_stream0.ipl: inst record 1: its ID 5121" + elsewhere +
                                     "mods/yard_stream0.ipl: inst record 2: its ID 5120" + elsewhere
                               : "mods/yard_stream0.ipl: 2 binary placements of renumbered IDs are left as they are: "
                                 "without --avoid the tool can't know that no other definition has their IDs; name "
                                 "the game's data with --avoid\n"))
        .out(updated)
        .totals({.files = byId ? 3 : 2,
                 .ids = 2,
                 .text = byId ? 2 : 1,
                 .binary = byId ? 1 : 0,
                 .warnedFiles = 2,
                 .warnings = avoid && !byId ? 4 : 3})
        .into(s);
    const std::string yardAfter =
        std::string(byId ? "7001" : "5121") +
        ", crane_arm, 0, 1.5, 2, 3, 0, 0, 0, 1, -1\n5120, hook_b, 0\n7000, crane_hook, 0\nend\n";
    // A copy of the starting records with only the first one changed. Record 2 (5120) is left in
    // every case.
    support::BinaryFile streamAfter = stream;
    streamAfter.records[0].id = byId ? 7001 : 5121;
    // The log gets the same "placements updated" lines as standard output, after the definition
    // file's ending and before its close.
    s.filesAfter = {
        {"mods/crane.ide(mod).ide", processedText("mods/crane.ide", "7000, crane_hook\n7001, crane_base\n")},
        {"mods/yard.ipl", "inst\n" + yardAfter},
        {"mods/yard_stream0.ipl", streamAfter.bytes()},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("mods/crane.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("mods/crane.ide") + logChange(5120, ", crane_hook", 7000) +
                               logChange(5121, ", crane_base", 7001) + logFileEnding(2) + updated + logClosing()}};
    // Keeps data/base.ide, mods/crane.ide and, when present, mods/parts/top.ide unchanged.
    keepFilesInFolders(s);
    return s;
}

// Seven IDs onto seven of another file's: the first five clashes are named, then how many more.
Scenario startIdOntoManyDefinitions()
{
    std::string other = "objs\n";
    std::string mine = "objs\n";
    // The heading counts all seven meetings but names only the first, at other.ide:2.
    std::string said = "Start ID 100: the batch's IDs 100 to 106 meet 7 IDs defined elsewhere (the first 100, at "
                       "other.ide:2); nothing is written. Use --start free, another start ID, or --force to write "
                       "them as given.\n";
    // At i, other.ide line i + 2 defines 100 + i, and mine.ide line i + 2 defines 5000 + i.
    // --start 100 lays mine exactly onto other.
    for (int i = 0; i < 7; ++i) {
        other += std::to_string(100 + i) + ", old_" + std::to_string(i) + "\n";
        mine += std::to_string(5000 + i) + ", new_" + std::to_string(i) + "\n";
        // Only i from 0 to 4 get a line of their own. The remaining 7 - 5 = 2 are summed up as
        // "and 2 more".
        if (i < 5) {
            said += "mine.ide:" + std::to_string(i + 2) + ": new_" + std::to_string(i) + " would get the ID " +
                    std::to_string(100 + i) + ", which is defined at other.ide:" + std::to_string(i + 2) + "\n";
        }
    }
    // --avoid is given a single file, not a folder. Status 2: refused with nothing written.
    Scenario s{.name = "StartIdOntoManyDefinitionsNamesTheFirstFive",
               .filesBefore = {{"other.ide", other + "end\n"}, {"mine.ide", mine + "end\n"}},
               .arguments = {"--start", "100", "--avoid", "other.ide", "mine.ide"},
               .status = 2};
    Dialogue().err(said + "and 2 more\n").into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// Files where folders may be: --avoid, --ids and --check (and its --against) read a file named there itself.
Scenario filesWhereFoldersMayBe(const std::string& name, const std::vector<std::string>& arguments, int status,
                                const std::string& out)
{
    // kDataTree plus maps.ide. Each run given here only reads or is a dry run, so status and
    // output are the only differences.
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = arguments, .status = status};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().out(out).into(s);
    // No run here writes anything, so every file is expected as it started.
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

// Collects this file's scenarios in one list, along with the fileRefused and usageError cases
// built elsewhere.
std::vector<Scenario> idBoundsAndPlacementsById()
{
    // Worked cases: 19999 with a batch of two reaches 20000, one past the default maximum.
    // Avoiding only PROPS.IDE, --start free skips 1 because 2-3 are reserved and two IDs in a row
    // are needed, so it starts at 4. With only default.ide read, 3 stays a reserved row and
    // 1202-19999 gives 18798 free.
    return {
        idsWithAMaximumAndAReservedRange(),
        idsAsCsvWithoutTheBuiltInReservedIds(),
        startFreeBesideTheReservedIds("StartFreeLeavesTheReservedIdsOut",
                                      {"--start", "free", "--avoid", "data", "mine.ide"}, 4),
        startFreeBesideTheReservedIds("StartFreeWithoutReservedIds",
                                      {"--start", "free", "--avoid", "data", "--reserve", "none", "mine.ide"}, 2),
        startIdRefused("StartIdPastTheMaximumIsRefused", {"--start", "19999", "maps.ide"},
                       "Start ID 19999: the batch's IDs 19999 to 20000 pass the highest ID 19999; nothing is "
                       "written. Use --start free, another start ID, or --force to write them as given.\n"),
        startIdWithTrouble("StartIdPastTheMaximumForced", {"--start", "19999", "--force", "maps.ide"},
                           "Start ID 19999: the batch's IDs 19999 to 20000 pass the highest ID 19999; it goes on "
                           "with them, as given.\n",
                           19999),
        startIdRefused("StartIdMeetingAnAvoidedDefinitionIsRefused",
                       {"--start", "1199", "--avoid", "data", "--reserve", "1199-1199", "maps.ide"},
                       kNotesSaid +
                           "Start ID 1199: the batch's IDs 1199 to 1200 meet the reserved ID 1199 and meet the ID "
                           "1200 defined at data/maps/PROPS.IDE:2; nothing is written. Use --start free, another "
                           "start ID, or --force to write them as given.\n"
                           "maps.ide:4: crate would get the ID 1200, which is defined at data/maps/PROPS.IDE:2\n"),
        startIdWithTrouble("StartIdMeetingAnAvoidedDefinitionForced",
                           {"--start", "1199", "--avoid", "data", "--reserve", "1199-1199", "--force", "maps.ide"},
                           kNotesSaid +
                               "Start ID 1199: the batch's IDs 1199 to 1200 meet the reserved ID 1199 and "
                               "meet the ID 1200 defined at data/maps/PROPS.IDE:2; it goes on with them, as given.\n",
                           1199),
        startIdWithTrouble("StartIdWithinTheBoundsSaysNothing", {"--start", "1199", "--max", "1200", "maps.ide"}, "",
                           1199),
        placementsById("PlacementFollowsItsObjectByIdWithAvoid", true),
        placementsById("PlacementByIdBesideADefinitionBelowThePlacementFolder", true, true),
        startIdOntoManyDefinitions(),
        filesWhereFoldersMayBe("IdsOfFiles", {"--ids", "data/default.ide", "data/maps/PROPS.IDE"}, 0,
                               "used      1-2            data/default.ide\n"
                               "used      1200-1201      data/maps/PROPS.IDE\n"
                               "reserved  3              1 ID\n"
                               "reserved  290-319        30 IDs\n"
                               "reserved  374-399        26 IDs\n"
                               "free      4-289          286 IDs\n"
                               "free      320-373        54 IDs\n"
                               "free      400-1199       800 IDs\n"
                               "free      1202-19999     18798 IDs\n"),
        filesWhereFoldersMayBe("CheckOfAFileAgainstAFile",
                               {"--check", "--against", "data/maps/PROPS.IDE", "data/maps/harbour.ide"}, 1,
                               "data/maps/harbour.ide:3: the ID 1201 is also defined at data/maps/PROPS.IDE:3\n"
                               "Findings: 1 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                               "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 1 in all\n"),
        filesWhereFoldersMayBe("StartFreeAvoidingAFile",
                               {"--dry-run", "--start", "free", "--avoid", "data/maps/PROPS.IDE", "maps.ide"}, 0,
                               "Dry run: nothing is written.\nStart ID 4: 4 to 5 are free\n"
                               "maps.ide -> maps.ide(mod).ide: 2 object IDs changed\n" +
                                   totalsLine({.files = 1, .ids = 2, .dryRun = true})),
        fileRefused("PlacementFileAsInputIsRefused", {"--start", "5", "yard.ipl"},
                    "the input 'yard.ipl' is a placement file, not an item definition file: give it with --placement",
                    {{"yard.ipl", "# a yard\ninst\n1200, barrel, 0, 1, 2, 3\nend\n"}}),
        fileRefused("BinaryPlacementFileFoundAsInputIsRefused", {"--start", "5", "mod"},
                    "the input 'mod/yard.ide' is a placement file, not an item definition file: give it with "
                    "--placement",
                    {{"mod/a.ide", "objs\n7, tree\nend\n"},
                     {"mod/yard.ide", support::BinaryFile{.records = {{7, -1}}}.bytes()}}),
        placementsById("PlacementByModelWithoutAvoid", false),
        usageError("MinimumAboveTheMaximum", {"--ids", "--min", "20000", "data"},
                   "the minimum 20000 is above the maximum 19999 (--max)"),
        usageError("ReservedRangeBackwards", {"--start", "5", "--reserve", "400-300", "maps.ide"},
                   "the reserved IDs must be A-B, two whole numbers from -2147483648 to 2147483647 with A not above B, "
                   "or none, not '400-300'"),
        usageError("AvoidWithoutStart", {"--avoid", "data", "maps.ide"}, "option '--avoid' needs --start"),
    };
}
