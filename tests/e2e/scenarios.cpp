// The end-to-end scenarios: whole runs of the tool, from the first prompt to the last file it leaves.
// Each scenario names its starting files and answers and the exact console and files it must end with.
#include "scenario.h"

namespace {

const std::string kMaps = "# props\nobjs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n";
const std::string kMapsRenumbered = "500, barrel, props, 1, 100\n501, crate, props, 1, 100\n";
const std::string kMapsChanges =
    logChange(1200, ", barrel, props, 1, 100", 500) + logChange(1201, ", crate, props, 1, 100", 501);

// The log's start for a run in an empty directory, up to the intermediate file's opening.
const std::string kFreshLogStart = logCreatedItself() + logHeader() + logCreated("IDE_Process.txt");

// The log of a run in an empty directory whose first file is renumbered to the end.
std::string completeLog(const std::string& processedOpening, std::string_view input, const std::string& changes,
                        std::int32_t total)
{
    return kFreshLogStart + processedOpening + logOpened("IDE_Process.txt") + logHeading(input) + changes +
           logEnding(total);
}

const std::string kMapsDefaultLog = completeLog(logCreated("maps.ide(mod).ide"), "maps.ide", kMapsChanges, 2);

Scenario completeRunWithNewLog()
{
    Scenario s{
        .name = "CompleteRunWithNewLog", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\n\n500\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"maps.ide(mod).ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

Scenario existingLogIntermediateAndLongerProcessedFile()
{
    const std::string oldLog = "earlier run's last line\n";
    const std::string oldOut = processed("old.ide", "1, a\n2, b\n3, c\n4, d\n5, e\n6, f\n7, g\n8, h\n9, i\n");
    Scenario s{.name = "ExistingLogIntermediateAndLongerProcessedFile",
               .filesBefore = {{"maps.ide", kMaps},
                               {"IDE_Kvoren.log", oldLog},
                               {"IDE_Process.txt", "9999, stale line one\n9998, stale line two\n9997, three\n"},
                               {"out.ide", oldOut}},
               .answers = "maps.ide\nout.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"out.ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", oldLog + logOpened("IDE_Kvoren.log") + logHeader() +
                                           logOpened("IDE_Process.txt") + logOpened("out.ide") +
                                           logOpened("IDE_Process.txt") + logHeading("maps.ide") + kMapsChanges +
                                           logEnding(2)}};
    return s;
}

Scenario exitAtFirstPrompt()
{
    Scenario s{.name = "ExitAtFirstPrompt", .answers = "exit\nmaps.ide\n"};
    Dialogue().welcome().askInput().into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

Scenario exitAtSecondPrompt()
{
    Scenario s{.name = "ExitAtSecondPrompt", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\nexit\n500\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().into(s);
    s.filesAfter = {{"maps.ide", kMaps}, {"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

// "exit" counts only as the whole answer: anything else is a file name.
Scenario exitLookAlike(const std::string& name, const std::string& answer)
{
    Scenario s{.name = name, .answers = answer + "\n"};
    Dialogue().welcome().askInput().inputMissing(answer).into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart + "***Error " + answer + " file does not exist***\n"},
                    {"IDE_Process.txt", ""}};
    return s;
}

Scenario emptyFirstAnswer(const std::string& name, const std::string& answers)
{
    Scenario s{.name = name, .answers = answers};
    Dialogue().welcome().askInput().inputMissing("").into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart + "***Error  file does not exist***\n"}, {"IDE_Process.txt", ""}};
    return s;
}

Scenario processedFileCannotBeCreated()
{
    Scenario s{.name = "ProcessedFileCannotBeCreated",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\nno-such-folder/out.ide\n500\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"IDE_Kvoren.log", kFreshLogStart + "no-such-folder/out.ide file does not exist.Creating it.\n"
                                                        "-->Unable to create no-such-folder/out.ide\n\n"},
                    {"IDE_Process.txt", ""}};
    return s;
}

Scenario logCannotBeCreated()
{
    // A folder in the log's place can be neither opened nor created as a file.
    Scenario s{.name = "LogCannotBeCreated",
               .filesBefore = {{"maps.ide", kMaps}},
               .directoriesBefore = {"IDE_Kvoren.log"},
               .answers = "maps.ide\n\n500\n"};
    Dialogue().welcome().into(s);
    s.filesAfter = {{"maps.ide", kMaps}};
    return s;
}

Scenario twoFilesInOneRun()
{
    const std::string more = "objs\n7, tree\n8, bush\n9, rock\nend\n";
    Scenario s{.name = "TwoFilesInOneRunLogOnlyTheFirst",
               .filesBefore = {{"maps.ide", kMaps}, {"more.ide", more}},
               .answers = "maps.ide\n\n500\nmore.ide\nmore-out.ide\n-2\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).cycle("more.ide", 5).askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"more.ide", more},
                    {"maps.ide(mod).ide", processed("maps.ide", kMapsRenumbered)},
                    {"more-out.ide", processed("more.ide", "-2, tree\n-1, bush\n0, rock\n")},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

// The file is open twice, as input and as processed file; every file left is the tool's own, so its
// line ends are compared as they are.
Scenario renumberFileIntoItself()
{
    Scenario s{.name = "RenumberFileIntoItselfWithPlatformLineEnds",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\nmaps.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logOpened("maps.ide"), "maps.ide", kMapsChanges, 2)}};
    s.exactLineEnds = true;
    return s;
}

Scenario onlyIdsAndOddIdForms()
{
    const std::string input = "objs\n1234\n+0012, b\n12.5, x\n\t007, a\n0x10, x\n1234abc\nend\n";
    Scenario s{.name = "LineOfOnlyAnIdAndOddIdForms",
               .filesBefore = {{"odd.ide", input}},
               .answers = "odd.ide\nodd-out.ide\n+07\nexit\n"};
    Dialogue().welcome().cycle("odd.ide", 6).askInput().into(s);
    s.filesAfter = {{"odd.ide", input},
                    {"odd-out.ide", processed("odd.ide", "7\n8, b\n9.5, x\n10, a\n11x10, x\n12abc\n")},
                    {"IDE_Kvoren.log",
                     completeLog(logCreated("odd-out.ide"), "odd.ide",
                                 logChange(1234, "", 7) + logChange(12, ", b", 8) + logChange(12, ".5, x", 9) +
                                     logChange(7, ", a", 10) + logChange(0, "x10, x", 11) + logChange(1234, "abc", 12),
                                 6)}};
    return s;
}

Scenario fileWithoutObjectLines()
{
    const std::string input = "# nothing here\nobjs\nend\n";
    Scenario s{
        .name = "FileWithoutObjectLines", .filesBefore = {{"empty.ide", input}}, .answers = "empty.ide\n\n1\nexit\n"};
    Dialogue().welcome().cycle("empty.ide", 0).askInput().into(s);
    s.filesAfter = {{"empty.ide", input},
                    {"empty.ide(mod).ide", processed("empty.ide", "")},
                    {"IDE_Kvoren.log", completeLog(logCreated("empty.ide(mod).ide"), "empty.ide", "", 0)}};
    return s;
}

Scenario byteOrderMark()
{
    const std::string input = std::string("\xEF\xBB\xBF") + "1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\n";
    Scenario s{.name = "InputWithByteOrderMark",
               .filesBefore = {{"bom.ide", input}},
               .answers = "bom.ide\nout.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("bom.ide", 2).askInput().into(s);
    s.filesAfter = {{"bom.ide", input},
                    {"out.ide", processed("bom.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated("out.ide"), "bom.ide", kMapsChanges, 2)}};
    return s;
}

Scenario linesWithoutIdAreSkipped()
{
    const std::string input = "objs\n1, a\n%foo\n\t# tabbed comment\n\n  \n-\n- 5\n99999999999, big\n2, b\nend\n";
    Scenario s{.name = "LinesWithoutIdAreSkippedAndReported",
               .filesBefore = {{"skip.ide", input}},
               .answers = "skip.ide\nout.ide\n10\nexit\n"};
    Dialogue()
        .welcome()
        .askInput()
        .inputOpened("skip.ide")
        .askProcessed()
        .askStartId()
        .skipped("%foo")
        .skipped("\t# tabbed comment")
        .skipped("-")
        .skipped("- 5")
        .skipped("99999999999, big")
        .summary(2)
        .finished()
        .askInput()
        .into(s);
    s.filesAfter = {
        {"skip.ide", input},
        {"out.ide", processed("skip.ide", "10, a\n11, b\n")},
        {"IDE_Kvoren.log",
         completeLog(logCreated("out.ide"), "skip.ide",
                     logChange(1, ", a", 10) + logSkipped("%foo") + logSkipped("\t# tabbed comment") + logSkipped("-") +
                         logSkipped("- 5") + logSkipped("99999999999, big") + logChange(2, ", b", 11),
                     2)}};
    return s;
}

Scenario startIdRefusedUntilValid()
{
    Scenario s{.name = "StartIdRefusedUntilValid",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\n\nabc\n99999999999\nexit\n-\n\n\n   500\nexit\n"};
    Dialogue d;
    d.welcome().askInput().inputOpened("maps.ide").askProcessed().askStartId();
    for (int i = 0; i < 4; ++i) {
        d.startIdRefused().askStartId();
    }
    d.summary(2).finished().askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"maps.ide(mod).ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

Scenario inputEndsAtSecondPrompt()
{
    Scenario s{.name = "InputEndsAtSecondPrompt", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().inputEnded().into(s);
    s.filesAfter = {{"maps.ide", kMaps}, {"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

Scenario inputEndsAtStartId(const std::string& name, const std::string& answers, int refusals)
{
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .answers = answers};
    Dialogue d;
    d.welcome().askInput().inputOpened("maps.ide").askProcessed().askStartId();
    for (int i = 0; i < refusals; ++i) {
        d.startIdRefused().askStartId();
    }
    d.inputEnded().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"out.ide", ""},
                    {"IDE_Kvoren.log", kFreshLogStart + logCreated("out.ide")},
                    {"IDE_Process.txt", ""}};
    return s;
}

Scenario restOfStartIdAnswerFeedsNextPrompt()
{
    // "500 x": the space is dropped after the file, and "x" is the next input file's name.
    Scenario s{.name = "RestOfStartIdAnswerFeedsNextPrompt",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\n\n500 x\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().inputMissing("x").into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"maps.ide(mod).ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

Scenario idsWrapAtTheTop()
{
    const std::string input = "objs\n1, a\n2, b\n3, c\nend\n";
    Scenario s{.name = "IdsWrapAtTheTopOfTheRange",
               .filesBefore = {{"wrap.ide", input}},
               .answers = "wrap.ide\nwrap-out.ide\n2147483646\nexit\n"};
    Dialogue().welcome().cycle("wrap.ide", 3).askInput().into(s);
    s.filesAfter = {{"wrap.ide", input},
                    {"wrap-out.ide", processed("wrap.ide", "2147483646, a\n2147483647, b\n-2147483648, c\n")},
                    {"IDE_Kvoren.log", completeLog(logCreated("wrap-out.ide"), "wrap.ide",
                                                   logChange(1, ", a", 2147483646) + logChange(2, ", b", 2147483647) +
                                                       logChange(3, ", c", -2147483647 - 1),
                                                   3)}};
    return s;
}

Scenario crlfFileAndAnswers()
{
    const std::string input = "# props\r\nobjs\r\n1200, barrel, props, 1, 100\r\n1201, crate, props, 1, 100\r\nend\r\n";
    Scenario s{.name = "CrlfFileAndCrlfAnswers",
               .filesBefore = {{"maps.ide", input}},
               .answers = "maps.ide\r\n\r\n500\r\nexit\r\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", input},
                    {"maps.ide(mod).ide", processed("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

// Names are used as typed: leading and inner spaces are part of them.
Scenario spacesInFileNames()
{
    Scenario s{.name = "SpacesInFileNames",
               .filesBefore = {{"my maps.ide", kMaps}},
               .answers = "my maps.ide\n  maps out.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("my maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"my maps.ide", kMaps},
                    {"  maps out.ide", processed("my maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated("  maps out.ide"), "my maps.ide", kMapsChanges, 2)}};
    return s;
}

} // namespace

std::vector<Scenario> allScenarios()
{
    return {
        completeRunWithNewLog(),
        existingLogIntermediateAndLongerProcessedFile(),
        exitAtFirstPrompt(),
        exitAtSecondPrompt(),
        exitLookAlike("CapitalExitIsAFileName", "Exit"),
        exitLookAlike("SpaceBeforeExitIsAFileName", " exit"),
        exitLookAlike("SpaceAfterExitIsAFileName", "exit "),
        emptyFirstAnswer("EmptyFirstAnswer", "\n"),
        emptyFirstAnswer("InputEndsAtFirstPrompt", ""),
        processedFileCannotBeCreated(),
        logCannotBeCreated(),
        twoFilesInOneRun(),
        renumberFileIntoItself(),
        onlyIdsAndOddIdForms(),
        fileWithoutObjectLines(),
        byteOrderMark(),
        linesWithoutIdAreSkipped(),
        startIdRefusedUntilValid(),
        inputEndsAtSecondPrompt(),
        inputEndsAtStartId("InputEndsAtStartId", "maps.ide\nout.ide\n\n\n", 0),
        inputEndsAtStartId("InputEndsAfterRefusedStartId", "maps.ide\nout.ide\nabc", 1),
        // An answer without a line end still counts; the run then ends at the start-id prompt.
        inputEndsAtStartId("LastAnswerWithoutLineEnd", "maps.ide\nout.ide", 0),
        restOfStartIdAnswerFeedsNextPrompt(),
        idsWrapAtTheTop(),
        crlfFileAndAnswers(),
        spacesInFileNames(),
    };
}
