// The dialogue: the answers at its three questions, the files they name and what the tool makes of their lines,
// from the first prompt to the last file a run leaves.
#include "e2e/scenarios/builders.h"

namespace {

Scenario completeRunWithNewLog()
{
    return renumberOneFile("CompleteRunWithNewLog", kMaps, kMapsRenumbered, kMapsChanges, 2,
                           {.input = "maps.ide", .processedAnswer = ""});
}

Scenario existingLogIntermediateAndLongerProcessedFile()
{
    const std::string oldLog = "earlier run's last line\n";
    // Both older files are longer than what this run writes into them, so an old tail would show.
    std::string oldLines;
    for (int id = 1; id <= 20; ++id) {
        oldLines += std::to_string(9000 + id) + ", an older and longer object line\n";
    }
    Scenario s{.name = "ExistingLogIntermediateAndLongerProcessedFile",
               .filesBefore = {{"maps.ide", kMaps},
                               {"IDE_Kvoren.log", oldLog},
                               {"IDE_Process.txt", oldLines},
                               {"out.ide", processedText("old.ide", oldLines)}},
               .answers = "maps.ide\nout.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"out.ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", oldLog + logOpened("IDE_Kvoren.log") + logHeader() +
                                           logOpened("IDE_Process.txt") + logOpened("out.ide") +
                                           logOpened("IDE_Process.txt") + logHeading("maps.ide") + kMapsChanges +
                                           logEnding(2)}};
    return s;
}

} // namespace

