// Free IDs (--ids): the used, reserved and free IDs of a data folder, as text or CSV, through links, long paths
// and entries that can't be examined.
#include "e2e/scenarios/builders.h"

namespace {

// The reserved and free rows of the data tree, which defines 1-4 and 1200-1201.
const std::string kDataTreeIdsLeft = "reserved  290-319        30 IDs\n"
                                     "reserved  374-399        26 IDs\n"
                                     "free      5-289          285 IDs\n"
                                     "free      320-373        54 IDs\n"
                                     "free      400-1199       800 IDs\n"
                                     "free      1202-19999     18798 IDs\n";

// The report of the data tree's maps folder.
const std::string kMapsFolderIds = "used      1200-1201      data/maps/PROPS.IDE, data/maps/harbour.ide\n"
                                   "clash     1201           data/maps/PROPS.IDE:3, data/maps/harbour.ide:3\n"
                                   "reserved  2-3            2 IDs\n"
                                   "reserved  290-319        30 IDs\n"
                                   "reserved  374-399        26 IDs\n"
                                   "free      1              1 ID\n"
                                   "free      4-289          286 IDs\n"
                                   "free      320-373        54 IDs\n"
                                   "free      400-1199       800 IDs\n"
                                   "free      1202-19999     18798 IDs\n";

} // namespace

// The files below folders that a scenario starts with and that the run must leave as they were.
void keepFilesInFolders(Scenario& s)
{
    for (const FileBytes& file : s.filesBefore) {
        const bool named = std::any_of(s.filesAfter.begin(), s.filesAfter.end(),
                                       [&](const FileBytes& after) { return after.name == file.name; });
        if (file.name.find('/') != std::string::npos && !named) {
            s.filesAfter.push_back(file);
        }
    }
}

Scenario idsScenario(const std::string& name, const std::vector<std::string>& arguments, int status)
{
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = arguments, .status = status};
    s.filesAfter = {};
    return s;
}

