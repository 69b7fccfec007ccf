// Command lines that are wrong write nothing at all and say how to use the tool: unknown options, options without
// their values or given twice, files given twice or where the batch writes, folders holding no file to renumber.
#include "e2e/scenarios/builders.h"

// Gathers the command-line refusals as scenarios. Each is made by usageError from a name, the
// arguments as typed and the message the tool should give. typedInCmd and windowsOnly wrap a
// finished scenario, so they nest around usageError. The entries cover these cases: an option
// standing where another option's value belongs is named as that option, a flag-only option is
// given a value, an option is repeated, an option lacks the one it depends on, and the map, the
// output and the inputs clash.
std::vector<Scenario> commandLineScenarios()
{
    // Some worked cases: '5x' fails the whole-number check, whose bounds are the 32-bit signed
    // range. In BatchOverItsOwnEarlierResult, the processed name of maps.ide is maps.ide(mod).ide,
    // which is also given as the second input and already holds an earlier result, so the batch
    // refuses. './maps.ide' and 'maps.ide' are caught as one input though spelled differently. A
    // folder holding only readme.txt, or only a file named '.ide' with nothing before the
    // extension, counts as holding no file to renumber.
    std::vector<Scenario> scenarios = {
        usageError("UnknownOption", {"--frobnicate", "maps.ide"}, "unknown option '--frobnicate'"),
        // An option given where another one's value should be is that option, not the value.
        typedInCmd(usageError("UndoWithAnOptionWhereItsFolderGoes",
                              {"--undo", "--dry-run", "ide-kvoren-backup-20261217-093000\\"},
                              "option '--undo' needs a backup folder, not the option '--dry-run'")),
        typedInCmd(usageError("UndoWithAFileNamesItAsTyped", {"--undo", "ide-kvoren-backup-20261217-093000", "mod\\"},
                              "option '--undo' takes no FILE, not 'mod\\'")),
        windowsOnly(
            typedInCmd(usageError("UndoWithAQuotedFileNamesItAsTyped", {"--undo", "bk", "\"my backup\\\"", "--force"},
                                  "option '--undo' takes no FILE, not 'my backup\\'"))),
        usageError("OutputWithAnOptionWhereItsNameGoes", {"--start", "5", "--output", "--map", "ids.csv", "maps.ide"},
                   "option '--output' needs a file name, not the option '--map'"),
        usageError("StartWithAnOptionWhereItsIdGoes", {"--start", "--in-place", "maps.ide"},
                   "option '--start' needs a start ID, not the option '--in-place'"),
        usageError("StartIdThatIsNoNumber", {"--start", "5x", "maps.ide"},
                   "the start ID must be a whole number from -2147483648 to 2147483647, not '5x'"),
        usageError("KeepSectionsWithAValue", {"--keep-sections=yes", "maps.ide"},
                   "option '--keep-sections' takes no value"),
        usageError("KeepSectionsTwice", {"--keep-sections", "--start", "5", "--keep-sections", "maps.ide"},
                   "option '--keep-sections' given twice"),
        usageError("PlacementWithoutStart", {"--placement", "yard.ipl", "maps.ide"},
                   "option '--placement' needs --start"),
        usageError("StartWithoutFile", {"--start", "5"}, "option '--start' needs at least one FILE"),
        usageError("OutputWithSeveralFiles", {"--start", "5", "--output", "o.ide", "maps.ide", "maps.ide"},
                   "option '--output' allows only one FILE, not 2"),
        usageError("MapThatIsAnInput", {"--start", "5", "--map", "maps.ide", "maps.ide"},
                   "the map maps.ide can't be one of the files it maps"),
        usageError("MapThatIsTheOutput", {"--start", "5", "--map", "out.ide", "--output", "out.ide", "maps.ide"},
                   "the map out.ide can't be one of the files it maps"),
        usageError("BatchInputGivenTwice", {"--start", "5", "maps.ide", "./maps.ide"},
                   "the input './maps.ide' is the input 'maps.ide' again"),
        usageError("BatchOverItsOwnEarlierResult", {"--start", "5", "maps.ide", "maps.ide(mod).ide"},
                   "the processed file 'maps.ide(mod).ide' of 'maps.ide' would overwrite the input "
                   "'maps.ide(mod).ide'",
                   {{"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)}}),
        usageError("TwoBatchInputsWithOneProcessedFile", {"--start", "5", "maps.ide", "more.ide"},
                   "'maps.ide' and 'more.ide' would both be written to 'more.ide(mod).ide'", {{"more.ide", kMore}},
                   {{"more.ide(mod).ide", "maps.ide(mod).ide"}}),
        usageError("FolderWithoutAnItemDefinitionFile", {"--start", "5", "maps.ide", "mod"},
                   "the folder 'mod' holds no item definition file (.ide) to renumber",
                   {{"mod/readme.txt", "objs\n1, a\nend\n"}}),
        usageError("FolderWhoseFileIsNamedByTheExtensionAlone", {"--start", "5", "maps.ide", "mod"},
                   "the folder 'mod' holds no item definition file (.ide) to renumber",
                   {{"mod/.ide", "objs\n1, a\nend\n"}}),
    };
    // The scenarios come back in the order listed above.
    return scenarios;
}
