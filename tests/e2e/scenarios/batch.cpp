// The command line's batches: they ask nothing and read no answer, say one line per finished file, and take
// several files, names beyond ASCII, folders among the files and the map of the IDs they changed.
#include "e2e/scenarios/builders.h"

// Picks the singular only for exactly one. For example, ("maps.ide", "maps.ide(mod).ide", 2) gives
// "maps.ide -> maps.ide(mod).ide: 2 object IDs changed\n".
std::string batchLine(const std::string& input, const std::string& output, int changed)
{
    return input + " -> " + output + ": " + std::to_string(changed) + (changed == 1 ? " object ID" : " object IDs") +
           " changed\n";
}

Scenario batchOfOneFile()
{
    // The standard input holds a line that the expected console never shows, which proves a batch
    // doesn't read it. With no --output, the processed file is named after the input with
    // "(mod).ide" appended.
    Scenario s{.name = "BatchOfOneFile",
               .filesBefore = {{"maps.ide", kMaps}},
               .arguments = {"--start", "500", "maps.ide"},
               .answers = "not an answer: a batch reads nothing\n",
               .status = 0};
    Dialogue().out(batchLine("maps.ide", "maps.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    s.filesAfter = kMapsDoneByDefault;
    return s;
}

Scenario batchWithOutput()
{
    // The "=" forms of the options are used here. With the input as its own output, maps.ide
    // itself gets the processed text, and the log says it was opened rather than created, since
    // the file already exists.
    Scenario s{.name = "BatchWithOutputIntoItself",
               .filesBefore = {{"maps.ide", kMaps}},
               .arguments = {"--start=500", "--output=maps.ide", "maps.ide"},
               .status = 0};
    Dialogue().out(batchLine("maps.ide", "maps.ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    s.filesAfter = {{"maps.ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logOpened("maps.ide"), "maps.ide", kMapsChanges, 2)}};
    return s;
}

// Several files: the IDs go on from one file to the next, the log holds every file, the map every line.
Scenario batchOfSeveralFilesWithMap()
{
    // "%skipped" is a line the run passes over and reports as a warning. The name's comma makes
    // the map quote it.
    const std::string odd = "objs\n%skipped\n3, \"quoted\", a\nend\n";
    Scenario s{.name = "BatchOfSeveralFilesWithMap",
               .filesBefore = {{"maps.ide", kMaps}, {"more.ide", kMore}, {"odd, name.ide", odd}},
               .arguments = {"--map", "ids.csv", "--start", "-1", "maps.ide", "more.ide", "odd, name.ide"},
               .status = 0,
               .rawFiles = {"ids.csv"}};
    // The 6 objects (2 + 3 + 1) take IDs -1 to 4. The warning about going below 0 is said once,
    // before any file, and the batch goes on.
    Dialogue()
        .err("Start ID -1: the batch's IDs -1 to 4 go below 0 and meet 2 reserved IDs (the first 2); it goes on "
             "with them, as given.\n")
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 2))
        .out(batchLine("more.ide", "more.ide(mod).ide", 3))
        .skipped("%skipped")
        .out(batchLine("odd, name.ide", "odd, name.ide(mod).ide", 1))
        .totals({.files = 3, .ids = 6, .warnedFiles = 1, .warnings = 1})
        .into(s);
    // Each file's ending carries the running total (2, then 5), and only the last file closes the
    // log with logEnding(6). Only the first file opens IDE_Process.txt without creating it first.
    const std::string log =
        kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") + logHeading("maps.ide") +
        logChange(1200, ", barrel, props, 1, 100", -1) + logChange(1201, ", crate, props, 1, 100", 0) +
        logFileEnding(2) + logCreated("more.ide(mod).ide") + logCreated("IDE_Process.txt") +
        logOpened("IDE_Process.txt") + logHeading("more.ide") + logChange(7, ", tree", 1) + logChange(8, ", bush", 2) +
        logChange(9, ", rock", 3) + logFileEnding(5) + logCreated("odd, name.ide(mod).ide") +
        logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("odd, name.ide") +
        logSkipped("%skipped") + logChange(3, ", \"quoted\", a", 4) + logEnding(6);
    // The inputs are left unchanged, and each output holds only its own renumbered lines. The
    // map's index counts from 1 within each file and its rows end in CRLF.
    s.filesAfter = {
        {"maps.ide", kMaps},
        {"more.ide", kMore},
        {"odd, name.ide", odd},
        {"maps.ide(mod).ide", processedText("maps.ide", "-1, barrel, props, 1, 100\n0, crate, props, 1, 100\n")},
        {"more.ide(mod).ide", processedText("more.ide", "1, tree\n2, bush\n3, rock\n")},
        {"odd, name.ide(mod).ide", processedText("odd, name.ide", "4, \"quoted\", a\n")},
        {"ids.csv", "file,index,old_id,new_id\r\nmaps.ide,1,1200,-1\r\nmaps.ide,2,1201,0\r\n"
                    "more.ide,1,7,1\r\nmore.ide,2,8,2\r\nmore.ide,3,9,3\r\n"
                    "\"odd, name.ide\",1,3,4\r\n"},
        {"IDE_Kvoren.log", log}};
    return s;
}

