// Placement files (text and binary) that follow a batch's new IDs, and the placement files the command line
// refuses.
#include "e2e/scenarios/builders.h"

namespace {

// Placement files follow the batch: an inst line gets the new ID of the one object of its ID and model name
// (letter case ignored); lines that may mean another object are kept with a warning; all other bytes stay.
const std::string kPlacedA = "objs\n5120, crane_arm, cranes, 150, 0\n5121, crane_hook, cranes, 150, 0\n7, tree\nend\n";

const std::string kPlacedB = "objs\n7, tree\n8, Bush\nend\n";

const std::string kYard = "# yard\r\ninst\r\n5120, CRANE_ARM, 0, 1.5, 2, 3, 0, 0, 0, 1, -1\r\n5121, lamp, 0\r\n"
                          "9, bush, 0\r\n7, tree, 0\r\n6000, shed, 0\r\nend\r\ncull\r\n5120, 1\r\nend\r\n";

// Has no end line and no final newline. Both of its inst lines are updated, and the last one must
// stay without a newline.
const std::string kPark = "inst\n8, bush, 0\n5121, crane_hook, 0";

const std::string kYardWarnings =
    "yard.ipl:4: its ID 5121 belongs to crane_hook, not lamp, in the renumbered files; left as it is\n"
    "yard.ipl:5: its model bush was renumbered from 8, not 9; left as it is\n"
    "yard.ipl:6: its ID 7 and model tree fit two renumbered objects (a.ide:4, b.ide:2); left as it is\n";

// Holds the log of both .ide files of the batch. The counts passed to logFileEnding are running
// totals: 3 after a.ide, then 5 after adding b.ide's 2. `tail` carries whatever the run logs after
// the batch.
std::string placedLog(std::string_view tail)
{
    return kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") + logHeading("a.ide") +
           logChange(5120, ", crane_arm, cranes, 150, 0", 100) + logChange(5121, ", crane_hook, cranes, 150, 0", 101) +
           logChange(7, ", tree", 102) + logFileEnding(3) + logCreated("b.ide(mod).ide") +
           logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("b.ide") +
           logChange(7, ", tree", 103) + logChange(8, ", Bush", 104) + logFileEnding(5) + std::string(tail);
}

// The batch finishes before any placement file is read, so both the passing run and the failing
// run expect these same processed files. With --start 100, a.ide takes 100 to 102 and b.ide takes
// 103 to 104.
const std::vector<FileBytes> kPlacedOutputs = {
    {"a.ide(mod).ide",
     processedText("a.ide", "100, crane_arm, cranes, 150, 0\n101, crane_hook, cranes, 150, 0\n102, tree\n")},
    {"b.ide(mod).ide", processedText("b.ide", "103, tree\n104, Bush\n")}};

} // namespace

Scenario placementFilesFollowTheBatch()
{
    // Both spellings of the option are used, "--placement file" and "--placement=file".
    Scenario s{.name = "PlacementFilesFollowTheBatch",
               .filesBefore = {{"a.ide", kPlacedA}, {"b.ide", kPlacedB}, {"yard.ipl", kYard}, {"park.ipl", kPark}},
               .arguments = {"--start", "100", "--placement", "yard.ipl", "--placement=park.ipl", "a.ide", "b.ide"},
               .status = 0,
               .rawFiles = {"yard.ipl", "park.ipl"}};
    // Totals: files 4 is the two .ide files plus the two placement files. Text 3 is yard's 1
    // updated placement plus park's 2. Only yard.ipl drew warnings, three of them.
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 3))
        .out(batchLine("b.ide", "b.ide(mod).ide", 2))
        .err(kYardWarnings)
        .out("yard.ipl: 1 placement updated\npark.ipl: 2 placements updated\n")
        .totals({.files = 4, .ids = 5, .text = 3, .warnedFiles = 1, .warnings = 3})
        .into(s);
    // park.ipl's "8, bush" becomes 104, from b.ide's Bush with case ignored. Its "5121,
    // crane_hook" becomes 101.
    s.filesAfter = {{"a.ide", kPlacedA},
                    {"b.ide", kPlacedB},
                    kPlacedOutputs[0],
                    kPlacedOutputs[1],
                    {"yard.ipl", "# yard\r\ninst\r\n100, CRANE_ARM, 0, 1.5, 2, 3, 0, 0, 0, 1, -1\r\n5121, lamp, 0\r\n"
                                 "9, bush, 0\r\n7, tree, 0\r\n6000, shed, 0\r\nend\r\ncull\r\n5120, 1\r\nend\r\n"},
                    {"park.ipl", "inst\n104, bush, 0\n101, crane_hook, 0"},
                    {"IDE_Kvoren.log",
                     placedLog("yard.ipl: 1 placement updated\npark.ipl: 2 placements updated\n" + logClosing())}};
    return s;
}