namespace {

Scenario idsOfAFolderTree()
{
    Scenario s = idsScenario("IdsOfAFolderTreeWithAClash", {"--ids", "data"}, 1);
    Dialogue()
        .err(kNotesSaid)
        .out("used      1-4            data/default.ide, data/people.ide\n"
             "used      1200-1201      data/maps/PROPS.IDE, data/maps/harbour.ide\n"
             "clash     1201           data/maps/PROPS.IDE:3, data/maps/harbour.ide:3\n" +
             kDataTreeIdsLeft)
        .into(s);
    keepFilesInFolders(s);
    return s;
}

Scenario idsAsCsvFromAMinimum()
{
    Scenario s = idsScenario("IdsAsCsvFromAMinimum", {"--ids", "--csv", "--min", "1100", "data/"}, 1);
    s.rawOut = true;
    Dialogue()
        .err("data/notes.ide has no sections: not an item definition file, not counted\n")
        .out("kind,first,last,count,file,line\r\n"
             "used,1,2,2,data/default.ide,3\r\n"
             "used,3,4,2,data/people.ide,2\r\n"
             "used,1200,1201,2,data/maps/PROPS.IDE,2\r\n"
             "used,1201,1201,1,data/maps/harbour.ide,3\r\n"
             "clash,1201,1201,1,data/maps/PROPS.IDE,3\r\n"
             "clash,1201,1201,1,data/maps/harbour.ide,3\r\n"
             "reserved,290,319,30,,\r\n"
             "reserved,374,399,26,,\r\n"
             "free,1100,1199,100,,\r\n"
             "free,1202,19999,18798,,\r\n")
        .into(s);
    keepFilesInFolders(s);
    return s;
}

// A folder given again, and inside another one given, is read once: each file keeps the path it was found under
// first.
Scenario idsOfFoldersGivenTwice()
{
    Scenario s = idsScenario("IdsOfFoldersGivenTwiceReadEachFileOnce", {"--ids", "data/maps", "./data", "data"}, 1);
    Dialogue()
        .err("./data/notes.ide has no sections: not an item definition file, not counted\n")
        .out("used      1-4            ./data/default.ide, ./data/people.ide\n"
             "used      1200-1201      data/maps/PROPS.IDE, data/maps/harbour.ide\n"
             "clash     1201           data/maps/PROPS.IDE:3, data/maps/harbour.ide:3\n" +
             kDataTreeIdsLeft)
        .into(s);
    keepFilesInFolders(s);
    return s;
}

// An unreadable file or folder is named with the system's reason and skipped; the rest is still counted.
Scenario idsWithAnUnreadableFile()
{
    Scenario s = idsScenario("IdsWithAnUnreadableFileAndAMissingFolder", {"--ids", "data/maps", "gone"}, 1);
    s.filesBefore.push_back({"data/maps/locked.ide", "objs\n1, locked\nend\n"});
    s.unreadableFiles = {"data/maps/locked.ide"};
    Dialogue()
        .err("Could not read the folder gone: No such file or directory; its IDs are not counted.\n"
             "Could not open data/maps/locked.ide: Permission denied; its IDs are not counted.\n")
        .out(kMapsFolderIds)
        .into(s);
    keepFilesInFolders(s);
    return s;
}

// A file that can't be read to its end counts none of its IDs, not even those before the failure; a link that leads
// nowhere is a file that can't be read. Either makes the status 1, clash or not.
Scenario idsOfFilesThatCanNotBeReadWhole()
{
    const std::string big = "objs\n7, early\n8" + std::string((std::size_t{16} << 20) + 1, 'x') + "\n9, late\nend\n";
    Scenario s{.name = "IdsOfFilesThatCanNotBeReadWhole",
               .filesBefore = {{"data/big.ide", big}, {"data/people.ide", "peds\n3, man\nend\n"}},
               .linksBefore = {{"data/gone.ide", "nowhere.ide"}},
               .arguments = {"--ids", "data"},
               .status = 1};
    Dialogue()
        .err("Could not read data/big.ide: a line is longer than 16 MiB, so it is not an item definition file; its "
             "IDs are not counted.\n"
             "Could not open data/gone.ide: No such file or directory; its IDs are not counted.\n")
        .out("used      3              data/people.ide\n"
             "reserved  2              1 ID\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      1              1 ID\n"
             "free      4-289          286 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-19999      19600 IDs\n")
        .into(s);
    keepFilesInFolders(s);
    return s;
}

// Each file is read once, whichever folders and links lead to it; a link to a folder is not followed. Without a
// clash the status is 0.
Scenario idsThroughLinksAndAFolderGivenTwice()
{
    Scenario s{.name = "IdsThroughLinksAndAFolderGivenTwice",
               .filesBefore = {{"more/people.ide", "peds\n3, man, man\n4, woman, woman\nend\n"}},
               .linksBefore = {{"more/zz-again.ide", "people.ide"}, {"more/loop", "."}, {"more/up", ".."}},
               .arguments = {"--ids", "more", "more/", "./more"},
               .status = 0};
    Dialogue()
        .out("used      3-4            more/people.ide\n"
             "reserved  2              1 ID\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      1              1 ID\n"
             "free      5-289          285 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-19999      19600 IDs\n")
        .into(s);
    keepFilesInFolders(s);
    s.filesAfter.push_back({"more/zz-again.ide", s.filesBefore.front().bytes}); // read through its link
    return s;
}

// Links to folders are not entered, however the system reports them (wine: as reparse points without a tag), a
// folder reached again is never entered again, and a file with two names counts once.
Scenario idsThroughFolderLoopsAndAHardLink()
{
    const std::string defines = "objs\n10, x\nend\n";
    Scenario s{.name = "IdsThroughFolderLoopsAndAHardLink",
               .filesBefore = {{"data/a.ide", defines}},
               .directoriesBefore = {"data/sub"},
               .folderLinksBefore = {{"data/sub/loop", ".."}, {"data/sub/top", "../.."}},
               .hardLinksBefore = {{"data/sub/hl.ide", "data/a.ide"}},
               .arguments = {"--ids", "data"},
               .status = 0};
    Dialogue()
        .out("used      10             data/a.ide\n"
             "reserved  2-3            2 IDs\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      1              1 ID\n"
             "free      4-9            6 IDs\n"
             "free      11-289         279 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-19999      19600 IDs\n")
        .into(s);
    s.filesAfter = {{"data/a.ide", defines}, {"data/sub/hl.ide", defines}};
    return s;
}

} // namespace