// A batch over names beyond ASCII, one in a folder of a user's name, with the map.
Scenario namesBeyondAsciiInABatch()
{
    // The file in a folder gets its output beside it in that folder, and the map and the log name
    // it by the path as given.
    const std::string inFolder = "Дмитрий/карта.ide";
    const std::string lamp = "objs\n3, lamp\nend\n";
    Scenario s{.name = "NamesBeyondAsciiInABatchWithTheMap",
               .filesBefore = {{"данные.ide", kMaps}, {"café.ide", kMore}, {inFolder, lamp}},
               .arguments = {"--map", "ids.csv", "--start", "10", "данные.ide", "café.ide", inFolder},
               .status = 0,
               .rawFiles = {"ids.csv"}};
    Dialogue()
        .out(batchLine("данные.ide", "данные.ide(mod).ide", 2))
        .out(batchLine("café.ide", "café.ide(mod).ide", 3))
        .out(batchLine(inFolder, inFolder + "(mod).ide", 1))
        .totals({.files = 3, .ids = 6})
        .into(s);
    const std::string log =
        kFreshLogStart + logCreated("данные.ide(mod).ide") + logOpened("IDE_Process.txt") + logHeading("данные.ide") +
        logChange(1200, ", barrel, props, 1, 100", 10) + logChange(1201, ", crate, props, 1, 100", 11) +
        logFileEnding(2) + logCreated("café.ide(mod).ide") + logCreated("IDE_Process.txt") +
        logOpened("IDE_Process.txt") + logHeading("café.ide") + logChange(7, ", tree", 12) +
        logChange(8, ", bush", 13) + logChange(9, ", rock", 14) + logFileEnding(5) +
        logCreated(inFolder + "(mod).ide") + logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") +
        logHeading(inFolder) + logChange(3, ", lamp", 15) + logEnding(6);
    s.filesAfter = {
        {"данные.ide", kMaps},
        {"café.ide", kMore},
        {inFolder, lamp},
        {"данные.ide(mod).ide", processedText("данные.ide", "10, barrel, props, 1, 100\n11, crate, props, 1, 100\n")},
        {"café.ide(mod).ide", processedText("café.ide", "12, tree\n13, bush\n14, rock\n")},
        {inFolder + "(mod).ide", processedText(inFolder, "15, lamp\n")},
        {"ids.csv", "file,index,old_id,new_id\r\nданные.ide,1,1200,10\r\nданные.ide,2,1201,11\r\n"
                    "café.ide,1,7,12\r\ncafé.ide,2,8,13\r\ncafé.ide,3,9,14\r\n" +
                        inFolder + ",1,3,15\r\n"},
        {"IDE_Kvoren.log", log}};
    return s;
}

// A file that fails stops the batch there: the files before it are done, the ones after it are not touched.
Scenario batchStopsAtAMissingFile()
{
    // The batch stops at missing.ide, so more.ide gets no output and no totals line is printed.
    // The old ids.csv keeps its bytes. The log ends with the error line and has no closing lines.
    Scenario s{.name = "BatchStopsAtAMissingFile",
               .filesBefore = {{"maps.ide", kMaps}, {"more.ide", kMore}, {"ids.csv", "an older map\n"}},
               .arguments = {"--start", "500", "--map", "ids.csv", "maps.ide", "missing.ide", "more.ide"},
               .status = 1};
    Dialogue()
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 2))
        .said("Could not open missing.ide: No such file or directory; the file is not processed and the run ends "
              "here.")
        .into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"more.ide", kMore},
                    {"ids.csv", "an older map\n"},
                    {"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                           logHeading("maps.ide") + kMapsChanges + logFileEnding(2) +
                                           "***Error missing.ide file does not exist***\n"}};
    return s;
}