Scenario exitAtFirstPrompt()
{
    Scenario s{.name = "ExitAtFirstPrompt", .answers = "exit\nmaps.ide\n"};
    Dialogue().welcome().askInput().into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

namespace {

Scenario exitAtSecondPrompt()
{
    Scenario s{.name = "ExitAtSecondPrompt", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\nexit\n500\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().into(s);
    s.filesAfter = {{"maps.ide", kMaps}, {"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

} // namespace

// "exit" counts only as the whole answer: anything else is a file name.
Scenario exitLookAlike(const std::string& name, const std::string& answer)
{
    Scenario s{.name = name, .answers = answer + "\n"};
    Dialogue().welcome().askInput().inputMissing(answer).into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart + "***Error " + answer + " file does not exist***\n"},
                    {"IDE_Process.txt", ""}};
    return s;
}

namespace {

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
    Dialogue()
        .welcome()
        .askInput()
        .inputOpened("maps.ide")
        .askProcessed()
        .said("Could not open or create no-such-folder/out.ide: No such file or directory; the run ends here.")
        .into(s);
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
    const char* reason = live::windowsBuild() ? "Permission denied" : "Is a directory";
    Dialogue()
        .welcome()
        .said("Could not open or create IDE_Kvoren.log: " + std::string(reason) + "; the run ends here.")
        .into(s);
    s.filesAfter = {{"maps.ide", kMaps}};
    return s;
}

// Two files in one dialogue: `first` into its default processed file, then `second` into `secondOut`.
Scenario twoFilesInOneRun(const std::string& name, const std::string& first, const std::string& second,
                          const std::string& secondOut)
{
    const std::string more = "objs\n7, tree\n8, bush\n9, rock\nend\n";
    Scenario s{.name = name,
               .filesBefore = {{first, kMaps}, {second, more}},
               .answers = first + "\n\n500\n" + second + "\n" + secondOut + "\n-2\nexit\n"};
    Dialogue().welcome().cycle(first, 2).cycle(second, 5).askInput().into(s);
    s.filesAfter = {{first, kMaps},
                    {second, more},
                    {first + "(mod).ide", processedText(first, kMapsRenumbered)},
                    {secondOut, processedText(second, "-2, tree\n-1, bush\n0, rock\n")},
                    {"IDE_Kvoren.log", completeLog(logCreated(first + "(mod).ide"), first, kMapsChanges, 2)}};
    return s;
}

Scenario twoFilesInOneRun()
{
    return twoFilesInOneRun("TwoFilesInOneRunLogOnlyTheFirst", "maps.ide", "more.ide", "more-out.ide");
}

// Names beyond ASCII are a user's own everywhere: Cyrillic, accented Latin, a character beyond the first plane.
// On Windows they reach the tool in UTF-16, and its files and the console in UTF-8.
Scenario namesBeyondAsciiAsAnswers()
{
    return twoFilesInOneRun("NamesBeyondAsciiAsAnswers", "данные.ide", "\xF0\x9F\x98\x80 props.ide", "café.ide");
}

// The file is open twice, as input and as processed file; every file left is the tool's own, so its
// line ends are compared as they are.
Scenario renumberFileIntoItself()
{
    Scenario s{.name = "RenumberFileIntoItselfWithPlatformLineEnds",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\nmaps.ide\n500\nexit\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logOpened("maps.ide"), "maps.ide", kMapsChanges, 2)}};
    s.exactLineEnds = true;
    return s;
}

Scenario onlyIdsAndOddIdForms()
{
    return renumberOneFile("LineOfOnlyAnIdAndOddIdForms",
                           "objs\n1234\n+0012, b\n12.5, x\n\t007, a\n0x10, x\n1234abc\nend\n",
                           "7\n8, b\n9.5, x\n10, a\n11x10, x\n12abc\n",
                           logChange(1234, "", 7) + logChange(12, ", b", 8) + logChange(12, ".5, x", 9) +
                               logChange(7, ", a", 10) + logChange(0, "x10, x", 11) + logChange(1234, "abc", 12),
                           6, {.processedAnswer = "odd-out.ide", .startId = "+07"});
}

Scenario fileWithoutObjectLines()
{
    return renumberOneFile("FileWithoutObjectLines", "# nothing here\nobjs\nend\n", "", "", 0,
                           {.input = "empty.ide", .processedAnswer = "", .startId = "1"});
}

Scenario byteOrderMark()
{
    const std::string input = std::string("\xEF\xBB\xBF") + "1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\n";
    return renumberOneFile("InputWithByteOrderMark", input, kMapsRenumbered, kMapsChanges, 2, {.input = "bom.ide"});
}

Scenario linesWithoutIdAreSkipped()
{
    // A line can hold terminal control sequences: the console shows them escaped, the log as they are.
    const std::vector<std::string> skipped = {"%foo", "\t# tabbed comment", "-",
                                              "- 5",  "99999999999, big",   "%\x1b]0;title\x07\x1b[2J\x7f"};
    std::string changes = logChange(1, ", a", 10);
    for (const std::string& line : skipped) {
        changes += logSkipped(line);
    }
    changes += logChange(2, ", b", 11);
    return renumberOneFile("LinesWithoutIdAreSkippedAndReported",
                           "objs\n1, a\n%foo\n\t# tabbed comment\n\n  \n-\n- 5\n99999999999, big\n"
                           "%\x1b]0;title\x07\x1b[2J\x7f\n2, b\nend\n",
                           "10, a\n11, b\n", changes, 2,
                           {.input = "skip.ide", .startId = "10", .skippedLines = skipped});
}

Scenario startIdRefusedUntilValid()
{
    Scenario s{.name = "StartIdRefusedUntilValid",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\n\nabc\n99999999999\nexit 5\n-\n\n\n   500\nexit\n"};
    Dialogue d;
    d.welcome().askInput().inputOpened("maps.ide").askProcessed().askStartId();
    for (int i = 0; i < 4; ++i) {
        d.startIdRefused().askStartId();
    }
    d.summary(2).finished().askInput().into(s);
    s.filesAfter = kMapsDoneByDefault;
    return s;
}

} // namespace

Scenario inputEndsAtSecondPrompt()
{
    Scenario s{.name = "InputEndsAtSecondPrompt", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().inputEnded().into(s);
    s.filesAfter = {{"maps.ide", kMaps}, {"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

// The run ends at the start-id prompt: the processed file this cycle created goes, an existing one stays as it was.
Scenario endsAtStartId(const std::string& name, const std::string& answers, int refusals, bool ended,
                       bool processedExists)
{
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .answers = answers};
    const std::string oldOut = "#an older processed file\nobjs\n1, a\nend\n";
    if (processedExists) {
        s.filesBefore.push_back({"out.ide", oldOut});
    }
    Dialogue d;
    d.welcome().askInput().inputOpened("maps.ide").askProcessed().askStartId();
    for (int i = 0; i < refusals; ++i) {
        d.startIdRefused().askStartId();
    }
    if (ended) {
        d.inputEnded();
    }
    d.into(s);
    s.filesAfter = {
        {"maps.ide", kMaps},
        {"IDE_Kvoren.log", kFreshLogStart + (processedExists ? logOpened("out.ide") : logCreated("out.ide"))},
        {"IDE_Process.txt", ""}};
    if (processedExists) {
        s.filesAfter.push_back({"out.ide", oldOut});
    }
    return s;
}

namespace {

Scenario restOfStartIdAnswerFeedsNextPrompt()
{
    // "500 x": the space is dropped after the file, and "x" is the next input file's name.
    Scenario s{.name = "RestOfStartIdAnswerFeedsNextPrompt",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\n\n500 x\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().inputMissing("x").into(s);
    s.filesAfter = kMapsDoneByDefault;
    return s;
}

Scenario idsWrapAtTheTop()
{
    return renumberOneFile(
        "IdsWrapAtTheTopOfTheRange", "objs\n1, a\n2, b\n3, c\nend\n", "2147483646, a\n2147483647, b\n-2147483648, c\n",
        logChange(1, ", a", 2147483646) + logChange(2, ", b", 2147483647) + logChange(3, ", c", -2147483647 - 1), 3,
        {.input = "wrap.ide", .processedAnswer = "wrap-out.ide", .startId = "2147483646"});
}

Scenario crlfFileAndAnswers()
{
    const std::string& input = kMapsWithCrLf;
    Scenario s{.name = "CrlfFileAndCrlfAnswers",
               .filesBefore = {{"maps.ide", input}},
               .answers = "maps.ide\r\n\r\n500\r\nexit\r\n"};
    Dialogue().welcome().cycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = {{"maps.ide", input},
                    {"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

// Names are used as typed: leading and inner spaces are part of them.
Scenario spacesInFileNames()
{
    return renumberOneFile("SpacesAndQuoteInFileNames", kMaps, kMapsRenumbered, kMapsChanges, 2,
                           {.input = "it's my maps.ide", .processedAnswer = "  maps out.ide"});
}

Scenario quotesAndHighBytesInFileNames()
{
    Scenario s = renumberOneFile("DoubleQuotesAndBytesAbove127InFileNames", kMaps, kMapsRenumbered, kMapsChanges, 2,
                                 {.input = "\"my\" caf\xC3\xA9 \xFF.ide", .processedAnswer = ""});
    s.linuxNamesOnly = true;
    return s;
}

Scenario nulByteInObjectLine()
{
    const std::string nul(1, '\0');
    return renumberOneFile("NulByteInsideAnObjectLine", "objs\n1, a" + nul + "b\n2, c\nend\n",
                           "500, a" + nul + "b\n501, c\n",
                           logChange(1, ", a" + nul + "b", 500) + logChange(2, ", c", 501), 2);
}

Scenario tenMegabyteLine()
{
    constexpr std::size_t kTenMegabytes = 10'000'000;
    std::string rest = ", ";
    rest.resize(kTenMegabytes, 'x');
    return renumberOneFile("OneLineOfTenMegabytes", "7" + rest + "\n", "500" + rest + "\n", logChange(7, rest, 500), 1);
}

// The start of a picture file, chosen by mistake: binary lines are skipped and reported as they are; a line
// that happens to start with digits is renumbered; white space alone is passed over.
Scenario binaryInput()
{
    using namespace std::string_literals;
    const std::string signature = "\x89PNG"s;
    const std::string header = "\0\0\0\rIHDR\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff"s;
    const std::string bom = "\xEF\xBB\xBF"
                            "2, mark inside";
    const std::string input = signature + "\r\n\x1a\n" + header + "\n7\xff\xfe tail\n\t\x0b\x0c\n" + bom;
    return renumberOneFile("BinaryBytesAsInputFile", input, "500\xff\xfe tail\n",
                           logSkipped(signature) + logSkipped("\x1a") + logSkipped(header) +
                               logChange(7, "\xff\xfe tail", 500) + logSkipped(bom),
                           1, {.skippedLines = {signature, "\x1a", header, bom}});
}

Scenario emptyInput() { return renumberOneFile("EmptyInputFile", "", "", "", 0); }

Scenario mixedLineEnds()
{
    return renumberOneFile("LoneCrMixedLineEndsAndNoLastLineEnd", "# c\r\nobjs\n1, a\rb\r\n2, c\r\r\n3, d\n4, last",
                           "500, a\rb\n501, c\r\n502, d\n503, last\n",
                           logChange(1, ", a\rb", 500) + logChange(2, ", c\r", 501) + logChange(3, ", d", 502) +
                               logChange(4, ", last", 503),
                           4);
}

Scenario inputIsAFolder()
{
    Scenario s{.name = "InputIsAFolder", .directoriesBefore = {"maps.ide"}, .answers = "maps.ide\n"};
    Dialogue().welcome().askInput().refused("maps.ide is a folder, not a file").askInput().inputMissing("").into(s);
    s.filesAfter = {{"IDE_Kvoren.log", kFreshLogStart + "***Error  file does not exist***\n"}, {"IDE_Process.txt", ""}};
    return s;
}

Scenario unreadableInput()
{
    Scenario s{.name = "InputThatCannotBeRead",
               .filesBefore = {{"maps.ide", kMaps}},
               .answers = "maps.ide\n",
               .unreadableFiles = {"maps.ide"}};
    Dialogue().welcome().askInput().inputMissing("maps.ide").into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"IDE_Kvoren.log", kFreshLogStart + "***Error maps.ide file does not exist***\n"},
                    {"IDE_Process.txt", ""}};
    return s;
}

// In a folder where no file can be removed, the intermediate file stays; the next file's lines still
// start from an empty one.
Scenario intermediateFileCannotBeDeleted()
{
    const std::string more = "objs\n7, tree\n8, bush\nend\n";
    Scenario s{.name = "IntermediateFileThatCannotBeDeleted",
               .filesBefore = {{"maps.ide", kMaps},
                               {"more.ide", more},
                               {"IDE_Kvoren.log", ""},
                               {"IDE_Process.txt", "9999, stale\n"},
                               {"out.ide", ""},
                               {"more-out.ide", ""}},
               .answers = "maps.ide\nout.ide\n500\nmore.ide\nmore-out.ide\n1\nexit\n",
               .lockedFolder = true};
    Dialogue().welcome().cycle("maps.ide", 2).cycle("more.ide", 4).askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"more.ide", more},
                    {"out.ide", processedText("maps.ide", kMapsRenumbered)},
                    {"more-out.ide", processedText("more.ide", "1, tree\n2, bush\n")},
                    {"IDE_Process.txt", "7, tree\n8, bush\n"},
                    {"IDE_Kvoren.log", logOpened("IDE_Kvoren.log") + logHeader() + logOpened("IDE_Process.txt") +
                                           logOpened("out.ide") + logOpened("IDE_Process.txt") +
                                           logHeading("maps.ide") + kMapsChanges + logEnding(2, false)}};
    return s;
}

// Files that look like the tool's temporary files are someone else's, or a killed run's: no run reuses, empties
// or removes them, whatever name they have.
Scenario temporaryLookingFilesStay()
{
    Scenario s = renumberOneFile("TemporaryLookingFilesAreLeftAsTheyAre", kMaps, kMapsRenumbered, kMapsChanges, 2);
    s.filesBefore.push_back({"out.ide", "#the processed file before the killed run\n"});
    s.filesBefore.push_back({"out.ide.ide-kvoren.tmp", "the user's notes\n"});
    s.filesBefore.push_back({".ide-kvoren-Kx91Qz.tmp", "half of what a killed run wrote\n"});
    s.filesAfter.back().bytes = completeLog(logOpened("out.ide"), "odd.ide", kMapsChanges, 2);
    s.filesAfter.push_back({"out.ide.ide-kvoren.tmp", "the user's notes\n"});
    s.filesAfter.push_back({".ide-kvoren-Kx91Qz.tmp", "half of what a killed run wrote\n"});
    return s;
}

// A later cycle's answer that is a link to the tool's intermediate file, relative to the link's own folder:
// the file is gone by then (it is deleted when a file is done), and the answer is still refused.
Scenario linkToTheIntermediateFileInALaterCycle()
{
    Scenario s{.name = "LaterCycleLinkToTheIntermediateFileIsRefused",
               .filesBefore = {{"maps.ide", kMaps}},
               .directoriesBefore = {"sub"},
               .linksBefore = {{"sub/link", "../IDE_Process.txt"}},
               .answers = "maps.ide\n\n500\nsub/link\nexit\n"};
    Dialogue()
        .welcome()
        .cycle("maps.ide", 2)
        .askInput()
        .refused("sub/link is the tool's own intermediate file IDE_Process.txt")
        .askInput()
        .into(s);
    s.filesAfter = kMapsDoneByDefault;
    return s;
}

// An intermediate file an earlier run left behind holds no line of this one, even when this one has none.
Scenario staleIntermediateFileAndNoObjectLines()
{
    Scenario s{.name = "StaleIntermediateFileAndAnInputWithoutObjectLines",
               .filesBefore = {{"empty.ide", "# nothing here\nobjs\nend\n"}, {"IDE_Process.txt", "9999, stale\n"}},
               .answers = "empty.ide\nout.ide\n1\nexit\n"};
    Dialogue().welcome().cycle("empty.ide", 0).askInput().into(s);
    s.filesAfter = {{"empty.ide", "# nothing here\nobjs\nend\n"},
                    {"out.ide", processedText("empty.ide", "")},
                    {"IDE_Kvoren.log", logCreatedItself() + logHeader() + logOpened("IDE_Process.txt") +
                                           logCreated("out.ide") + logOpened("IDE_Process.txt") +
                                           logHeading("empty.ide") + logEnding(0)}};
    return s;
}

Scenario versionAsked()
{
    Scenario s{.name = "VersionAsked", .arguments = {"--version"}, .status = 0};
    Dialogue().out("ide-kvoren " IDE_KVOREN_VERSION "\n").into(s);
    return s;
}

// Windows' "Copy as path" puts a name in double quotes, which Windows forbids in names: they are dropped there.
Scenario quotedNamesOnWindows()
{
    Scenario s = renumberOneFile("QuotedNamesOnWindows", kMaps, kMapsRenumbered, kMapsChanges, 2,
                                 {.input = "maps.ide", .processedAnswer = "out.ide"});
    s.answers = "\"maps.ide\"\n\"out.ide\"\n500\nexit\n";
    s.windowsNamesOnly = true;
    return s;
}

} // namespace

std::vector<Scenario> dialogueScenarios()
{
    std::vector<Scenario> scenarios = {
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
        namesBeyondAsciiAsAnswers(),
        renumberFileIntoItself(),
        onlyIdsAndOddIdForms(),
        fileWithoutObjectLines(),
        byteOrderMark(),
        linesWithoutIdAreSkipped(),
        startIdRefusedUntilValid(),
        inputEndsAtSecondPrompt(),
        endsAtStartId("InputEndsAtStartId", "maps.ide\nout.ide\n\n\n", 0, true),
        endsAtStartId("InputEndsAfterRefusedStartId", "maps.ide\nout.ide\nabc", 1, true),
        // An answer without a line end still counts; the run then ends at the start-id prompt.
        endsAtStartId("LastAnswerWithoutLineEnd", "maps.ide\nout.ide", 0, true),
        endsAtStartId("ExitAtStartIdPrompt", "maps.ide\nout.ide\n\nexit\n500\n", 0, false),
        endsAtStartId("ExitAtStartIdPromptKeepsAnExistingProcessedFile", "maps.ide\nout.ide\nexit\n", 0, false, true),
        endsAtStartId("ExitAfterRefusedStartId", "maps.ide\nout.ide\n exit\nexit\r\n", 1, false),
        restOfStartIdAnswerFeedsNextPrompt(),
        idsWrapAtTheTop(),
        crlfFileAndAnswers(),
        spacesInFileNames(),
        quotesAndHighBytesInFileNames(),
        nulByteInObjectLine(),
        {.name = "OneLineOfTenMegabytes", .build = tenMegabyteLine},
        binaryInput(),
        emptyInput(),
        mixedLineEnds(),
        inputIsAFolder(),
        unreadableInput(),
        intermediateFileCannotBeDeleted(),
        temporaryLookingFilesStay(),
        linkToTheIntermediateFileInALaterCycle(),
        staleIntermediateFileAndNoObjectLines(),
        versionAsked(),
        quotedNamesOnWindows(),
    };
    return scenarios;
}