// A placement file that can't be read to its end, after one that could: no placement file changes; the processed
// files stay.
Scenario placementFailurePartway()
{
    // A single line of "7, tree" followed by (16 << 20) + 1 spaces, which is 16777217, so the line
    // runs past the 16 MiB limit.
    const std::string big = "inst\n7, tree" + std::string((std::size_t{16} << 20) + 1, ' ') + "\nend\n";
    Scenario s{.name = "PlacementFailurePartwayChangesNoPlacementFile",
               .filesBefore = {{"a.ide", kPlacedA},
                               {"b.ide", kPlacedB},
                               {"yard.ipl", kYard},
                               {"park.ipl", kPark},
                               {"big.ipl", big}},
               .arguments = {"--start", "100", "--placement", "yard.ipl", "--placement", "park.ipl", "--placement",
                             "big.ipl", "a.ide", "b.ide"},
               .status = 1,
               .rawFiles = {"yard.ipl", "park.ipl", "big.ipl"}};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 3))
        .out(batchLine("b.ide", "b.ide(mod).ide", 2))
        .err(kYardWarnings)
        .said("Could not read big.ipl: a line is longer than 16 MiB, so it is not a placement file; no placement file "
              "is changed and the run ends here.")
        .into(s);
    // yard.ipl and park.ipl are given before big.ipl and have updates to make, yet they stay as
    // they were. Nothing is written to a placement file until every one has been read. The
    // processed .ide files are kept. The log ends after the batch, with no placement report and no
    // closing.
    s.filesAfter = {{"a.ide", kPlacedA}, {"b.ide", kPlacedB}, kPlacedOutputs[0], kPlacedOutputs[1],
                    {"yard.ipl", kYard}, {"park.ipl", kPark}, {"big.ipl", big},  {"IDE_Kvoren.log", placedLog("")}};
    return s;
}

namespace {

// A byte-order mark before a placement file's first keyword is passed over, and kept.
// Placement files of lines, each given to --placement and updated from `before` to `after`.
Scenario placementFilesOfLines(const std::string& name, const std::vector<std::string>& files,
                               const std::string& before, const std::string& after)
{
    // maps.ide is renumbered from 500. Each placement file given is then expected to have exactly
    // one placement updated.
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .arguments = {"--start", "500"}, .status = 0};
    Dialogue d;
    d.out(batchLine("maps.ide", "maps.ide(mod).ide", 2));
    std::string updated;
    for (const std::string& file : files) {
        s.filesBefore.push_back({file, before});
        // Every --placement pair comes before the input, which is appended after the loop.
        s.arguments.insert(s.arguments.end(), {"--placement", file});
        s.rawFiles.push_back(file);
        updated += file + ": 1 placement updated\n";
    }
    s.arguments.push_back("maps.ide");
    const int count = static_cast<int>(files.size());
    // The files total counts maps.ide plus each placement file. IDs stay at 2 whatever the number
    // of placement files.
    d.out(updated).totals({.files = 1 + count, .ids = 2, .text = count}).into(s);
    s.filesAfter = kMapsDoneByDefault;
    // Overwrites the last entry of kMapsDoneByDefault, which relies on that entry being the log.
    // The new log adds the placement reports before its closing.
    s.filesAfter.back().bytes = kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                logHeading("maps.ide") + kMapsChanges + logFileEnding(2) + updated + logClosing();
    for (const std::string& file : files) {
        s.filesAfter.push_back({file, after});
    }
    return s;
}

} // namespace

Scenario placementFileWithAByteOrderMark()
{
    // The ID 1200 becomes 500 while the byte-order mark and the CRLF line endings stay as they
    // were.
    return placementFilesOfLines("PlacementFileWithAByteOrderMark", {"yard.ipl"},
                                 "\xEF\xBB\xBFinst\r\n1200, barrel, 0\r\nend\r\n",
                                 "\xEF\xBB\xBFinst\r\n500, barrel, 0\r\nend\r\n");
}

namespace {

// A file whose whole name is an extension is no file of that kind, whatever its folder: these are text placement
// files, not an archive or a map file.
Scenario filesNamedByAnExtensionAlone()
{
    // The names are given directly to --placement, so each is read as a text file. Given only
    // through a folder, files named like these are not picked up at all; see
    // PlacementFolderWhoseFilesAreNamedByExtensionsAlone below.
    return placementFilesOfLines("FilesNamedByAnExtensionAloneAreTextPlacementFiles", {".img", "p/.img", "p/.map"},
                                 "inst\n1200, barrel, 0\nend\n", "inst\n500, barrel, 0\nend\n");
}

} // namespace

