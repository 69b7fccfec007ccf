// A server's data: item definitions of its own, a map file that places them, scripts that name them; the map
// files and scripts the tool refuses, and the check of a server.
#include "e2e/scenarios/builders.h"

namespace {

const std::string kServerIde =
    "objs\n5120, crane_base, cranes, 150, 0\n5121, crane_lod, cranes, 150, 0\n5122, lamp, lamps, 80, 0\nend\n";

// Attributes in other orders and quotes, a comment that holds a model, a vehicle's model (no object), an object
// defined nowhere; CRLF line ends and no last one.
std::string serverMap(const std::string& crane, const std::string& lamp)
{
    return "<map edf:definitions=\"editor_main\">\r\n"
           "  <!-- the crane: <object model=\"5120\"/> -->\r\n"
           "  <object id=\"crane (1)\" model=\"" +
           crane +
           "\" interior=\"0\" posX=\"102.5\" posY=\"-33.25\" posZ=\"12\"></object>\r\n"
           "  <removeWorldObject id=\"old\" lodModel='5121' radius=\"0.25\"\r\n"
           "     model = \"" +
           lamp +
           "\" posX=\"1\" posY=\"2\" posZ=\"3\"></removeWorldObject>\r\n"
           "  <vehicle id=\"car\" model=\"5120\" posX=\"0\"></vehicle>\r\n"
           "  <object id=\"gone\" model=\"9999\"></object>\r\n"
           "</map>";
}

const std::string kServerPwn =
    "public OnGameModeInit()\n{\n    CreateObject(5120, 102.5, -33.25, 12.0, 0.0, 0.0, 90.0);\n"
    "    // CreateObject(5122, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);\n"
    "    CreateObject(MODEL_LAMP, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);\n}\n\n"
    "public OnPlayerConnect(playerid)\n{\n"
    "    RemoveBuildingForPlayer(playerid, 5121, 0.0, 0.0, 0.0, 0.25);\n    return 1;\n}\n";

const std::string kServerLua = "createObject(5122, 1, 2, 3)\nremoveWorldModel(1200, 10, 0, 0, 0)\n";

const std::string kServerMapName = "server/maps/docks.map";

// The map file's values of the crane and the lamp: as written before a run, as the run leaves them, and what the run
// says of them beyond the removal's warning.
struct ServerValues {
    std::string crane = "5120";
    std::string lamp = "5122";
    std::string craneAfter = "7000";
    std::string lampAfter = "7002";
    std::string said{};
    int updated = 2;
};

// The game defines 5121 too: its removal may mean the game's object, so it stays.
std::vector<FileBytes> serverTree(const ServerValues& values = {})
{
    return {{"game/props.ide", "objs\n1200, crate, props, 1, 100\n5121, old_lod, props, 1, 100\nend\n"},
            {"server/objects.ide", kServerIde},
            {kServerMapName, serverMap(values.crane, values.lamp)},
            {"server/scripts/main.pwn", kServerPwn},
            {"server/scripts/extra.lua", kServerLua}};
}

// What the scripts name, told once the files are in place; the comment's call is told too.
const std::string kServerScriptNotes =
    "server/scripts/extra.lua:1: the script names the old ID 5122 (now 7002); change it by hand\n"
    "server/scripts/main.pwn:3: the script names the old ID 5120 (now 7000); change it by hand\n"
    "server/scripts/main.pwn:4: the script names the old ID 5122 (now 7002); change it by hand\n"
    "server/scripts/main.pwn:10: the script names the ID 5121, which the run renumbered to 7001 but a definition "
    "outside the run has too; look at it by hand\n";

const std::vector<std::string> kServerReplaced = {"server/objects.ide", kServerMapName};

// The server moved into 7000 and up in place: the map file's object models follow, its scripts are told.
Scenario serverRunsInPlace(const std::string& name = "ServerMapAndScriptsInPlace", const ServerValues& values = {})
{
    const std::vector<FileBytes> before = serverTree(values);
    Scenario s{.name = name,
               .filesBefore = before,
               .arguments = {"--in-place", "--start", "7000", "--avoid", "game", "--placement", "server", "server"},
               .status = 0};
    const std::string updated = kServerMapName + ": " + std::to_string(values.updated) +
                                (values.updated == 1 ? " placement updated\n" : " placements updated\n");
    // The map file's warnings, and the scripts' four calls in two files.
    const int warnings = 5 + (values.said.empty() ? 0 : 1);
    Dialogue()
        .err(kServerMapName + ":4: its ID 5121 is also defined outside the renumbered files; left as it is\n" +
             values.said)
        .out(batchLine("server/objects.ide", "server/objects.ide", 3))
        .out(updated)
        .err(kServerScriptNotes)
        .totals({.files = 2, .ids = 3, .map = values.updated, .warnedFiles = 3, .warnings = warnings})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = before;
    for (FileBytes& file : s.filesAfter) {
        file.bytes = file.name == "server/objects.ide" ? "objs\n7000, crane_base, cranes, 150, 0\n7001, crane_lod, "
                                                         "cranes, 150, 0\n7002, lamp, lamps, 80, 0\nend\n"
                     : file.name == kServerMapName     ? serverMap(values.craneAfter, values.lampAfter)
                                                       : file.bytes;
    }
    keepInBackup(s, before, kServerReplaced);
    s.filesAfter.push_back({"IDE_Kvoren.log", kFreshLogStart + logOpened("server/objects.ide") +
                                                  logOpened("IDE_Process.txt") + logHeading("server/objects.ide") +
                                                  logChange(5120, ", crane_base, cranes, 150, 0", 7000) +
                                                  logChange(5121, ", crane_lod, cranes, 150, 0", 7001) +
                                                  logChange(5122, ", lamp, lamps, 80, 0", 7002) + logFileEnding(3) +
                                                  updated + logClosing()});
    return s;
}

// The map file names the crane 05120, and the run gives each object its own ID again: no ID changes, so the map
// file's value stays as written, the scripts' calls need no change, nothing is written (the log neither) and no
// backup folder is made; the dry run says that none would be.
Scenario serverMapOfLeadingZerosInPlace()
{
    std::vector<FileBytes> before = serverTree();
    bytesOf(before, kServerMapName) = serverMap("05120", "5122");
    before.push_back({"IDE_Kvoren.log", "the log of an earlier run\n"});
    Scenario s{
        .name = "ServerMapValueOfLeadingZerosInPlace",
        .filesBefore = before,
        .arguments = {"--in-place", "--force", "--start", "5120", "--avoid", "game", "--placement", "server", "server"},
        .status = 0};
    Dialogue()
        .err(
            "Start ID 5120: the batch's IDs 5120 to 5122 meet the ID 5121 defined at game/props.ide:3; it goes on with "
            "them, as given.\n")
        .err(kServerMapName + ":4: its ID 5121 is also defined outside the renumbered files; left as it is\n")
        .totals({.warnedFiles = 1, .warnings = 1})
        .out("No file changed: no backup folder was made.\n")
        .into(s);
    s.filesAfter = before;
    return s;
}

// Without --avoid nothing tells that no other definition has an ID: the map file keeps every model, said once. With
// --verbose, the map file in which nothing changes gets its line all the same.
Scenario serverWithoutAvoid()
{
    Scenario s{.name = "DryRunServerMapWithoutAvoid",
               .filesBefore = serverTree(),
               .arguments = {"--dry-run", "--verbose", "--start", "7000", "--placement", "server", "server"},
               .status = 0,
               .rawFiles = {kServerMapName}};
    std::string notes = kServerScriptNotes;
    const std::string looked = "the ID 5121, which the run renumbered to 7001 but a definition outside the run has "
                               "too; look at it by hand";
    notes.replace(notes.find(looked), looked.size(), "the old ID 5121 (now 7001); change it by hand");
    Dialogue()
        .out(kDryRunLine)
        .out(batchLine("server/objects.ide", "server/objects.ide(mod).ide", 3))
        .err(kServerMapName + ": 3 map placements of renumbered IDs are left as they are: without --avoid the tool "
                              "can't know that no other definition has their IDs; name the game's data with --avoid\n")
        .out(kServerMapName + ": 0 placements updated\n")
        .err(notes)
        .totals({.files = 1, .ids = 3, .warnedFiles = 3, .warnings = 5, .dryRun = true})
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The check reads the map file's object models: the one defined nowhere is a finding (and the server's clash with
// the game too).
Scenario checkOfAServer()
{
    Scenario s{.name = "CheckReadsAServersMapFile",
               .filesBefore = serverTree(),
               .arguments = {"--check", "--against", "game", "server"},
               .status = 1,
               .rawFiles = {kServerMapName}};
    Dialogue()
        .out(kServerMapName + ":7: the placed ID 9999 is defined nowhere\n"
                              "server/objects.ide:3: the ID 5121 is also defined at game/props.ide:3\n"
                              "Findings: 1 clash, 0 name-twice, 1 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                              "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 2 in all\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A map value that holds a digit but is no ID the tool reads is a finding; written to a CSV, a value that a
// spreadsheet would run as a formula is shown as text.
Scenario checkOfAServerWithAValueThatIsNoId(bool csv)
{
    const std::string lamp = csv ? "=5122+1" : "0x1402";
    Scenario s{.name = csv ? "CheckAsCsvOfAMapValueThatIsNoId" : "CheckTellsAMapValueThatIsNoId",
               .filesBefore = serverTree({.crane = "&#53;120", .lamp = lamp}),
               .arguments = {"--check", "--against", "game", "server"},
               .status = 1,
               .rawFiles = {kServerMapName}};
    if (csv) {
        s.arguments.insert(s.arguments.begin() + 1, "--csv");
        s.rawOut = true;
        Dialogue()
            .out("kind,file,line,id,name,other,hint\r\n"
                 "unreadable-id," +
                 kServerMapName + ",5,,\"'=5122+1\",,\r\nundefined," + kServerMapName +
                 ",7,9999,,,\r\n"
                 "clash,server/objects.ide,3,5121,crane_lod,game/props.ide:3,\r\n")
            .into(s);
    } else {
        Dialogue()
            .out(kServerMapName + ":5: its value '0x1402' is not an ID the tool can update\n" + kServerMapName +
                 ":7: the placed ID 9999 is defined nowhere\n"
                 "server/objects.ide:3: the ID 5121 is also defined at game/props.ide:3\n"
                 "Findings: 1 clash, 0 name-twice, 1 undefined, 0 other-name, 0 2dfx-undefined, 0 past-max, 0 "
                 "lod-index, 1 unreadable-id, 0 outside-section; 3 in all\n")
            .into(s);
    }
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

std::vector<Scenario> serverScenarios()
{
    return {
        serverRunsInPlace(),
        // The scripts were never touched.
        undoOf("ServerMapAndScriptsUndo", serverRunsInPlace(), kServerReplaced, serverTree()),
        // The server's XML reader decodes references and passes spaces by: so does the tool, keeping the spaces.
        serverRunsInPlace("ServerMapValuesWithReferencesAndSpaces",
                          {.crane = "&#53;120", .lamp = " &#x35;122\t", .lampAfter = " 7002\t"}),
        serverRunsInPlace("ServerMapValueThatIsNoId",
                          {.lamp = "5122.0",
                           .lampAfter = "5122.0",
                           .said = kServerMapName + ":5: its value '5122.0' is not an ID the tool can update; left as "
                                                    "it is\n",
                           .updated = 1}),
        serverWithoutAvoid(),
        serverMapOfLeadingZerosInPlace(),
        inPlaceDryRunOf(serverMapOfLeadingZerosInPlace()),
        checkOfAServer(),
        checkOfAServerWithAValueThatIsNoId(false),
        checkOfAServerWithAValueThatIsNoId(true),
        fileRefused("MapFileNotWellFormed", {"--start", "5", "--placement", "docks.map", "maps.ide"},
                    "the placement file 'docks.map' is a map file that is not well-formed: line 2: a tag that does "
                    "not end",
                    {{"docks.map", "<map>\n<object model=\"1\"\n"}}),
        fileRefused("MapFileNotWellFormedThroughAFolder", {"--start", "5", "--placement", "srv", "maps.ide"},
                    "the placement file 'srv/docks.map' is a map file that is not well-formed: line 1: an attribute "
                    "value that does not end",
                    {{"srv/docks.map", "<object model=\"5"}}),
        usageError("ScriptNamedAsAPlacementFile", {"--start", "5", "--placement", "main.pwn", "maps.ide"},
                   "the placement file 'main.pwn' is a script, which the tool only reads through a folder given to "
                   "--placement",
                   {{"main.pwn", "CreateObject(1200, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);\n"}}),
    };
}