// An input whose name looks like a temporary file of the map is an input like any other: nothing removes it.
Scenario batchInputLookingLikeATemporaryFile()
{
    // The second input has no objs section, so it changes nothing. It gets no console line and
    // isn't counted in the totals, yet its "(mod).ide" file is still written and logged with a
    // total of 2.
    const std::string notes = "notes, not objects\n";
    const std::string input = "ids.csv.ide-kvoren.tmp";
    Scenario s{.name = "BatchInputLookingLikeATemporaryFileOfTheMap",
               .filesBefore = {{"maps.ide", kMaps}, {input, notes}},
               .arguments = {"--start", "100", "--map", "ids.csv", "maps.ide", input},
               .status = 0,
               .rawFiles = {"ids.csv"}};
    Dialogue().out(batchLine("maps.ide", "maps.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    s.filesAfter = {
        {"maps.ide", kMaps},
        {input, notes},
        {"maps.ide(mod).ide", processedText("maps.ide", "100, barrel, props, 1, 100\n101, crate, props, 1, 100\n")},
        {input + "(mod).ide", processedText(input, "")},
        {"ids.csv", "file,index,old_id,new_id\r\nmaps.ide,1,1200,100\r\nmaps.ide,2,1201,101\r\n"},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("maps.ide") + logChange(1200, ", barrel, props, 1, 100", 100) +
                               logChange(1201, ", crate, props, 1, 100", 101) + logFileEnding(2) +
                               logCreated(input + "(mod).ide") + logCreated("IDE_Process.txt") +
                               logOpened("IDE_Process.txt") + logHeading(input) + logEnding(2)}};
    return s;
}

// Names reach the console with their control bytes escaped, in the report and in a failure; the files keep them.
Scenario controlBytesInBatchNames()
{
    // Both names hold escape bytes. The console must show them as \x1b and \x07 text, while the
    // output file and the log keep the raw bytes.
    const std::string red = "\x1b[31mred.ide";
    const std::string missing = "\x1b]0;gone\x07.ide";
    Scenario s{.name = "ControlBytesInNamesAreEscapedOnTheConsole",
               .filesBefore = {{red, kMaps}},
               .arguments = {"--start", "500", red, missing},
               .status = 1,
               .linuxNamesOnly = true};
    Dialogue()
        .out("\\x1b[31mred.ide -> \\x1b[31mred.ide(mod).ide: 2 object IDs changed\n")
        .said("Could not open \\x1b]0;gone\\x07.ide: No such file or directory; the file is not processed and the "
              "run ends here.")
        .into(s);
    s.filesAfter = {{red, kMaps},
                    {red + "(mod).ide", processedText(red, kMapsRenumbered)},
                    {"IDE_Kvoren.log", kFreshLogStart + logCreated(red + "(mod).ide") + logOpened("IDE_Process.txt") +
                                           logHeading(red) + kMapsChanges + logFileEnding(2) + "***Error " + missing +
                                           " file does not exist***\n"}};
    return s;
}