std::vector<Scenario> placementScenarios()
{
    // usageError covers arguments that name the same file in two roles. fileRefused covers a file
    // the tool opens or inspects and then rejects. Different spellings of one path, such as
    // "./ids.csv" and "ids.csv", count as the same file.
    std::vector<Scenario> scenarios = {
        placementFilesFollowTheBatch(),
        {.name = "PlacementFailurePartwayChangesNoPlacementFile", .build = placementFailurePartway},
        placementFileWithAByteOrderMark(),
        filesNamedByAnExtensionAlone(),
        usageError("PlacementThatIsAnInput", {"--start", "5", "--placement", "./maps.ide", "maps.ide"},
                   "the placement file './maps.ide' is the input 'maps.ide'"),
        usageError("PlacementThatIsAProcessedFile", {"--start", "5", "--placement", "maps.ide(mod).ide", "maps.ide"},
                   "the placement file 'maps.ide(mod).ide' is the processed file of 'maps.ide'"),
        usageError("PlacementThatIsTheMap", {"--start", "5", "--map", "ids.csv", "--placement", "ids.csv", "maps.ide"},
                   "the placement file 'ids.csv' is the map"),
        usageError("PlacementThatIsTheMapInAnotherSpelling",
                   {"--start", "5", "--map", "ids.csv", "--placement", "./ids.csv", "maps.ide"},
                   "the placement file './ids.csv' is the map"),
        fileRefused("PlacementThatIsTheLog", {"--start", "5", "--placement", "IDE_Kvoren.log", "maps.ide"},
                    "the placement file 'IDE_Kvoren.log' can't be updated: IDE_Kvoren.log is the tool's own log "
                    "IDE_Kvoren.log",
                    {{"IDE_Kvoren.log", "an older log\n"}}),
        fileRefused("PlacementThatIsTheIntermediateFile",
                    {"--start", "5", "--placement", "./IDE_Process.txt", "maps.ide"},
                    "the placement file './IDE_Process.txt' can't be updated: ./IDE_Process.txt is the tool's own "
                    "intermediate file IDE_Process.txt"),
        fileRefused("MissingPlacementFile", {"--start", "5", "--placement", "missing.ipl", "maps.ide"},
                    "the placement file 'missing.ipl' can't be opened: No such file or directory"),
        [] {
            // Built inside a lambda so pipesBefore can be set after fileRefused returns, since
            // fileRefused takes no pipes.
            Scenario s = fileRefused("PlacementThatIsAPipe", {"--start", "5", "--placement", "fifo.ipl", "maps.ide"},
                                     "the placement file 'fifo.ipl' can't be updated: fifo.ipl is a pipe, not a file");
            s.pipesBefore = {"fifo.ipl"};
            return s;
        }(),
        fileRefused("Utf16PlacementFile", {"--start", "5", "--placement", "yard.ipl", "maps.ide"},
                    "the placement file 'yard.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
                    {{"yard.ipl", std::string("\xFF\xFEi\0n\0s\0t\0", 10)}}),
        usageError(
            "PlacementGivenTwice", {"--start", "5", "--placement", "yard.ipl", "--placement", "./yard.ipl", "maps.ide"},
            "the placement file './yard.ipl' is the placement file 'yard.ipl' again", {{"yard.ipl", "inst\nend\n"}}),
        fileRefused("BinaryPlacementFileWithAShortHeader", {"--start", "5", "--placement", "yard.ipl", "maps.ide"},
                    "the placement file 'yard.ipl' is a binary placement file whose header does not fit it: it is "
                    "shorter than its header (76 bytes)",
                    {{"yard.ipl", std::string("bnry\x01\0\0\0inst", 12)}}),
        usageError("PlacementFolderWhoseFilesAreNamedByExtensionsAlone",
                   {"--start", "5", "--placement", "p", "maps.ide"},
                   "the folder 'p' holds no placement file (.ipl, .map, .img) to update or script (.pwn, .inc, "
                   ".lua) to read",
                   {{"p/.ipl", "inst\nend\n"}, {"p/.img", ""}, {"p/.map", "<"}, {"p/.pwn", ""}}),
        fileRefused("BinaryPlacementFileThroughAFolderWithRecordsPastItsEnd",
                    {"--start", "5", "--placement", "maps", "maps.ide"},
                    "the placement file 'maps/stream.ipl' is a binary placement file whose header does not fit it: its "
                    "3 inst records at byte 76 run past its end (156 bytes)",
                    {{"maps/stream.ipl", support::BinaryFile{.records = {{1}, {2}}, .instCount = 3}.bytes()}}),
        fileRefused("Utf16PlacementFileThroughAFolder", {"--start", "5", "--placement", "mod", "maps.ide"},
                    "the placement file 'mod/wide.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
                    {{"mod/wide.ipl", std::string("\xFF\xFEi\0n\0s\0t\0", 10)}}),
    };
    return scenarios;
}