// An entry that can't be examined (in a folder that can be read but not searched) may be an item definition
// file: it is named, and the status says the report is not whole; --start free then writes nothing.
Scenario entriesThatCannotBeExamined(const std::string& name, const std::vector<std::string>& arguments,
                                     const std::string& said, const std::string& out)
{
    Scenario s{.name = name,
               .filesBefore = {{"data/a.ide", "objs\n1, a\nend\n"},
                               {"data/locked/b.ide", "objs\n2, b\nend\n"},
                               {"mine.ide", "objs\n7, x\nend\n"}},
               .arguments = arguments,
               .status = 1,
               .unsearchableFolders = {"data/locked"}};
    Dialogue().err("Could not examine data/locked/b.ide: Permission denied; " + said + "\n").out(out).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

namespace {

// Paths longer than Windows' old limit of 260 characters are read as any other.
Scenario idsBelowALongPath()
{
    const std::string deep = "data/" + std::string(90, 'a') + "/" + std::string(90, 'b') + "/" + std::string(90, 'c');
    Scenario s{.name = "IdsBelowALongPath",
               .filesBefore = {{deep + "/deep.ide", "objs\n5, deep\nend\n"}},
               .arguments = {"--ids", "data"},
               .status = 0};
    Dialogue()
        .out("used      5              " + deep +
             "/deep.ide\n"
             "reserved  2-3            2 IDs\n"
             "reserved  290-319        30 IDs\n"
             "reserved  374-399        26 IDs\n"
             "free      1              1 ID\n"
             "free      4              1 ID\n"
             "free      6-289          284 IDs\n"
             "free      320-373        54 IDs\n"
             "free      400-19999      19600 IDs\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// Windows takes `\` between folders too; paths are shown with `/` all the same.
Scenario idsOfAFolderNamedWithBackslashes()
{
    Scenario s = idsScenario("IdsOfAFolderNamedWithBackslashes", {"--ids", "data\\maps"}, 1);
    s.windowsNamesOnly = true;
    Dialogue().out(kMapsFolderIds).into(s);
    keepFilesInFolders(s);
    return s;
}

// A CSV that goes to a file or a pipe holds the names as they are, quoted as CSV quotes them; the text report, read
// by a person, shows their control bytes escaped.
Scenario idsAsCsvKeepNamesAsTheyAre()
{
    const std::string name = "data/new\nline, \"q\".ide";
    Scenario s{.name = "IdsAsCsvKeepNamesAsTheyAre",
               .filesBefore = {{name, "objs\n7, x\nend\n"}},
               .arguments = {"--ids", "--csv", "data"},
               .status = 0,
               .rawOut = true,
               .linuxNamesOnly = true};
    Dialogue()
        .out("kind,first,last,count,file,line\r\n"
             "used,7,7,1,\"data/new\nline, \"\"q\"\".ide\",2\r\n"
             "reserved,2,3,2,,\r\n"
             "reserved,290,319,30,,\r\n"
             "reserved,374,399,26,,\r\n"
             "free,1,1,1,,\r\n"
             "free,4,6,3,,\r\n"
             "free,8,289,282,,\r\n"
             "free,320,373,54,,\r\n"
             "free,400,19999,19600,,\r\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

} // namespace

std::vector<Scenario> idReportScenarios()
{
    std::vector<Scenario> scenarios = {
        idsOfAFolderTree(),
        idsAsCsvFromAMinimum(),
        idsOfFoldersGivenTwice(),
        idsWithAnUnreadableFile(),
        idsThroughLinksAndAFolderGivenTwice(),
        {.name = "IdsOfFilesThatCanNotBeReadWhole", .build = idsOfFilesThatCanNotBeReadWhole},
        idsThroughFolderLoopsAndAHardLink(),
        entriesThatCannotBeExamined("IdsOfEntriesThatCannotBeExamined", {"--ids", "data"}, "its IDs are not counted.",
                                    "used      1              data/a.ide\n"
                                    "reserved  2-3            2 IDs\n"
                                    "reserved  290-319        30 IDs\n"
                                    "reserved  374-399        26 IDs\n"
                                    "free      4-289          286 IDs\n"
                                    "free      320-373        54 IDs\n"
                                    "free      400-19999      19600 IDs\n"),
        idsBelowALongPath(),
        idsOfAFolderNamedWithBackslashes(),
        idsAsCsvKeepNamesAsTheyAre(),
    };
    return scenarios;
}