namespace {

// One file in another spelling is the same file on Windows: another letter case of Cyrillic letters, the "\\?\"
// form of its absolute path. Linux names are bytes, where these spellings name other files.
Scenario processedFileOverAnInputInAnotherLetterCase()
{
    // The second argument is the first file's own output name in capitals, so on Windows the
    // output would overwrite that input.
    Scenario s =
        usageError("ProcessedFileOverAnInputInAnotherLetterCase", {"--start", "1", "данные.ide", "ДАННЫЕ.IDE(MOD).IDE"},
                   "the processed file 'данные.ide(mod).ide' of 'данные.ide' would overwrite the input "
                   "'ДАННЫЕ.IDE(MOD).IDE'",
                   {{"данные.ide", kMaps}, {"данные.ide(mod).ide", "objs\n1, a\nend\n"}});
    s.windowsNamesOnly = true;
    return s;
}

// The map is named with another spelling of the one input, and `shown` is how the refusal must
// print that spelling.
Scenario mapThatIsAnInputInAnotherSpelling(const std::string& name, const std::string& map, const std::string& shown)
{
    Scenario s = usageError(name, {"--start", "1", "--map", map, "данные.ide"},
                            "the map " + shown + " can't be one of the files it maps", {{"данные.ide", kMaps}});
    s.windowsNamesOnly = true;
    return s;
}

// A second name of an input (a hard link) is the same input.
Scenario hardLinkAsASecondInput()
{
    // hl.ide is a hard link to maps.ide, so naming both is the same input given twice.
    Scenario s = usageError("HardLinkGivenAsASecondInput", {"--start", "1", "maps.ide", "hl.ide"},
                            "the input 'hl.ide' is the input 'maps.ide' again");
    s.hardLinksBefore = {{"hl.ide", "maps.ide"}};
    // The link isn't part of filesBefore, so it is added to the files the run must leave, with
    // maps.ide's bytes.
    s.filesAfter.push_back({"hl.ide", kMaps});
    return s;
}

} // namespace

// A batch over a folder and files named by hand: each file once, in its place; what the folder can't take.
Scenario folderAmongNamedFiles()
{
    // mod/b.ide is named before the folder that holds it, so it is processed there, first, and the
    // folder adds only mod/A.IDE. IDs then run 500–502, 503, 504–505 in that order.
    Scenario s{.name = "FolderAmongFilesNamedByHand",
               .filesBefore = {{"maps.ide", kMaps}, {"mod/b.ide", kMore}, {"mod/A.IDE", "objs\n3, lamp\nend\n"}},
               .arguments = {"--start", "500", "mod/b.ide", "mod", "maps.ide"},
               .status = 0};
    Dialogue()
        .out(batchLine("mod/b.ide", "mod/b.ide(mod).ide", 3))
        .out(batchLine("mod/A.IDE", "mod/A.IDE(mod).ide", 1))
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 2))
        .totals({.files = 3, .ids = 6})
        .into(s);
    // Every input is left as it was, and the three outputs and the log are added after them.
    s.filesAfter = s.filesBefore;
    s.filesAfter.insert(
        s.filesAfter.end(),
        {{"mod/b.ide(mod).ide", processedText("mod/b.ide", "500, tree\n501, bush\n502, rock\n")},
         {"mod/A.IDE(mod).ide", processedText("mod/A.IDE", "503, lamp\n")},
         {"maps.ide(mod).ide", processedText("maps.ide", "504, barrel, props, 1, 100\n505, crate, props, 1, 100\n")},
         {"IDE_Kvoren.log", kFreshLogStart + logCreated("mod/b.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                logHeading("mod/b.ide") + logChange(7, ", tree", 500) + logChange(8, ", bush", 501) +
                                logChange(9, ", rock", 502) + logFileEnding(3) + logCreated("mod/A.IDE(mod).ide") +
                                logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("mod/A.IDE") +
                                logChange(3, ", lamp", 503) + logFileEnding(4) + logCreated("maps.ide(mod).ide") +
                                logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("maps.ide") +
                                logChange(1200, ", barrel, props, 1, 100", 504) +
                                logChange(1201, ", crate, props, 1, 100", 505) + logEnding(6)}});
    return s;
}

std::vector<Scenario> batchScenarios()
{
    // Each builder runs once here. The last four come from usageError and pass only on the
    // platforms their flags allow.
    std::vector<Scenario> scenarios = {
        batchOfOneFile(),
        batchWithOutput(),
        batchOfSeveralFilesWithMap(),
        namesBeyondAsciiInABatch(),
        batchStopsAtAMissingFile(),
        batchInputLookingLikeATemporaryFile(),
        controlBytesInBatchNames(),
        processedFileOverAnInputInAnotherLetterCase(),
        mapThatIsAnInputInAnotherSpelling("MapThatIsAnInputInAnotherLetterCase", "ДАННЫЕ.IDE", "ДАННЫЕ.IDE"),
        mapThatIsAnInputInAnotherSpelling("MapThatIsAnInputByItsLongPathForm", "\\\\?\\<work>\\данные.ide",
                                          "\\\\?\\<work>\\данные.ide"),
        hardLinkAsASecondInput(),
        folderAmongNamedFiles(),
    };
    return scenarios;
}
