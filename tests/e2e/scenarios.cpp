// The end-to-end scenarios: whole runs of the tool, from the first prompt to the last file it leaves.
// Each scenario names its starting files and answers and the exact console and files it must end with.
#include "scenario.h"

#include <algorithm>
#include <iterator>

#include "live_tool.h"
#include "os/sha256.h"
#include "support/placement_fixtures.h"

using live::processedText;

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

// What a run leaves that renumbered maps.ide into its default processed file and ended at the next question.
const std::vector<FileBytes> kMapsDoneByDefault = {{"maps.ide", kMaps},
                                                   {"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)},
                                                   {"IDE_Kvoren.log", kMapsDefaultLog}};

// A run over one new input file, renumbered from `startId` into a new processed file (the default name when
// `processedAnswer` is empty); `skippedLines` are the lines it reports on the console.
struct OneFile {
    std::string input = "odd.ide";
    std::string processedAnswer = "out.ide";
    std::string startId = "500";
    std::vector<std::string> skippedLines{};
};

Scenario renumberOneFile(const std::string& name, const std::string& bytes, const std::string& renumbered,
                         const std::string& changes, std::int32_t total, const OneFile& file = {})
{
    const std::string processedName = file.processedAnswer.empty() ? file.input + "(mod).ide" : file.processedAnswer;
    Scenario s{.name = name,
               .filesBefore = {{file.input, bytes}},
               .answers = file.input + "\n" + file.processedAnswer + "\n" + file.startId + "\nexit\n"};
    Dialogue d;
    d.welcome().askInput().inputOpened(file.input).askProcessed().askStartId();
    for (const std::string& line : file.skippedLines) {
        d.skipped(line);
    }
    d.summary(total).finished().askInput().into(s);
    s.filesAfter = {{file.input, bytes},
                    {processedName, processedText(file.input, renumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated(processedName), file.input, changes, total)}};
    return s;
}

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

Scenario inputEndsAtSecondPrompt()
{
    Scenario s{.name = "InputEndsAtSecondPrompt", .filesBefore = {{"maps.ide", kMaps}}, .answers = "maps.ide\n"};
    Dialogue().welcome().askInput().inputOpened("maps.ide").askProcessed().inputEnded().into(s);
    s.filesAfter = {{"maps.ide", kMaps}, {"IDE_Kvoren.log", kFreshLogStart}, {"IDE_Process.txt", ""}};
    return s;
}

// The run ends at the start-id prompt: the processed file this cycle created goes, an existing one stays as it was.
Scenario endsAtStartId(const std::string& name, const std::string& answers, int refusals, bool ended,
                       bool processedExists = false)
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

const std::string kMapsWithCrLf =
    "# props\r\nobjs\r\n1200, barrel, props, 1, 100\r\n1201, crate, props, 1, 100\r\nend\r\n";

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

// An answer refused with its reason: the question is asked again.
struct Refusal {
    std::string answer;
    std::string reason;
};

// Refused answers at the two file questions, then maps.ide renumbered into out.ide as usual.
Scenario refusedAnswers(const std::string& name, const std::vector<Refusal>& inputRefusals,
                        const std::vector<Refusal>& processedRefusals)
{
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}};
    Dialogue d;
    d.welcome().askInput();
    for (const Refusal& refusal : inputRefusals) {
        s.answers += refusal.answer + "\n";
        d.refused(refusal.answer + refusal.reason).askInput();
    }
    s.answers += "maps.ide\n";
    d.inputOpened("maps.ide").askProcessed();
    for (const Refusal& refusal : processedRefusals) {
        s.answers += refusal.answer + "\n";
        d.refused(refusal.answer + refusal.reason).askProcessed();
    }
    s.answers += "out.ide\n500\nexit\n";
    d.askStartId().summary(2).finished().askInput().into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"out.ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated("out.ide"), "maps.ide", kMapsChanges, 2)}};
    return s;
}

const std::string kOwnLog = " is the tool's own log IDE_Kvoren.log";
const std::string kOwnIntermediate = " is the tool's own intermediate file IDE_Process.txt";

Scenario ownFilesThroughLinks()
{
    Scenario s = refusedAnswers("OwnFilesThroughLinksAreRefused", {{"log-link", kOwnLog}},
                                {{"log-link", kOwnLog}, {"dangling", kOwnIntermediate}});
    // IDE_Process.txt is gone once the file is done, so a link to it dangles then.
    s.linksBefore = {{"log-link", "IDE_Kvoren.log"}, {"dangling", "./sub/../IDE_Process.txt"}};
    s.directoriesBefore = {"sub"};
    // A link is listed with the content of the file it points to, here the log.
    s.filesAfter.push_back({"log-link", s.filesAfter.back().bytes});
    return s;
}

// A working file planted as a link to a user's file: the run ends before anything is opened or written.
Scenario plantedWorkingFileLink(const std::string& name, const std::string& workingFile)
{
    const std::string users = "the user's own lines\n";
    Scenario s{.name = name,
               .filesBefore = {{"users.ide", users}},
               .linksBefore = {{workingFile, "users.ide"}},
               .answers = "exit\n"};
    Dialogue()
        .welcome()
        .said(workingFile +
              " is a symbolic link or has a second name, which the tool does not write through. Remove it, or run the "
              "tool in another folder; the run ends here.")
        .into(s);
    s.filesAfter = {{"users.ide", users}, {workingFile, users}};
    // The Windows build opens its working files without following a link and refuses one (its unit tests give
    // that rule a link's answer); wine can't show it one.
    s.notOnWindows =
        "wine reports a Linux link to a file as a plain file, so no link can be shown to the Windows build";
    return s;
}

std::vector<Refusal> refusals(const std::vector<std::string>& answers, const std::string& kind)
{
    std::vector<Refusal> list(answers.size());
    std::transform(answers.begin(), answers.end(), list.begin(), [&](const std::string& answer) {
        return Refusal{answer, " is " + kind + ", not a file"};
    });
    return list;
}

Scenario pipesAreRefused()
{
    Scenario s = refusedAnswers("PipesAreRefusedAndNeverWaitedOn", refusals({"in.pipe"}, "a pipe"),
                                refusals({"out.pipe"}, "a pipe"));
    s.pipesBefore = {"in.pipe", "out.pipe"};
    return s;
}

Scenario devicesAreRefused()
{
    Scenario s = refusedAnswers("DevicesAreRefused", refusals({"/dev/zero", "/dev/null"}, "a device"),
                                refusals({"/dev/full", "/dev/null"}, "a device"));
    s.linuxNamesOnly = true;
    return s;
}

Scenario windowsDeviceNamesAreRefused()
{
    Scenario s = refusedAnswers("WindowsDeviceNamesAreRefused", refusals({"nul.ide", "CON"}, "a device"),
                                refusals({"aux.ide", "Com1.txt", "lpt9", "sub\\prn.ide"}, "a device"));
    s.windowsNamesOnly = true;
    return s;
}

Scenario utf16InputIsRefused()
{
    using namespace std::string_literals;
    const std::string utf16 = "\xFF\xFE"
                              "1\0,\0 \0a\0\r\0\n\0"s;
    const std::string bigEndian = "\xFE\xFF\0"
                                  "1\0,\0 \0a\0\r\0\n"s;
    Scenario s{.name = "Utf16InputIsRefused",
               .filesBefore = {{"maps.ide", kMaps}, {"u16.ide", utf16}, {"u16be.ide", bigEndian}},
               .answers = "u16.ide\nu16be.ide\nmaps.ide\n\n500\nexit\n"};
    Dialogue()
        .welcome()
        .askInput()
        .refused("u16.ide is a UTF-16 text file; save it as plain text (ANSI or UTF-8)")
        .askInput()
        .refused("u16be.ide is a UTF-16 text file; save it as plain text (ANSI or UTF-8)")
        .cycle("maps.ide", 2)
        .askInput()
        .into(s);
    s.filesAfter = {{"maps.ide", kMaps},
                    {"u16.ide", utf16},
                    {"u16be.ide", bigEndian},
                    {"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)},
                    {"IDE_Kvoren.log", kMapsDefaultLog}};
    return s;
}

// A line beyond 16 MiB is no item definition line: the file is not processed, the processed file keeps its bytes.
Scenario lineOverTheLimit()
{
    const std::string input = "objs\n1, a\n2" + std::string((std::size_t{16} << 20) + 1, 'x') + "\n3, c\nend\n";
    const std::string oldOut = "#an older processed file\nobjs\n1, a\nend\n";
    const std::string message = "Could not read big.ide: a line is longer than 16 MiB, so it is not an item definition "
                                "file; the file is not processed and the run ends here.";
    Scenario s{.name = "LineLongerThan16MiB",
               .filesBefore = {{"big.ide", input}, {"out.ide", oldOut}},
               .answers = "big.ide\nout.ide\n500\n"};
    Dialogue().welcome().askInput().inputOpened("big.ide").askProcessed().askStartId().said(message).into(s);
    s.filesAfter = {{"big.ide", input},
                    {"out.ide", oldOut},
                    {"IDE_Process.txt", "1, a\n"},
                    {"IDE_Kvoren.log", kFreshLogStart + logOpened("out.ide") + message + "\n"}};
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

// The command line. A batch asks nothing and reads no answer; it says one line per finished file.
const std::string kMore = "objs\n7, tree\n8, bush\n9, rock\nend\n";

std::string batchLine(const std::string& input, const std::string& output, int changed)
{
    return input + " -> " + output + ": " + std::to_string(changed) + (changed == 1 ? " object ID" : " object IDs") +
           " changed\n";
}

Scenario batchOfOneFile()
{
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
    const std::string odd = "objs\n%skipped\n3, \"quoted\", a\nend\n";
    Scenario s{.name = "BatchOfSeveralFilesWithMap",
               .filesBefore = {{"maps.ide", kMaps}, {"more.ide", kMore}, {"odd, name.ide", odd}},
               .arguments = {"--map", "ids.csv", "--start", "-1", "maps.ide", "more.ide", "odd, name.ide"},
               .status = 0,
               .rawFiles = {"ids.csv"}};
    Dialogue()
        .err("Start ID -1: the batch's IDs -1 to 4 go below 0 and meet 2 reserved IDs (the first 2); it goes on "
             "with them, as given.\n")
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 2))
        .out(batchLine("more.ide", "more.ide(mod).ide", 3))
        .skipped("%skipped")
        .out(batchLine("odd, name.ide", "odd, name.ide(mod).ide", 1))
        .totals({.files = 3, .ids = 6, .warnedFiles = 1, .warnings = 1})
        .into(s);
    const std::string log =
        kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") + logHeading("maps.ide") +
        logChange(1200, ", barrel, props, 1, 100", -1) + logChange(1201, ", crate, props, 1, 100", 0) +
        logFileEnding(2) + logCreated("more.ide(mod).ide") + logCreated("IDE_Process.txt") +
        logOpened("IDE_Process.txt") + logHeading("more.ide") + logChange(7, ", tree", 1) + logChange(8, ", bush", 2) +
        logChange(9, ", rock", 3) + logFileEnding(5) + logCreated("odd, name.ide(mod).ide") +
        logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("odd, name.ide") +
        logSkipped("%skipped") + logChange(3, ", \"quoted\", a", 4) + logEnding(6);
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

// On Windows a name is characters: an answer whose bytes are no UTF-8 can't be one, and is never guessed at.
Scenario answersThatAreNoUtf8()
{
    const std::string why = " is not UTF-8, which a name must be on this system";
    Scenario s = refusedAnswers("AnswersThatAreNoUtf8AreRefusedOnWindows", {{"caf\xE9.ide", why}},
                                {{"\xD0\xB4\xD0.ide", why}, {"\xED\xA0\xBD.ide", why}});
    s.windowsNamesOnly = true;
    return s;
}

// "2dfx" is a keyword line like "objs" and is dropped, in the dialogue and in a batch; the lines of its section
// are still pulled into objs, as the welcome banner warns.
const std::string kWithEffects = "objs\n5120, crane_arm, cranes, 150, 0\nend\n2dfx\n5120, 0.0, 1.5, 2.0, 200\nend\n"
                                 "2DFX \r\nend\n";
const std::string kWithEffectsRenumbered = "500, crane_arm, cranes, 150, 0\n501, 0.0, 1.5, 2.0, 200\n";
const std::string kWithEffectsChanges =
    logChange(5120, ", crane_arm, cranes, 150, 0", 500) + logChange(5120, ", 0.0, 1.5, 2.0, 200", 501);

Scenario twoDfxKeywordInTheDialogue()
{
    return renumberOneFile("TwoDfxKeywordIsDroppedInTheDialogue", kWithEffects, kWithEffectsRenumbered,
                           kWithEffectsChanges, 2, {.input = "fx.ide"});
}

Scenario twoDfxKeywordInABatch()
{
    Scenario s{.name = "TwoDfxKeywordIsDroppedInABatch",
               .filesBefore = {{"fx.ide", kWithEffects}},
               .arguments = {"--start", "500", "fx.ide"},
               .status = 0};
    Dialogue().out(batchLine("fx.ide", "fx.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
    s.filesAfter = {{"fx.ide", kWithEffects},
                    {"fx.ide(mod).ide", processedText("fx.ide", kWithEffectsRenumbered)},
                    {"IDE_Kvoren.log", completeLog(logCreated("fx.ide(mod).ide"), "fx.ide", kWithEffectsChanges, 2)}};
    return s;
}

// With --keep-sections the processed file is the input's lines in their sections: objs, tobj and anim lines
// renumbered across the sections, 2dfx lines pointed at their objects' new IDs, all else as it was.
std::string keptSectionsText(std::string_view input, std::string_view lines)
{
    return "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n#Original File location --> " +
           std::string(input) + "\n" + std::string(lines);
}

Scenario keepSectionsInTheDialogue()
{
    const std::string input = "\xEF\xBB\xBF# crane yard\nobjs\n5120, crane_arm, cranes, 150, 0\n%broken\nend\ntobj\n"
                              "5200, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n5120, 0.0, 1.5, 2.0, 200\nend\n"
                              "anim\n5300, crane_hook, cranes, crane_anim, 150, 0\nend\ntxdp\ncranes, shared\nend\n"
                              "path\n\n5120, 1\nend\n";
    const std::string kept = "# crane yard\nobjs\n500, crane_arm, cranes, 150, 0\n%broken\nend\ntobj\n"
                             "501, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n500, 0.0, 1.5, 2.0, 200\nend\n"
                             "anim\n502, crane_hook, cranes, crane_anim, 150, 0\nend\ntxdp\ncranes, shared\nend\n"
                             "path\n\n5120, 1\nend\n";
    const std::string changes = logChange(5120, ", crane_arm, cranes, 150, 0", 500) + logSkipped("%broken") +
                                logChange(5200, ", lamp_night, lamps, 80, 0, 20, 6", 501) +
                                "2dfx reference 5120 --> 500\n" +
                                logChange(5300, ", crane_hook, cranes, crane_anim, 150, 0", 502);
    Scenario s = renumberOneFile("KeepSectionsInTheDialogue", input, "", changes, 3,
                                 {.input = "yard.ide", .skippedLines = {"%broken"}});
    s.arguments = {"--keep-sections"};
    s.filesAfter[1].bytes = keptSectionsText("yard.ide", kept);
    return s;
}

// A 2dfx line may refer to an object of an earlier file of the batch; the map has rows for objects alone; a
// placement file follows the objects of every section.
Scenario keepSectionsInABatch()
{
    const std::string first = "objs\n5120, crane_arm\nend\n";
    const std::string second =
        "2dfx\n5120, 1, 2\n6000, 3\nend\nanim\n5121, crane_hook, cranes, crane_anim, 150, 0\nend\n";
    Scenario s{.name = "KeepSectionsInABatch",
               .filesBefore = {{"a.ide", first}, {"b.ide", second}, {"yard.ipl", "inst\n5121, Crane_Hook, 0\nend\n"}},
               .arguments = {"--keep-sections", "--map", "ids.csv", "--start", "500", "--placement", "yard.ipl",
                             "a.ide", "b.ide"},
               .status = 0,
               .rawFiles = {"ids.csv", "yard.ipl"}};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 1))
        .out(batchLine("b.ide", "b.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 3, .ids = 2, .text = 1})
        .into(s);
    const std::string log = kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") +
                            logHeading("a.ide") + logChange(5120, ", crane_arm", 500) + logFileEnding(1) +
                            logCreated("b.ide(mod).ide") + logCreated("IDE_Process.txt") +
                            logOpened("IDE_Process.txt") + logHeading("b.ide") + "2dfx reference 5120 --> 500\n" +
                            logChange(5121, ", crane_hook, cranes, crane_anim, 150, 0", 501) + logFileEnding(2) +
                            "yard.ipl: 1 placement updated\n" + logClosing();
    s.filesAfter = {
        {"a.ide", first},
        {"b.ide", second},
        {"a.ide(mod).ide", keptSectionsText("a.ide", "objs\n500, crane_arm\nend\n")},
        {"b.ide(mod).ide",
         keptSectionsText("b.ide",
                          "2dfx\n500, 1, 2\n6000, 3\nend\nanim\n501, crane_hook, cranes, crane_anim, 150, 0\nend\n")},
        {"ids.csv", "file,index,old_id,new_id\r\na.ide,1,5120,500\r\nb.ide,1,5121,501\r\n"},
        {"yard.ipl", "inst\n501, Crane_Hook, 0\nend\n"},
        {"IDE_Kvoren.log", log}};
    return s;
}

// A batch leaves an ID that stays as written, in its object line, its 2dfx line and its placement, and counts it
// nowhere: the map has a row only for the ID that changed, its index still the line's place among the renumbered.
Scenario batchLeavesIdsThatStayAsWritten()
{
    const std::string input = "objs\n01200, a\n+1201, b\n7, c\nend\n2dfx\n01200, 1\n7, 2\nend\n";
    const std::string yard = "inst\n01200, a, 0\n7, c, 0\nend\n";
    Scenario s{
        .name = "BatchLeavesIdsThatStayAsWritten",
        .filesBefore = {{"keep.ide", input}, {"yard.ipl", yard}},
        .arguments = {"--keep-sections", "--map", "ids.csv", "--start", "1200", "--placement", "yard.ipl", "keep.ide"},
        .status = 0,
        .rawFiles = {"ids.csv", "yard.ipl"}};
    Dialogue()
        .out(batchLine("keep.ide", "keep.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 2, .ids = 1, .text = 1})
        .into(s);
    s.filesAfter = {
        {"keep.ide", input},
        {"keep.ide(mod).ide",
         keptSectionsText("keep.ide", "objs\n01200, a\n+1201, b\n1202, c\nend\n2dfx\n01200, 1\n1202, 2\nend\n")},
        {"yard.ipl", "inst\n01200, a, 0\n1202, c, 0\nend\n"},
        {"ids.csv", "file,index,old_id,new_id\r\nkeep.ide,3,7,1202\r\n"},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("keep.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("keep.ide") + logChange(7, ", c", 1202) + "2dfx reference 7 --> 1202\n" +
                               logFileEnding(1) + "yard.ipl: 1 placement updated\n" + logClosing()}};
    return s;
}

// A 2dfx line whose ID two renumbered objects had stays as it is, with a warning: on standard error in a batch,
// in the log in both; the dialogue's texts stay as they are.
const std::string kEffectOfTwo = "objs\n7, stump\nend\n2dfx\n7, 1\nend\n";
const std::string kEffectOfTwoWarning =
    "b.ide:5: its ID 7 fits two renumbered objects (a.ide:2, b.ide:2); left as it is\n";

Scenario ambiguousEffectInABatch()
{
    Scenario s{.name = "AmbiguousEffectLineIsSaidInABatch",
               .filesBefore = {{"a.ide", "objs\n7, tree\nend\n"}, {"b.ide", kEffectOfTwo}},
               .arguments = {"--keep-sections", "--start", "500", "a.ide", "b.ide"},
               .status = 0};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 1))
        .err(kEffectOfTwoWarning)
        .out(batchLine("b.ide", "b.ide(mod).ide", 1))
        .totals({.files = 2, .ids = 2, .warnedFiles = 1, .warnings = 1})
        .into(s);
    s.filesAfter = {{"a.ide", "objs\n7, tree\nend\n"},
                    {"b.ide", kEffectOfTwo},
                    {"a.ide(mod).ide", keptSectionsText("a.ide", "objs\n500, tree\nend\n")},
                    {"b.ide(mod).ide", keptSectionsText("b.ide", "objs\n501, stump\nend\n2dfx\n7, 1\nend\n")},
                    {"IDE_Kvoren.log", kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                           logHeading("a.ide") + logChange(7, ", tree", 500) + logFileEnding(1) +
                                           logCreated("b.ide(mod).ide") + logCreated("IDE_Process.txt") +
                                           logOpened("IDE_Process.txt") + logHeading("b.ide") +
                                           logChange(7, ", stump", 501) + kEffectOfTwoWarning + logFileEnding(2) +
                                           logClosing()}};
    return s;
}

Scenario ambiguousEffectInTheDialogue()
{
    const std::string input = "objs\n7, tree\n7, stump\nend\n2dfx\n7, 1\nend\n";
    Scenario s = renumberOneFile("AmbiguousEffectLineIsOnlyLoggedInTheDialogue", input, "",
                                 logChange(7, ", tree", 500) + logChange(7, ", stump", 501) +
                                     "b.ide:6: its ID 7 fits two renumbered objects (b.ide:2, b.ide:3); left as it "
                                     "is\n",
                                 2, {.input = "b.ide"});
    s.arguments = {"--keep-sections"};
    s.filesAfter[1].bytes = keptSectionsText("b.ide", "objs\n500, tree\n501, stump\nend\n2dfx\n7, 1\nend\n");
    return s;
}

// Only objs, tobj and anim lines are renumbered, so a cars line before them takes no ID from the 2dfx line or the
// placement of the object after it; the placement's fields are split as the game splits them, a comma missing.
Scenario keepSectionsLeaveCarsOutOfTheObjects()
{
    const std::string input = "cars\n400, car, 1\nend\nobjs\n1200, crane_base\nend\n2dfx\n1200, 0.5\nend\n";
    Scenario s{.name = "KeepSectionsLeaveCarsOutOfTheObjects",
               .filesBefore = {{"maps.ide", input}, {"yard.ipl", "inst\n1200, crane_base 0, -1836.99, 1\nend\n"}},
               .arguments = {"--keep-sections", "--start", "500", "--placement", "yard.ipl", "maps.ide"},
               .status = 0,
               .rawFiles = {"yard.ipl"}};
    Dialogue()
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 1))
        .out("yard.ipl: 1 placement updated\n")
        .totals({.files = 2, .ids = 1, .text = 1})
        .into(s);
    s.filesAfter = {
        {"maps.ide", input},
        {"maps.ide(mod).ide",
         keptSectionsText("maps.ide", "cars\n400, car, 1\nend\nobjs\n500, crane_base\nend\n2dfx\n500, 0.5\nend\n")},
        {"yard.ipl", "inst\n500, crane_base 0, -1836.99, 1\nend\n"},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("maps.ide") + logChange(1200, ", crane_base", 500) +
                               "2dfx reference 1200 --> 500\n" + logFileEnding(1) + "yard.ipl: 1 placement updated\n" +
                               logClosing()}};
    return s;
}

// Placement files follow the batch: an inst line gets the new ID of the one object of its ID and model name
// (letter case ignored); lines that may mean another object are kept with a warning; all other bytes stay.
const std::string kPlacedA = "objs\n5120, crane_arm, cranes, 150, 0\n5121, crane_hook, cranes, 150, 0\n7, tree\nend\n";
const std::string kPlacedB = "objs\n7, tree\n8, Bush\nend\n";
const std::string kYard = "# yard\r\ninst\r\n5120, CRANE_ARM, 0, 1.5, 2, 3, 0, 0, 0, 1, -1\r\n5121, lamp, 0\r\n"
                          "9, bush, 0\r\n7, tree, 0\r\n6000, shed, 0\r\nend\r\ncull\r\n5120, 1\r\nend\r\n";
const std::string kPark = "inst\n8, bush, 0\n5121, crane_hook, 0";
const std::string kYardWarnings =
    "yard.ipl:4: its ID 5121 belongs to crane_hook, not lamp, in the renumbered files; left as it is\n"
    "yard.ipl:5: its model bush was renumbered from 8, not 9; left as it is\n"
    "yard.ipl:6: its ID 7 and model tree fit two renumbered objects (a.ide:4, b.ide:2); left as it is\n";

std::string placedLog(std::string_view tail)
{
    return kFreshLogStart + logCreated("a.ide(mod).ide") + logOpened("IDE_Process.txt") + logHeading("a.ide") +
           logChange(5120, ", crane_arm, cranes, 150, 0", 100) + logChange(5121, ", crane_hook, cranes, 150, 0", 101) +
           logChange(7, ", tree", 102) + logFileEnding(3) + logCreated("b.ide(mod).ide") +
           logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading("b.ide") +
           logChange(7, ", tree", 103) + logChange(8, ", Bush", 104) + logFileEnding(5) + std::string(tail);
}

const std::vector<FileBytes> kPlacedOutputs = {
    {"a.ide(mod).ide",
     processedText("a.ide", "100, crane_arm, cranes, 150, 0\n101, crane_hook, cranes, 150, 0\n102, tree\n")},
    {"b.ide(mod).ide", processedText("b.ide", "103, tree\n104, Bush\n")}};

Scenario placementFilesFollowTheBatch()
{
    Scenario s{.name = "PlacementFilesFollowTheBatch",
               .filesBefore = {{"a.ide", kPlacedA}, {"b.ide", kPlacedB}, {"yard.ipl", kYard}, {"park.ipl", kPark}},
               .arguments = {"--start", "100", "--placement", "yard.ipl", "--placement=park.ipl", "a.ide", "b.ide"},
               .status = 0,
               .rawFiles = {"yard.ipl", "park.ipl"}};
    Dialogue()
        .out(batchLine("a.ide", "a.ide(mod).ide", 3))
        .out(batchLine("b.ide", "b.ide(mod).ide", 2))
        .err(kYardWarnings)
        .out("yard.ipl: 1 placement updated\npark.ipl: 2 placements updated\n")
        .totals({.files = 4, .ids = 5, .text = 3, .warnedFiles = 1, .warnings = 3})
        .into(s);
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
    s.filesAfter = {{"a.ide", kPlacedA}, {"b.ide", kPlacedB}, kPlacedOutputs[0], kPlacedOutputs[1],
                    {"yard.ipl", kYard}, {"park.ipl", kPark}, {"big.ipl", big},  {"IDE_Kvoren.log", placedLog("")}};
    return s;
}

// A byte-order mark before a placement file's first keyword is passed over, and kept.
// Placement files of lines, each given to --placement and updated from `before` to `after`.
Scenario placementFilesOfLines(const std::string& name, const std::vector<std::string>& files,
                               const std::string& before, const std::string& after)
{
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .arguments = {"--start", "500"}, .status = 0};
    Dialogue d;
    d.out(batchLine("maps.ide", "maps.ide(mod).ide", 2));
    std::string updated;
    for (const std::string& file : files) {
        s.filesBefore.push_back({file, before});
        s.arguments.insert(s.arguments.end(), {"--placement", file});
        s.rawFiles.push_back(file);
        updated += file + ": 1 placement updated\n";
    }
    s.arguments.push_back("maps.ide");
    const int count = static_cast<int>(files.size());
    d.out(updated).totals({.files = 1 + count, .ids = 2, .text = count}).into(s);
    s.filesAfter = kMapsDoneByDefault;
    s.filesAfter.back().bytes = kFreshLogStart + logCreated("maps.ide(mod).ide") + logOpened("IDE_Process.txt") +
                                logHeading("maps.ide") + kMapsChanges + logFileEnding(2) + updated + logClosing();
    for (const std::string& file : files) {
        s.filesAfter.push_back({file, after});
    }
    return s;
}

Scenario placementFileWithAByteOrderMark()
{
    return placementFilesOfLines("PlacementFileWithAByteOrderMark", {"yard.ipl"},
                                 "\xEF\xBB\xBFinst\r\n1200, barrel, 0\r\nend\r\n",
                                 "\xEF\xBB\xBFinst\r\n500, barrel, 0\r\nend\r\n");
}

// A file whose whole name is an extension is no file of that kind, whatever its folder: these are text placement
// files, not an archive or a map file.
Scenario filesNamedByAnExtensionAlone()
{
    return placementFilesOfLines("FilesNamedByAnExtensionAloneAreTextPlacementFiles", {".img", "p/.img", "p/.map"},
                                 "inst\n1200, barrel, 0\nend\n", "inst\n500, barrel, 0\nend\n");
}

// A file that fails stops the batch there: the files before it are done, the ones after it are not touched.
Scenario batchStopsAtAMissingFile()
{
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

// What a usage error says after its problem.
const std::string kUsageHint = "Usage: ide-kvoren [FILE...]\n"
                               "  or:  ide-kvoren --start N [--output OUT] [--map MAP.csv] FILE...\n"
                               "  or:  ide-kvoren --start free --avoid DIR... [--min N] [OPTION...] FILE...\n"
                               "  or:  ide-kvoren --ids [--csv] [--min N] DIR...\n"
                               "Try 'ide-kvoren --help' for more information.\n";

// A batch that refuses a file it names, for what the file is, holds or where it lies, writes nothing at all and says
// why, without the usage: the command line itself is right.
Scenario fileRefused(const std::string& name, const std::vector<std::string>& arguments, const std::string& refusal,
                     const std::vector<FileBytes>& moreFiles = {}, const std::vector<FileBytes>& links = {},
                     const std::string& after = {})
{
    Scenario s{.name = name, .filesBefore = {{"maps.ide", kMaps}}, .arguments = arguments, .status = 2};
    s.filesBefore.insert(s.filesBefore.end(), moreFiles.begin(), moreFiles.end());
    s.linksBefore = links;
    Dialogue().err("ide-kvoren: " + refusal + "\n" + after).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A command line that is wrong writes nothing at all and says how to use the tool.
Scenario usageError(const std::string& name, const std::vector<std::string>& arguments, const std::string& problem,
                    const std::vector<FileBytes>& moreFiles = {}, const std::vector<FileBytes>& links = {})
{
    return fileRefused(name, arguments, problem, moreFiles, links, kUsageHint);
}

// The arguments as Windows' cmd gives them when typed at its prompt (the Windows build runs them so): a folder's name
// ends with the backslash that completing it adds, which must reach the tool, and be shown, once.
Scenario typedInCmd(Scenario s)
{
    s.typedInCmd = true;
    return s;
}

// A scenario whose arguments only Windows reads so: quotes that group a name, a backslash before a quote.
Scenario windowsOnly(Scenario s)
{
    s.windowsNamesOnly = true;
    return s;
}

// An input whose name looks like a temporary file of the map is an input like any other: nothing removes it.
Scenario batchInputLookingLikeATemporaryFile()
{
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

// A file dropped on the program is the first answer, shown as if typed; the dialogue then goes on as usual.
Scenario droppedFile()
{
    Scenario s{.name = "DroppedFileIsTheFirstAnswer",
               .filesBefore = {{"maps.ide", kMaps}},
               .arguments = {"maps.ide"},
               .answers = "\n500\nexit\n"};
    Dialogue().welcome().givenCycle("maps.ide", 2).askInput().into(s);
    s.filesAfter = kMapsDoneByDefault;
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

// Free IDs. A small data folder of the kind a map holds: sub-folders, names in any letter case, sections that
// define IDs and sections that don't, a clash between two files, a note that is no item definition file and
// files that are not .ide files at all.
const std::vector<FileBytes> kDataTree = {
    {"data/default.ide", "# default objects\nobjs\n1, ground, ground, 1, 100\n2, wall, wall, 1, 100\nend\n"
                         "txdp\n9000, shared\nend\n"},
    {"data/people.ide", "peds\n3, man, man\n4, woman, woman\nend\n"},
    {"data/maps/PROPS.IDE", "objs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n2dfx\n"
                            "1300, 0.0, 0.0, 1.0\nend\n"},
    {"data/maps/harbour.ide", "# harbour\ntobj\n1201, crane, harbour, 1, 100, 6, 20\nend\n"},
    {"data/notes.ide", "IDs still to check:\n1202\n1203\n"},
    {"data/readme.txt", "objs\n5000, not an item definition file\nend\n"},
    {"data/maps/props.ide.bak", "objs\n6000, an old copy\nend\n"},
};
const std::string kNotesSaid = "data/notes.ide has no sections: not an item definition file, not counted\n";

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

// The lowest free block beside the folder's IDs: the batch's own IDs (5 and 6) are given up, so it fits there. They
// are the IDs the lines keep, so nothing changes: the file gets no line, the log no change record, but the processed
// file is written.
Scenario startFreeTakesTheLowestFreeBlock()
{
    const std::string mine = "objs\n5, a\n6, b\nend\n";
    Scenario s{.name = "StartFreeTakesTheLowestFreeBlock",
               .filesBefore = kDataTree,
               .arguments = {"--start", "free", "--avoid", ".", "mine.ide"},
               .status = 0};
    s.filesBefore.push_back({"mine.ide", mine});
    Dialogue()
        .err("./data/notes.ide has no sections: not an item definition file, not counted\n")
        .out("Start ID 5: 5 to 6 are free\n")
        .totals({})
        .into(s);
    s.filesAfter = {{"mine.ide", mine},
                    {"mine.ide(mod).ide", processedText("mine.ide", "5, a\n6, b\n")},
                    {"IDE_Kvoren.log", completeLog(logCreated("mine.ide(mod).ide"), "mine.ide", "", 0)}};
    keepFilesInFolders(s);
    return s;
}

Scenario startFreeFromAMinimumAboveTheUsedIds()
{
    Scenario s{.name = "StartFreeFromAMinimumAboveTheUsedIds",
               .filesBefore = kDataTree,
               .arguments = {"--start=free", "--avoid=data", "--min=1199", "maps.ide"},
               .status = 0};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue()
        .err(kNotesSaid)
        .out("Start ID 1202: 1202 to 1203 are free\n")
        .out(batchLine("maps.ide", "maps.ide(mod).ide", 2))
        .totals({.files = 1, .ids = 2})
        .into(s);
    const std::string changes =
        logChange(1200, ", barrel, props, 1, 100", 1202) + logChange(1201, ", crate, props, 1, 100", 1203);
    s.filesAfter = {
        {"maps.ide", kMaps},
        {"maps.ide(mod).ide", processedText("maps.ide", "1202, barrel, props, 1, 100\n1203, crate, props, 1, 100\n")},
        {"IDE_Kvoren.log", completeLog(logCreated("maps.ide(mod).ide"), "maps.ide", changes, 2)}};
    keepFilesInFolders(s);
    return s;
}

Scenario startFreeWithoutARangeLargeEnough()
{
    Scenario s{.name = "StartFreeWithoutARangeLargeEnough",
               .filesBefore = kDataTree,
               .arguments = {"--start", "free", "--avoid", "data", "--min", "19999", "maps.ide"},
               .status = 1};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().err(kNotesSaid).said("No free range of 2 IDs from 19999 to 19999: nothing is written.").into(s);
    s.filesAfter = {{"maps.ide", kMaps}};
    keepFilesInFolders(s);
    return s;
}

// A file under a folder to avoid that can't be read would hide its IDs: the batch ends before writing anything.
Scenario startFreeWithAnUnreadableFile()
{
    Scenario s{.name = "StartFreeWithAnUnreadableFileUnderAvoid",
               .filesBefore = kDataTree,
               .arguments = {"--start", "free", "--avoid", "data/maps", "maps.ide"},
               .status = 1,
               .unreadableFiles = {"data/maps/locked.ide"}};
    s.filesBefore.push_back({"data/maps/locked.ide", "objs\n1, locked\nend\n"});
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue()
        .err("Could not open data/maps/locked.ide: Permission denied; its IDs would be missed, so nothing is "
             "written.\n")
        .into(s);
    s.filesAfter = {{"maps.ide", kMaps}};
    keepFilesInFolders(s);
    return s;
}

namespace {

// A --start free batch with kept sections over one input `input`, whose renumbered lines (`changes`) are `count`
// from `start`: the choice said first, the processed file beside the input.
Scenario keptFreeBatch(const std::string& name, std::vector<FileBytes> files, std::vector<std::string> arguments,
                       const std::string& startLine, const std::string& input, const std::string& kept,
                       const std::string& changes, int count)
{
    Scenario s{.name = name, .filesBefore = std::move(files), .arguments = std::move(arguments), .status = 0};
    const std::string processed = input + "(mod).ide";
    Dialogue().out(startLine + "\n").out(batchLine(input, processed, count)).totals({.files = 1, .ids = count}).into(s);
    s.filesAfter = {{processed, keptSectionsText(input, kept)},
                    {"IDE_Kvoren.log", completeLog(logCreated(processed), input, changes, count)}};
    keepFilesInFolders(s);
    for (const FileBytes& file : s.filesBefore) {
        if (file.name == input && input.find('/') == std::string::npos) {
            s.filesAfter.push_back(file);
        }
    }
    return s;
}

// The IDs of the sections a batch leaves as they are count, wherever its input lies; only those it renumbers are
// given up, a byte-order mark before the first keyword or not.
std::vector<Scenario> startFreeCountsItsOwnInputs()
{
    const std::string mod = "peds\n4, man\nend\ncars\n5, car\nend\nobjs\n1200, crate\n1201, barrel\nend\n";
    const std::string marked = "\xEF\xBB\xBFobjs\n1200, crate\n1201, barrel\nend\n";
    const std::string inside = "cars\n5, car\nend\nobjs\n1, crate\nend\n";
    const std::string twoChanges = logChange(1200, ", crate", 6) + logChange(1201, ", barrel", 7);
    return {
        keptFreeBatch("StartFreeCountsTheKeptSectionsOfAnInputOutsideTheFolders",
                      {{"game/g.ide", "objs\n1, a\n2, b\n3, c\nend\n"}, {"mod.ide", mod}},
                      {"--keep-sections", "--start", "free", "--avoid", "game", "mod.ide"},
                      "Start ID 6: 6 to 7 are free", "mod.ide",
                      "peds\n4, man\nend\ncars\n5, car\nend\nobjs\n6, crate\n7, barrel\nend\n", twoChanges, 2),
        keptFreeBatch("StartFreeCountsTheLinesOfAnInputWithAByteOrderMark",
                      {{"data/base.ide", "objs\n1, a\n4, b\n7, c\nend\n"}, {"maps.ide", marked}},
                      {"--keep-sections", "--start", "free", "--avoid", "data", "maps.ide"},
                      "Start ID 5: 5 to 6 are free", "maps.ide", "objs\n5, crate\n6, barrel\nend\n",
                      logChange(1200, ", crate", 5) + logChange(1201, ", barrel", 6), 2),
        keptFreeBatch("StartFreeKeepsTheKeptSectionsOfAnInputBelowTheFolders", {{"data/maps2.ide", inside}},
                      {"--keep-sections", "--start", "free", "--avoid", "data", "--min", "5", "data/maps2.ide"},
                      "Start ID 6: 6 is free", "data/maps2.ide", "cars\n5, car\nend\nobjs\n6, crate\nend\n",
                      logChange(1, ", crate", 6), 1),
    };
}

// ---- A console window of the tool's own (a double-click on the .exe, a file dropped on it), which closes when the
// tool ends: every ending but a typed "exit" waits for Enter, and a drop works in the folder of its first file.

const std::string kHeldOpen = "Press Enter to close this window.\n";

// The run of `s` in a window of its own; `held`: it ends other than by "exit", so the window waits.
Scenario inOwnWindow(Scenario s, bool held)
{
    s.name = "OwnWindow" + s.name;
    s.ownWindow = true;
    if (held) {
        s.err += kHeldOpen;
        s.console += kHeldOpen;
    }
    return s;
}

// A drop of `file`, which the tool makes absolute in the folder it starts in, then works beside.
struct Drop {
    std::string file;
    std::string folder;
    std::string shown;
};

Drop dropOf(const std::string& folder, const std::string& name)
{
    const std::string absoluteFolder = std::string(kWorkFolder) + "\\" + folder;
    return {folder + "/" + name, absoluteFolder, absoluteFolder + "\\" + name};
}

Scenario dropWorksBesideTheFile()
{
    const Drop drop = dropOf("mods", "maps.ide");
    Scenario s{.name = "OwnWindowDropWorksBesideTheFile",
               .filesBefore = {{drop.file, kMaps}},
               .arguments = {drop.file},
               .answers = "\n500\nexit\n",
               .ownWindow = true};
    Dialogue().welcome().err("Working folder: " + drop.folder + "\n\n").givenCycle(drop.shown, 2).askInput().into(s);
    const std::string processed = drop.shown + "(mod).ide";
    s.filesAfter = {{drop.file, kMaps},
                    {"mods/maps.ide(mod).ide", processedText(drop.shown, kMapsRenumbered)},
                    {"mods/IDE_Kvoren.log", completeLog(logCreated(processed), drop.shown, kMapsChanges, 2)}};
    return s;
}

// The drop's file is missing: the run ends there, and the window waits. When its folder is missing too, the run
// stays where it was started.
Scenario dropOfMissingFile(const std::string& name, bool folderExists)
{
    const Drop drop = dropOf("mods", "missing.ide");
    Scenario s{.name = name, .arguments = {drop.file}, .answers = "\n", .ownWindow = true};
    if (folderExists) {
        s.directoriesBefore = {"mods"};
    }
    Dialogue()
        .welcome()
        .err(folderExists ? "Working folder: " + drop.folder + "\n\n"
                          : "Could not enter the folder " + drop.folder +
                                ": No such file or directory; the log and the intermediate file go to the folder the "
                                "tool was started in.\n\n")
        .askInput()
        .out(drop.shown + "\n")
        .inputMissing(drop.shown)
        .err(kHeldOpen)
        .into(s);
    const std::string at = folderExists ? "mods/" : "";
    s.filesAfter = {{at + "IDE_Kvoren.log", kFreshLogStart + "***Error " + drop.shown + " file does not exist***\n"},
                    {at + "IDE_Process.txt", ""}};
    return s;
}

} // namespace

// One file in another spelling is the same file on Windows: another letter case of Cyrillic letters, the "\\?\"
// form of its absolute path. Linux names are bytes, where these spellings name other files.
Scenario processedFileOverAnInputInAnotherLetterCase()
{
    Scenario s =
        usageError("ProcessedFileOverAnInputInAnotherLetterCase", {"--start", "1", "данные.ide", "ДАННЫЕ.IDE(MOD).IDE"},
                   "the processed file 'данные.ide(mod).ide' of 'данные.ide' would overwrite the input "
                   "'ДАННЫЕ.IDE(MOD).IDE'",
                   {{"данные.ide", kMaps}, {"данные.ide(mod).ide", "objs\n1, a\nend\n"}});
    s.windowsNamesOnly = true;
    return s;
}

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
    Scenario s = usageError("HardLinkGivenAsASecondInput", {"--start", "1", "maps.ide", "hl.ide"},
                            "the input 'hl.ide' is the input 'maps.ide' again");
    s.hardLinksBefore = {{"hl.ide", "maps.ide"}};
    s.filesAfter.push_back({"hl.ide", kMaps});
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

const std::string kNoFindings = "Findings: 0 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                                "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 0 in all\n";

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

// A pipe named by hand to --ids, --check or --avoid is not read, and said: passed over, it would pass for a file
// that holds nothing, status 0.
std::vector<Scenario> pipesNamedByHand()
{
    const auto named = [](const std::string& name, std::vector<std::string> arguments, const std::string& ending,
                          const std::string& out) {
        Scenario s{.name = name, .pipesBefore = {"game.ide"}, .arguments = std::move(arguments)};
        Dialogue().err("Could not read game.ide: it is not a regular file; " + ending + "\n").out(out).into(s);
        return s;
    };
    return {
        named("IdsOfAPipeSayIt", {"--ids", "--reserve", "none", "--max", "9", "game.ide"}, "its IDs are not counted.",
              "free      1-9            9 IDs\n"),
        named("CheckOfAPipeSaysIt", {"--check", "game.ide"}, "it is not checked.",
              kNoFindings.substr(0, kNoFindings.size() - 1) + "; 1 warning above\n"),
        [] {
            Scenario s{.name = "StartFreeAvoidingAPipeSaysIt",
                       .filesBefore = {{"maps.ide", kMaps}},
                       .pipesBefore = {"game.ide"},
                       .arguments = {"--dry-run", "--start", "free", "--avoid", "game.ide", "maps.ide"}};
            Dialogue()
                .out("Dry run: nothing is written.\n")
                .err("Could not read game.ide: it is not a regular file; its IDs would be missed, so nothing is "
                     "written.\n")
                .into(s);
            s.filesAfter = s.filesBefore;
            return s;
        }(),
    };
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

namespace {

// The IDs a batch should hand out: up to --max (19999 by default), none of the reserved ones (2-3, 290-319 and
// 374-399 by default, more with --reserve, none of these with --reserve none).
Scenario idsWithAMaximumAndAReservedRange()
{
    Scenario s =
        idsScenario("IdsWithAMaximumAndAReservedRange", {"--ids", "--max", "1300", "--reserve=1202-1250", "data"}, 1);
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
    keepFilesInFolders(s);
    return s;
}

// --reserve none drops the built-in reserved IDs; a range given joins a used ID, which is no reserved part then.
Scenario idsAsCsvWithoutTheBuiltInReservedIds()
{
    Scenario s = idsScenario("IdsAsCsvWithoutTheBuiltInReservedIds",
                             {"--ids", "--csv", "--reserve", "none", "--reserve", "3-9", "--max", "20", "data"}, 1);
    s.rawOut = true;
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
    Scenario s{.name = name,
               .filesBefore = {{"data/base.ide", "objs\n1, a\nend\n"}, {"mine.ide", mine}},
               .arguments = std::move(arguments),
               .status = 0};
    const std::string first = std::to_string(start);
    Dialogue()
        .out("Start ID " + first + ": " + first + " to " + std::to_string(start + 2) + " are free\n")
        .out(batchLine("mine.ide", "mine.ide(mod).ide", 3))
        .totals({.files = 1, .ids = 3})
        .into(s);
    s.filesAfter = {{"mine.ide", mine},
                    {"mine.ide(mod).ide", processedText("mine.ide", first + ", x\n" + std::to_string(start + 1) +
                                                                        ", y\n" + std::to_string(start + 2) + ", z\n")},
                    {"IDE_Kvoren.log", completeLog(logCreated("mine.ide(mod).ide"), "mine.ide",
                                                   logChange(50, ", x", start) + logChange(51, ", y", start + 1) +
                                                       logChange(52, ", z", start + 2),
                                                   3)}};
    keepFilesInFolders(s);
    return s;
}

// A start ID of the user's whose block meets trouble is said once on standard error, and the batch goes on.
Scenario startIdWithTrouble(const std::string& name, std::vector<std::string> arguments, const std::string& said,
                            std::int32_t start)
{
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = std::move(arguments), .status = 0};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().err(said).out(batchLine("maps.ide", "maps.ide(mod).ide", 2)).totals({.files = 1, .ids = 2}).into(s);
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

// A start ID of the user's whose block would make a clash or pass the maximum: refused before anything is written.
Scenario startIdRefused(const std::string& name, std::vector<std::string> arguments, const std::string& said)
{
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = std::move(arguments), .status = 2};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().err(said).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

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
    const support::BinaryFile stream{.records = {{5121, 0}, {5120, -1}, {9, -1}}};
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
        s.arguments.insert(s.arguments.begin(), {"--avoid", "data"});
    }
    if (besideAnother) {
        s.filesBefore.push_back({"mods/parts/top.ide", "objs\n5121, crane_top\nend\n"});
        s.arguments = {"--avoid", "data", "--start", "7000", "--placement", "mods", "mods/crane.ide"};
    }
    const bool byId = avoid && !besideAnother;
    const std::string differs =
        "mods/yard.ipl:3: its ID 5120 belongs to crane_hook, not hook_b, in the renumbered files; left as it is\n";
    // Where no record follows by its ID, the binary file changes nothing and gets no line.
    const std::string updated = byId ? "mods/yard.ipl: 2 placements updated\nmods/yard_stream0.ipl: 1 placement "
                                       "updated\n"
                                     : "mods/yard.ipl: 1 placement updated\n";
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
    support::BinaryFile streamAfter = stream;
    streamAfter.records[0].id = byId ? 7001 : 5121;
    s.filesAfter = {
        {"mods/crane.ide(mod).ide", processedText("mods/crane.ide", "7000, crane_hook\n7001, crane_base\n")},
        {"mods/yard.ipl", "inst\n" + yardAfter},
        {"mods/yard_stream0.ipl", streamAfter.bytes()},
        {"IDE_Kvoren.log", kFreshLogStart + logCreated("mods/crane.ide(mod).ide") + logOpened("IDE_Process.txt") +
                               logHeading("mods/crane.ide") + logChange(5120, ", crane_hook", 7000) +
                               logChange(5121, ", crane_base", 7001) + logFileEnding(2) + updated + logClosing()}};
    keepFilesInFolders(s);
    return s;
}

// Seven IDs onto seven of another file's: the first five clashes are named, then how many more.
Scenario startIdOntoManyDefinitions()
{
    std::string other = "objs\n";
    std::string mine = "objs\n";
    std::string said = "Start ID 100: the batch's IDs 100 to 106 meet 7 IDs defined elsewhere (the first 100, at "
                       "other.ide:2); nothing is written. Use --start free, another start ID, or --force to write "
                       "them as given.\n";
    for (int i = 0; i < 7; ++i) {
        other += std::to_string(100 + i) + ", old_" + std::to_string(i) + "\n";
        mine += std::to_string(5000 + i) + ", new_" + std::to_string(i) + "\n";
        if (i < 5) {
            said += "mine.ide:" + std::to_string(i + 2) + ": new_" + std::to_string(i) + " would get the ID " +
                    std::to_string(100 + i) + ", which is defined at other.ide:" + std::to_string(i + 2) + "\n";
        }
    }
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
    Scenario s{.name = name, .filesBefore = kDataTree, .arguments = arguments, .status = status};
    s.filesBefore.push_back({"maps.ide", kMaps});
    Dialogue().out(out).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

std::vector<Scenario> idBoundsAndPlacementsById()
{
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

} // namespace

// ---- A mod's tree in one command: folders as a batch's arguments, and a dry run.

namespace {

const std::string kDryRunLine = "Dry run: nothing is written.\n";

// The dry run of a batch scenario: the same command line with --dry-run, the same status and the same console
// after its first line, and every file left as it was, byte for byte.
Scenario dryRunOf(Scenario s)
{
    s.name = "DryRun" + s.name;
    s.arguments.insert(s.arguments.begin(), "--dry-run");
    // A dry run's totals say what it would do.
    const auto wouldDo = [](std::string text) {
        if (const std::size_t at = text.find("\nDone: "); at != std::string::npos) {
            text.replace(at + 1, 5, "Would do:");
        }
        return text;
    };
    s.out = kDryRunLine + wouldDo("\n" + s.out).substr(1);
    s.console = kDryRunLine + wouldDo("\n" + s.console).substr(1);
    s.filesAfter = s.filesBefore;
    for (const FileBytes& link : s.hardLinksBefore) {
        const auto file = std::find_if(s.filesBefore.begin(), s.filesBefore.end(),
                                       [&](const FileBytes& before) { return before.name == link.bytes; });
        s.filesAfter.push_back({link.name, file->bytes});
    }
    return s;
}

// The dry run finds the working files of an earlier run and leaves them as they are, as it leaves everything.
Scenario dryRunBesideAnEarlierRunsFiles()
{
    Scenario s = dryRunOf(batchOfSeveralFilesWithMap());
    s.name = "DryRunBesideAnEarlierRunsLogIntermediateFileAndResults";
    s.filesBefore.insert(s.filesBefore.end(), {{"IDE_Kvoren.log", "an earlier run's log\n"},
                                               {"IDE_Process.txt", "9999, stale\n"},
                                               {"ids.csv", "an older map\n"},
                                               {"more.ide(mod).ide", "an older result\n"}});
    s.filesAfter = s.filesBefore;
    return s;
}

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
const std::string kDocksStreamName = "mod/data/maps/docks/docks_stream0.ipl";
const std::string kYardName = "mod/data/maps/yard/yard.ide";
const std::string kDocksName = "mod/data/maps/docks/DOCKS.IDE";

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

const std::vector<std::string> kModRun = {"--keep-sections", "--start", "free",  "--avoid", "game",
                                          "--placement",     "mod",     "--map", "ids.csv", "mod"};
const std::vector<std::string> kModRawFiles = {"ids.csv", "mod/data/maps/yard/yard.ipl",
                                               "mod/data/maps/docks/docks.ipl", kDocksStreamName};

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

const std::string kModSkipped = "mod/readme.ide has no sections: not an item definition file, not renumbered\n";
// The binary placement of ID 1200: the yard's object or the game's.
const std::string kDocksStreamWarning = kDocksStreamName + ": inst record 4: its ID 1200 is also defined outside the "
                                                           "renumbered files; left as it is\n";
const std::string kModPlacementsUpdated = "mod/data/maps/docks/docks.ipl: 4 placements updated\n" + kDocksStreamName +
                                          ": 3 placements updated\nmod/data/maps/yard/yard.ipl: 3 placements updated\n";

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

// ---- Runs in place: every file of the run replaced together, each old one kept in a backup folder.

const std::string kBackup = "ide-kvoren-backup-" + std::string(kBackupTime);

std::string checksumOf(const std::string& bytes)
{
    Sha256 sha;
    sha.add(bytes);
    return sha.finishHex();
}

// The checksum of an archive in a manifest of version 1: its size, its directory and its placement entries.
std::string archiveChecksumOf(const std::string& archive)
{
    Sha256 sha;
    sha.add("archive " + std::to_string(archive.size()) + "\n");
    std::uint32_t count = 0;
    for (std::size_t i = 4; i-- > 0;) {
        count = (count << 8) | static_cast<unsigned char>(archive[4 + i]);
    }
    sha.add(std::string_view(archive).substr(0, 8 + 32 * std::size_t{count}));
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::size_t at = 8 + 32 * std::size_t{entry};
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(archive[at + i]); };
        const std::size_t offset = (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24) * std::size_t{2048};
        const std::size_t size = (byte(4) | byte(5) << 8) * std::size_t{2048};
        if (std::string(archive.c_str() + at + 8).ends_with(".ipl")) {
            sha.add(std::string_view(archive).substr(offset, size));
        }
    }
    return sha.finishHex();
}

std::string fileOf(const std::vector<FileBytes>& tree, const std::string& name)
{
    return std::find_if(tree.begin(), tree.end(), [&](const FileBytes& file) { return file.name == name; })->bytes;
}

// The bytes of the file `name` of `tree`, to change.
std::string& bytesOf(std::vector<FileBytes>& tree, const std::string& name)
{
    return std::find_if(tree.begin(), tree.end(), [&](const FileBytes& file) { return file.name == name; })->bytes;
}

// One manifest line of a file replaced in place, from its old and new bytes; `firstVersion`: as a manifest of version 1
// has it, an archive by its checksum.
std::string manifestLine(const std::string& path, const std::string& before, const std::string& after,
                         bool firstVersion = false)
{
    const auto sum = firstVersion && path.ends_with(".img") ? archiveChecksumOf : checksumOf;
    return std::to_string(before.size()) + "\t" + sum(before) + "\t" + std::to_string(after.size()) + "\t" +
           sum(after) + "\t" + path + "\n";
}

const std::string kManifestStart =
    "ide-kvoren backup manifest 2\n# old size, old SHA-256, new size, new SHA-256, path\n";

// What a run in place keeps of the `replaced` files (of `before`), in the order it joins them, beside the files the
// scenario leaves: each old file in the backup folder at its path, and the manifest, all compared byte for byte.
void keepInBackup(Scenario& s, const std::vector<FileBytes>& before, const std::vector<std::string>& replaced)
{
    std::string manifest = kManifestStart;
    for (const std::string& name : replaced) {
        std::string kept = kBackup;
        kept.append("/").append(name);
        manifest += manifestLine(name, fileOf(before, name), fileOf(s.filesAfter, name));
        s.filesAfter.push_back({kept, fileOf(before, name)});
        s.rawFiles.push_back(name);
        s.rawFiles.push_back(kept);
    }
    s.filesAfter.push_back({kBackup + "/ide-kvoren-manifest.txt", manifest});
    s.rawFiles.push_back(kBackup + "/ide-kvoren-manifest.txt");
}

std::string backupLine(const std::string& folder)
{
    return "The old files are kept in " + folder + "; to undo this run: ide-kvoren --undo " + folder + "\n";
}

// The mod's folder brings the placement files below it: one command renumbers the whole tree.
const std::vector<std::string> kModInPlace = {"--in-place", "--start", "free",    "--avoid",
                                              "game",       "--map",   "ids.csv", "mod"};
const std::string kDocksInPlace =
    "objs\n6, dock_a, docks, 200, 0\n7, dock_b, docks, 200, 0\nend\nanim\n8, dock_gate, docks, gate_anim, 200, 0\n"
    "end\n";
const std::string kYardInPlace = "# crane yard\nobjs\n9, crane_arm, cranes, 150, 0\n10, crane_base, cranes, 150, 0\n"
                                 "end\ntobj\n11, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n9, 0.0, 1.5, 2.0, 200\n"
                                 "end\n";
const std::string kYardIplName = "mod/data/maps/yard/yard.ipl";
const std::string kDocksIplName = "mod/data/maps/docks/docks.ipl";

// The files a run in place of the mod replaces, in the order it joins them.
const std::vector<std::string> kReplacedInPlace = {kDocksName, kYardName, kDocksIplName, kDocksStreamName,
                                                   kYardIplName};

// The mod once its run in place is done: each file in its place, no processed file beside it.
std::vector<FileBytes> modTreeInPlace()
{
    std::vector<FileBytes> tree = modTreeRenumbered();
    std::erase_if(tree, [](const FileBytes& file) { return file.name.ends_with("(mod).ide"); });
    for (FileBytes& file : tree) {
        file.bytes = file.name == kDocksName ? kDocksInPlace : file.name == kYardName ? kYardInPlace : file.bytes;
    }
    return tree;
}

// The log of the mod's run in place, `placements` the lines of its placement files.
std::string modInPlaceLog(const std::string& placements)
{
    return kFreshLogStart + logOpened(kDocksName) + logOpened("IDE_Process.txt") + logHeading(kDocksName) +
           logChange(5000, ", dock_a, docks, 200, 0", 6) + logChange(5001, ", dock_b, docks, 200, 0", 7) +
           logChange(5002, ", dock_gate, docks, gate_anim, 200, 0", 8) + logFileEnding(3) + logOpened(kYardName) +
           logCreated("IDE_Process.txt") + logOpened("IDE_Process.txt") + logHeading(kYardName) +
           logChange(1200, ", crane_arm, cranes, 150, 0", 9) + logChange(1201, ", crane_base, cranes, 150, 0", 10) +
           logChange(1202, ", lamp_night, lamps, 80, 0, 20, 6", 11) + "2dfx reference 1200 --> 9\n" + logFileEnding(6) +
           placements + logClosing();
}

// 3'. Run in place: the same job, each file keeping every byte but its IDs, the old ones kept in a backup folder.
Scenario modWorkflowRunsInPlace()
{
    const std::vector<FileBytes> before = modTree();
    const std::vector<FileBytes> after = modTreeInPlace();
    Scenario s{.name = "ModWorkflowRunsInPlace", .filesBefore = before, .arguments = kModInPlace, .status = 0};
    Dialogue()
        .err(kModSkipped)
        .out("Start ID 6: 6 to 11 are free\n")
        .err(kDocksStreamWarning)
        .err("mod/data/maps/yard/yard.ipl:5: its ID 1201 belongs to crane_base, not crane_arm, in the renumbered "
             "files; left as it is\n")
        .out(batchLine(kDocksName, kDocksName, 3))
        .out(batchLine(kYardName, kYardName, 3))
        .out(kModPlacementsUpdated)
        .totals({.files = 5, .ids = 6, .text = 7, .binary = 3, .warnedFiles = 2, .warnings = 2})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = after;
    keepInBackup(s, before, kReplacedInPlace);
    s.rawFiles.push_back("ids.csv");
    s.filesAfter.push_back({"IDE_Kvoren.log", modInPlaceLog(kModPlacementsUpdated)});
    return s;
}

// The dry run of it says that a backup folder would be made (or that none would, where nothing changes), and makes
// none.
Scenario inPlaceDryRunOf(Scenario run)
{
    Scenario s = dryRunOf(std::move(run));
    const bool changes = s.out.find(backupLine(kBackup)) != std::string::npos;
    const std::string last = changes ? backupLine(kBackup) : "No file changed: no backup folder was made.\n";
    const std::string would =
        changes ? "A backup folder would be made.\n" : "No file would change: no backup folder would be made.\n";
    s.out.replace(s.out.find(last), last.size(), would);
    s.console.replace(s.console.find(last), last.size(), would);
    return s;
}

// A backup folder as a run in place names it, for the trees the undo starts from.
const std::string kGivenBackup = "ide-kvoren-backup-20261217-093000";

// The tree a run in place left, its backup folder under the name a run gives it, without the log.
std::vector<FileBytes> treeLeftInPlace(const Scenario& run)
{
    std::vector<FileBytes> tree;
    for (FileBytes file : run.filesAfter) {
        if (file.name.starts_with(kBackup)) {
            file.name = kGivenBackup + file.name.substr(kBackup.size());
        }
        if (file.name != "IDE_Kvoren.log") {
            tree.push_back(std::move(file));
        }
    }
    return tree;
}

// The tree as the tests see it after a run: the backup folder's time as kBackupTime.
std::vector<FileBytes> withBackupTime(std::vector<FileBytes> tree)
{
    for (FileBytes& file : tree) {
        if (file.name.starts_with(kGivenBackup)) {
            file.name = kBackup + file.name.substr(kGivenBackup.size());
        }
    }
    return tree;
}

// The mod's folder given to --placement as well: the same files, each once.
Scenario modWorkflowInPlaceTakesItsPlacements()
{
    Scenario s = modWorkflowRunsInPlace();
    s.name = "ModWorkflowInPlaceWithThePlacementFolderNamedToo";
    s.arguments = {"--in-place", "--start", "free", "--avoid", "game", "--placement", "mod", "--map", "ids.csv", "mod"};
    return s;
}

// A second mod beside the game and the first one, renumbered in place: its IDs clear of both (two --avoid).
Scenario secondModClearOfTheFirst()
{
    const std::vector<FileBytes> before = [] {
        std::vector<FileBytes> tree = treeLeftInPlace(modWorkflowRunsInPlace());
        std::erase_if(tree, [](const FileBytes& file) { return file.name.starts_with(kGivenBackup); });
        tree.insert(tree.end(), {{"pier/pier.ide", "objs\n1200, pier_a, pier, 100, 0\n6, pier_b, pier, 100, 0\nend\n"},
                                 {"pier/pier.ipl", "inst\n1200, pier_a, 0, 5.0, 5.0, 0.0, 0, 0, 0, 1, -1\n"
                                                   "6, pier_b, 0, 9.0, 5.0, 0.0, 0, 0, 0, 1, -1\nend\n"}});
        return tree;
    }();
    Scenario s{.name = "SecondModRunsClearOfTheGameAndTheFirst",
               .filesBefore = before,
               .arguments = {"--in-place", "--start", "free", "--avoid", "game", "--avoid", "mod", "pier"},
               .status = 0};
    Dialogue()
        .err("mod/readme.ide has no sections: not an item definition file, not counted\n")
        .out("Start ID 12: 12 to 13 are free\n")
        .out(batchLine("pier/pier.ide", "pier/pier.ide", 2))
        .out("pier/pier.ipl: 2 placements updated\n")
        .totals({.files = 2, .ids = 2, .text = 2})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = before;
    for (FileBytes& file : s.filesAfter) {
        file.bytes = file.name == "pier/pier.ide"   ? "objs\n12, pier_a, pier, 100, 0\n13, pier_b, pier, 100, 0\nend\n"
                     : file.name == "pier/pier.ipl" ? "inst\n12, pier_a, 0, 5.0, 5.0, 0.0, 0, 0, 0, 1, -1\n"
                                                      "13, pier_b, 0, 9.0, 5.0, 0.0, 0, 0, 0, 1, -1\nend\n"
                                                    : file.bytes;
    }
    keepInBackup(s, before, {"pier/pier.ide", "pier/pier.ipl"});
    s.filesAfter.push_back({"IDE_Kvoren.log", kFreshLogStart + logOpened("pier/pier.ide") +
                                                  logOpened("IDE_Process.txt") + logHeading("pier/pier.ide") +
                                                  logChange(1200, ", pier_a, pier, 100, 0", 12) +
                                                  logChange(6, ", pier_b, pier, 100, 0", 13) + logFileEnding(2) +
                                                  "pier/pier.ipl: 2 placements updated\n" + logClosing()});
    return s;
}

// With --no-placements the placement files stay as they were, each that names a renumbered object said.
Scenario modWorkflowInPlaceWithoutPlacements()
{
    const std::vector<FileBytes> before = modTree();
    Scenario s{.name = "ModWorkflowInPlaceWithoutPlacementsSaysWhatItLeaves",
               .filesBefore = before,
               .arguments = {"--in-place", "--no-placements", "--start", "free", "--avoid", "game", "mod"},
               .status = 0};
    Dialogue()
        .err(kModSkipped)
        .out("Start ID 6: 6 to 11 are free\n")
        .out(batchLine(kDocksName, kDocksName, 3))
        .out(batchLine(kYardName, kYardName, 3))
        .err(kDocksIplName + ": 4 placements name renumbered objects and are not updated; add --placement " +
             kDocksIplName + "\n")
        .err(kDocksStreamName + ": 3 placements name renumbered objects and are not updated; add --placement " +
             kDocksStreamName + "\n")
        .err(kYardIplName + ": 3 placements name renumbered objects and are not updated; add --placement " +
             kYardIplName + "\n")
        .totals({.files = 2, .ids = 6, .warnedFiles = 3, .warnings = 3})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = modTreeInPlace();
    for (FileBytes& file : s.filesAfter) {
        const auto old =
            std::find_if(before.begin(), before.end(), [&](const FileBytes& b) { return b.name == file.name; });
        if (file.name != kDocksName && file.name != kYardName && old != before.end()) {
            file.bytes = old->bytes;
        }
    }
    std::erase_if(s.filesAfter, [](const FileBytes& file) { return file.name == "ids.csv"; });
    keepInBackup(s, before, {kDocksName, kYardName});
    s.rawFiles = {kYardIplName, kDocksIplName, kDocksStreamName};
    s.filesAfter.push_back({"IDE_Kvoren.log", modInPlaceLog("")});
    return s;
}

// One part of the mod renumbered onto the IDs another part below the --placement folder defines: refused, the
// clashes named, nothing written.
Scenario modPartOntoAnotherPartIsRefused()
{
    Scenario s{
        .name = "ModPartOntoAnotherPartIsRefused",
        .filesBefore = modTree(),
        .arguments = {"--in-place", "--start", "5000", "--avoid", "game", "--placement", "mod", "mod/data/maps/yard"},
        .status = 2};
    Dialogue()
        .err("mod/readme.ide has no sections: not an item definition file, not counted\n"
             "Start ID 5000: the batch's IDs 5000 to 5002 meet 3 IDs defined elsewhere (the first 5000, at " +
             kDocksName +
             ":2); nothing is written. Use --start free, another start ID, or --force to write them as given.\n" +
             kYardName + ":3: crane_arm would get the ID 5000, which is defined at " + kDocksName + ":2\n" + kYardName +
             ":4: crane_base would get the ID 5001, which is defined at " + kDocksName + ":3\n" + kYardName +
             ":7: lamp_night would get the ID 5002, which is defined at " + kDocksName + ":6\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A dry run in place of the yard alone, the whole mod its --placement folder: `start` is what it says of its start
// ID, on standard output (--start free) or on standard error (a start ID of the user's, forced).
Scenario modPartRun(const std::string& name, std::vector<std::string> startArguments, const std::string& start,
                    bool startIsOut)
{
    std::vector<std::string> arguments = {"--dry-run", "--in-place"};
    arguments.insert(arguments.end(), startArguments.begin(), startArguments.end());
    arguments.insert(arguments.end(), {"--avoid", "game", "--placement", "mod", "mod/data/maps/yard"});
    Scenario s{.name = name, .filesBefore = modTree(), .arguments = arguments, .status = 0};
    Dialogue said;
    said.out(kDryRunLine).err("mod/readme.ide has no sections: not an item definition file, not counted\n");
    (startIsOut ? said.out(start) : said.err(start))
        .err(kDocksStreamWarning)
        .err("mod/data/maps/yard/yard.ipl:5: its ID 1201 belongs to crane_base, not crane_arm, in the renumbered "
             "files; left as it is\n")
        .out(batchLine(kYardName, kYardName, 3))
        .out("mod/data/maps/docks/docks.ipl: 1 placement updated\nmod/data/maps/yard/yard.ipl: 3 placements updated\n")
        .totals({.files = 3, .ids = 3, .text = 4, .warnedFiles = 2, .warnings = 2, .dryRun = true})
        .out("A backup folder would be made.\n")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The same run again over the files it left, its map and an earlier log: nothing changes, so nothing is written, no
// backup folder is made and the log stays as it was; the earlier backup folder, named as a folder to avoid, is known
// by its manifest and passed over. No file gets a line, as none changed.
Scenario modWorkflowInPlaceAgainChangesNothing()
{
    Scenario first = modWorkflowRunsInPlace();
    std::vector<FileBytes> before = treeLeftInPlace(first);
    before.push_back({"IDE_Kvoren.log", "the log of an earlier run\n"});
    Scenario s{.name = "ModWorkflowInPlaceAgainChangesNothing",
               .filesBefore = before,
               .arguments = {"--in-place", "--start", "6", "--avoid", kGivenBackup, "--map", "ids.csv", "--placement",
                             "mod", "mod"},
               .status = 0,
               .rawFiles = first.rawFiles};
    Dialogue()
        .err(kModSkipped)
        .err(kBackup + " is a backup folder of the tool: skipped\n")
        .err("mod/data/maps/yard/yard.ipl:5: its model crane_arm was renumbered from 9, not 1201; left as it is\n")
        .totals({.warnedFiles = 1, .warnings = 1})
        .out("No file changed: no backup folder was made.\n")
        .into(s);
    s.filesAfter = withBackupTime(before);
    return s;
}

// A file with a second name is refused: replacing it would leave the other name with the old content. A second name
// of the tool's own (in a backup folder, or a group's beside the file) is said, with what to do, and the run goes on.
Scenario inPlaceRefusesAHardLink()
{
    Scenario s = fileRefused("InPlaceRefusesAFileWithASecondName", {"--in-place", "--start", "500", "maps.ide"},
                             "'maps.ide' has a second name (a hard link): replacing it would leave the other name with "
                             "the old content");
    s.hardLinksBefore = {{"deployed.ide", "maps.ide"}};
    s.filesAfter.push_back({"deployed.ide", kMaps});
    return s;
}

// A placement file with a second name, found through a folder: updated, it would split from that name, which the
// folder scan counted as the same file. A second name of the tool's own is none.
Scenario batchRefusesAPlacementFileWithASecondName()
{
    Scenario s =
        fileRefused("BatchRefusesAPlacementFileWithASecondName", {"--start", "500", "--placement", "maps", "maps.ide"},
                    "the placement file 'maps/a_stream0.ipl' has a second name (a hard link): replacing it "
                    "would leave the other name with the old content",
                    {{"maps/a_stream0.ipl", support::BinaryFile{.records = {{1200}}}.bytes()}});
    s.hardLinksBefore = {{"maps/z_stream0.ipl", "maps/a_stream0.ipl"}};
    s.filesAfter.push_back({"maps/z_stream0.ipl", support::BinaryFile{.records = {{1200}}}.bytes()});
    s.rawFiles = {"maps/a_stream0.ipl", "maps/z_stream0.ipl"};
    return s;
}

Scenario inPlaceKnowsItsOwnSecondNames()
{
    const std::string renumbered = "# props\nobjs\n500, barrel, props, 1, 100\n501, crate, props, 1, 100\nend\n";
    Scenario s{.name = "InPlaceKnowsSecondNamesOfItsOwn",
               .filesBefore = {{"maps.ide", kMaps}, {"stopped/ide-kvoren-manifest.txt", kManifestStart}},
               .hardLinksBefore = {{"stopped/maps.ide", "maps.ide"}, {".ide-kvoren-Ab12Cd.old", "maps.ide"}},
               .arguments = {"--in-place", "--start", "500", "."},
               .status = 0,
               .rawFiles = {"maps.ide", kBackup + "/maps.ide", kBackup + "/ide-kvoren-manifest.txt"}};
    Dialogue()
        .err("./stopped is a backup folder of the tool: skipped\n")
        .err("./maps.ide is also kept in the backup folder stopped of an earlier run that did not finish; to undo "
             "that run: ide-kvoren --undo stopped\n")
        .err("./maps.ide is also kept as ./.ide-kvoren-Ab12Cd.old, which an earlier run that was stopped left; it can "
             "be removed\n")
        .out(batchLine("./maps.ide", "./maps.ide", 2))
        .totals({.files = 1, .ids = 2})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = {
        {"maps.ide", renumbered},
        {"stopped/ide-kvoren-manifest.txt", kManifestStart},
        {"stopped/maps.ide", kMaps},
        {".ide-kvoren-Ab12Cd.old", kMaps},
        {kBackup + "/maps.ide", kMaps},
        {kBackup + "/ide-kvoren-manifest.txt", kManifestStart + manifestLine("maps.ide", kMaps, renumbered)},
        {"IDE_Kvoren.log", kFreshLogStart + logOpened("./maps.ide") + logOpened("IDE_Process.txt") +
                               logHeading("./maps.ide") + kMapsChanges + logFileEnding(2) + logClosing()}};
    return s;
}

// A file of CR LF line ends renumbered in place keeps them; its log records hold its lines without their CR.
Scenario crlfFileInPlace()
{
    Scenario s{.name = "CrlfFileRenumberedInPlace",
               .filesBefore = {{"maps.ide", kMapsWithCrLf}},
               .arguments = {"--in-place", "--start", "500", "maps.ide"},
               .status = 0};
    Dialogue()
        .out(batchLine("maps.ide", "maps.ide", 2))
        .totals({.files = 1, .ids = 2})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = {
        {"maps.ide", "# props\r\nobjs\r\n500, barrel, props, 1, 100\r\n501, crate, props, 1, 100\r\nend\r\n"}};
    keepInBackup(s, s.filesBefore, {"maps.ide"});
    s.filesAfter.push_back({"IDE_Kvoren.log", kFreshLogStart + logOpened("maps.ide") + logOpened("IDE_Process.txt") +
                                                  logHeading("maps.ide") + kMapsChanges + logFileEnding(2) +
                                                  logClosing()});
    return s;
}

// A file of a run in place outside the folder the tool runs in, whose backup would have no place there.
Scenario inPlaceRefusesAFileOutside()
{
    return fileRefused("InPlaceRefusesAFileOutsideTheWorkingFolder",
                       {"--in-place", "--start", "500", "--placement", "../answers", "maps.ide"},
                       "'../answers' lies outside the folder the tool runs in, which holds the backup of a run in "
                       "place");
}

// A link in the folder that leads to a file outside it, and a file of a backup folder, which the undo of an earlier
// run needs as it is.
Scenario inPlaceRefusesALinkToAFileOutside()
{
    Scenario s = fileRefused("InPlaceRefusesALinkToAFileOutside", {"--in-place", "--start", "500", "x.ide"},
                             "'x.ide' lies outside the folder the tool runs in, which holds the backup of a run in "
                             "place",
                             {}, {{"x.ide", "../answers"}});
    s.filesAfter.push_back({"x.ide", ""}); // the link, read as what it leads to: the run's empty answers
    return s;
}

// A backup folder bk of an earlier run, which keeps the old content of maps.ide and of a placement file, the only
// copies its undo can put back, and `via`, a link to it.
const std::vector<FileBytes> kBackupOfARun = {{"bk/ide-kvoren-manifest.txt", kManifestStart},
                                              {"bk/maps.ide", kMaps},
                                              {"bk/yard.ipl", "inst\n1200, barrel, 0\nend\n"}};

// A file a batch would write inside that backup folder, named there, through a folder link or through a link to
// the file (given, or found through a --placement folder): refused before anything is written.
Scenario refusedInABackup(const std::string& name, const std::vector<std::string>& arguments, const std::string& file,
                          const std::vector<FileBytes>& links = {})
{
    const bool inPlace = arguments.front() == "--in-place";
    // A folder link is named as the user reached the backup folder.
    const std::string folder = file.starts_with("via/") ? "via" : "bk";
    Scenario s = fileRefused(name, arguments,
                             "'" + file + "' lies in '" + folder + "', a backup folder of the tool, which " +
                                 (inPlace ? "a run in place" : "a batch") + " does not change",
                             kBackupOfARun, links);
    s.folderLinksBefore = {{"via", "bk"}};
    for (const FileBytes& link : links) {
        if (const std::size_t slash = link.name.rfind('/'); slash != std::string::npos) {
            s.directoriesBefore.push_back(link.name.substr(0, slash));
        }
        s.filesAfter.push_back({link.name, fileOf(kBackupOfARun, link.bytes.substr(link.bytes.find("bk/")))});
    }
    return s;
}

std::vector<Scenario> refusedInBackups()
{
    const std::vector<std::string> start = {"--start", "5"};
    const auto batch = [&](std::vector<std::string> options) {
        options.insert(options.begin(), start.begin(), start.end());
        options.push_back("maps.ide");
        return options;
    };
    return {
        refusedInABackup("InPlaceRefusesAFileOfABackupFolder", {"--in-place", "--start", "500", "bk/maps.ide"},
                         "bk/maps.ide"),
        refusedInABackup("InPlaceRefusesALinkToAFileOfABackupFolder", {"--in-place", "--start", "500", "x.ide"},
                         "x.ide", {{"x.ide", "bk/maps.ide"}}),
        refusedInABackup("BatchRefusesAPlacementFileOfABackupFolder", batch({"--placement", "bk/yard.ipl"}),
                         "bk/yard.ipl"),
        refusedInABackup("BatchRefusesAMapInABackupFolder", batch({"--map", "bk/ids.csv"}), "bk/ids.csv"),
        refusedInABackup("BatchRefusesAnOutputInABackupFolder", batch({"--output", "bk/maps.ide"}), "bk/maps.ide"),
        refusedInABackup("BatchRefusesAnOutputThroughALinkToABackupFolder", batch({"--output", "via/maps.ide"}),
                         "via/maps.ide"),
        refusedInABackup("BatchRefusesAMapThroughALinkToABackupFolder", batch({"--map", "via/ids.csv"}), "via/ids.csv"),
        [&] {
            // A link to a folder inside the backup folder, whose own folders hold no manifest.
            Scenario s = refusedInABackup("BatchRefusesAPlacementFileThroughALinkIntoABackupFolder",
                                          batch({"--placement", "deep/yard.ipl"}), "deep/yard.ipl");
            s.filesBefore.push_back({"bk/sub/yard.ipl", "inst\nend\n"});
            s.filesAfter.push_back({"bk/sub/yard.ipl", "inst\nend\n"});
            s.folderLinksBefore.push_back({"deep", "bk/sub"});
            s.notOnWindows = "the Windows seam resolves no folder link in a path (resolvedPath), so a link into a "
                             "folder inside a backup folder is not seen there";
            return s;
        }(),
        refusedInABackup("BatchRefusesALinkToAPlacementFileOfABackupFolder", batch({"--placement", "yard.ipl"}),
                         "yard.ipl", {{"yard.ipl", "bk/yard.ipl"}}),
        refusedInABackup("BatchRefusesALinkIntoABackupFolderFoundThroughAFolder", batch({"--placement", "maps"}),
                         "maps/yard.ipl", {{"maps/yard.ipl", "../bk/yard.ipl"}}),
        [] {
            const std::string inBackup = ", a backup folder of the tool, which the dialogue does not change";
            Scenario s = refusedAnswers(
                "ProcessedFilesInABackupFolderAreRefused", {},
                {{"bk/maps.ide", " lies in bk" + inBackup}, {"via/maps.ide", " lies in via" + inBackup}});
            s.filesBefore.insert(s.filesBefore.end(), kBackupOfARun.begin(), kBackupOfARun.end());
            s.folderLinksBefore = {{"via", "bk"}};
            s.filesAfter.insert(s.filesAfter.end(), kBackupOfARun.begin(), kBackupOfARun.end());
            return s;
        }(),
    };
}

// ---- The undo of a run in place.

// 6. Undo the run in place: every file as it was, byte for byte; the map the run made stays, the folder goes.
Scenario modWorkflowUndo(bool changedSince, bool force)
{
    const Scenario run = modWorkflowRunsInPlace();
    Scenario s{.name = std::string("ModWorkflowUndo") + (changedSince ? "AfterAnEdit" : "") + (force ? "Forced" : ""),
               .filesBefore = treeLeftInPlace(run),
               .arguments = {"--undo", kGivenBackup},
               .status = changedSince && !force ? 1 : 0,
               .rawFiles = run.rawFiles};
    if (force) {
        s.arguments.push_back("--force");
    }
    const std::string edited = "# edited after the run\r\n";
    if (changedSince) {
        for (FileBytes& file : s.filesBefore) {
            file.bytes = file.name == kYardIplName ? edited : file.bytes;
        }
    }
    const std::string logStart = logCreatedItself() + logHeader();
    if (changedSince && !force) {
        Dialogue()
            .err(kYardIplName + " holds neither what the run left nor its old content: it changed since the run\n")
            .said("Nothing is put back; --force puts back the files that changed since the run all the same.")
            .into(s);
        s.filesAfter = withBackupTime(s.filesBefore);
        s.filesAfter.push_back({"IDE_Kvoren.log", logStart});
        return s;
    }
    Dialogue d;
    std::string log = logStart;
    for (const std::string& name : kReplacedInPlace) {
        d.out("Put back " + name + (changedSince && name == kYardIplName ? ", over what it held since the run" : "") +
              "\n");
        log.append("Put back ").append(name).append(" from ").append(kBackup).append("\n");
    }
    d.undoTotals(static_cast<int>(kReplacedInPlace.size()), 0)
        .out("Every file is back as it was before the run; " + kBackup + " is removed.\n")
        .into(s);
    s.filesAfter = modTree();
    s.filesAfter.push_back({"ids.csv", fileOf(run.filesAfter, "ids.csv")});
    s.filesAfter.push_back({"IDE_Kvoren.log", log + logClosing()});
    return s;
}

Scenario modWorkflowUndoDryRun()
{
    const Scenario run = modWorkflowRunsInPlace();
    Scenario s{.name = "DryRunModWorkflowUndo",
               .filesBefore = treeLeftInPlace(run),
               .arguments = {"--dry-run", "--undo", kGivenBackup},
               .status = 0,
               .rawFiles = run.rawFiles};
    Dialogue d;
    d.out(kDryRunLine);
    for (const std::string& name : kReplacedInPlace) {
        d.out("Would put back " + name + "\n");
    }
    d.undoTotals(static_cast<int>(kReplacedInPlace.size()), 0, true).out(kBackup + " would be removed.\n").into(s);
    s.filesAfter = withBackupTime(s.filesBefore);
    return s;
}

// A run that stopped before its last files were put in place: those files hold their old content already.
Scenario undoOfARunThatStopped()
{
    const std::string before = "objs\n1, a\nend\n";
    const std::string after = "objs\n7, a\nend\n";
    const std::string manifest =
        kManifestStart + manifestLine("a.ide", before, after) + manifestLine("sub/b.ide", before, after);
    Scenario s{.name = "UndoOfARunThatStoppedBetweenItsRenames",
               .filesBefore = {{"a.ide", after},
                               {"sub/b.ide", before},
                               {"stopped/a.ide", before},
                               {"stopped/sub/b.ide", before},
                               {"stopped/ide-kvoren-manifest.txt", manifest}},
               .arguments = {"--undo", "stopped/"},
               .status = 0,
               .exactLineEnds = true};
    Dialogue()
        .out("Put back a.ide\nsub/b.ide holds its old content already: left as it is\n")
        .undoTotals(1, 1)
        .out("Every file is back as it was before the run; stopped is removed.\n")
        .into(s);
    s.filesAfter = {
        {"a.ide", before},
        {"sub/b.ide", before},
        {"IDE_Kvoren.log", logCreatedItself() + logHeader() + "Put back a.ide from stopped\n" + logClosing()}};
    s.rawFiles = {"a.ide", "sub/b.ide"};
    s.exactLineEnds = false;
    return s;
}

// The undo given from inside the backup folder, where each backup would be its own file: refused, nothing read.
Scenario undoOfTheFolderItself()
{
    Scenario s{.name = "UndoOfTheFolderItselfIsRefused",
               .filesBefore = {{"a.ide", kMaps}, {"ide-kvoren-manifest.txt", kManifestStart}},
               .arguments = {"--undo", "."},
               .status = 1};
    Dialogue()
        .said("'.' is no name of a backup folder: give the folder's own name, as ide-kvoren-backup-YYYYMMDD-HHMMSS; "
              "the run ends here.")
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A backup folder from elsewhere whose manifest leads out of the folder, or through a link: nothing is read there,
// nothing is changed.
// The files of such a folder: bk/out.ide holds maps.ide's bytes, as if the run had replaced out.ide, which leads
// outside; an earlier backup folder old/ holds maps.ide too.
Scenario undoRefusesAManifest(const std::string& name, const std::string& path, const std::string& problem)
{
    const std::string manifest = kManifestStart + manifestLine(path, kMaps, "");
    Scenario s{.name = name,
               .filesBefore = {{"maps.ide", kMaps},
                               {"real/maps.ide", kMaps},
                               {"bk/out.ide", kMaps},
                               {"bk/old/maps.ide", kMaps},
                               {"old/maps.ide", kMaps},
                               {"old/ide-kvoren-manifest.txt", kManifestStart},
                               {"bk/ide-kvoren-manifest.txt", manifest}},
               .linksBefore = {{"out.ide", "../answers"}},
               .folderLinksBefore = {{"bk/via", "../real"}, {"via", "real"}},
               .arguments = {"--undo", "bk"},
               .status = 1};
    Dialogue().said(problem + "; no file is changed and the run ends here.").into(s);
    s.filesAfter = s.filesBefore;
    s.filesAfter.push_back({"out.ide", ""});
    s.filesAfter.push_back({"IDE_Kvoren.log", logCreatedItself() + logHeader()});
    return s;
}

// A batch over a folder and files named by hand: each file once, in its place; what the folder can't take.
Scenario folderAmongNamedFiles()
{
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

// A file found through a folder that the batch would refuse when it came to it ends the batch before anything is
// written, with the message it would get when named.
Scenario refusedThroughAFolder(const std::string& name, const FileBytes& file, const std::string& problem)
{
    Scenario s = fileRefused(name, {"--start", "5", "maps.ide", "mod"}, problem, {{"mod/a.ide", kMore}});
    if (!file.name.empty()) {
        s.filesBefore.push_back(file);
        s.filesAfter.push_back(file);
    }
    return s;
}

} // namespace

// ---- A server's data: item definitions of its own, a map file that places them, scripts that name them.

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

// The undo of a run in place: each file it replaced put back byte for byte, in the order it joined them, and the
// backup folder removed; `before` is the tree before the run.
Scenario undoOf(const std::string& name, const Scenario& run, const std::vector<std::string>& replaced,
                std::vector<FileBytes> before)
{
    Scenario s{.name = name,
               .filesBefore = treeLeftInPlace(run),
               .arguments = {"--undo", kGivenBackup},
               .status = 0,
               .rawFiles = run.rawFiles};
    std::string log = logCreatedItself() + logHeader();
    Dialogue d;
    for (const std::string& file : replaced) {
        d.out("Put back " + file + "\n");
        log.append("Put back ").append(file).append(" from ").append(kBackup).append("\n");
    }
    d.undoTotals(static_cast<int>(replaced.size()), 0)
        .out("Every file is back as it was before the run; " + kBackup + " is removed.\n")
        .into(s);
    s.filesAfter = std::move(before);
    s.filesAfter.push_back({"IDE_Kvoren.log", log + logClosing()});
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

// ---- An archive in a mod's tree: one binary placement entry, one that is text, one that is no placement file.

const std::string kArchiveName = "mod/models/docks.img";

std::string docksArchive(std::int32_t dockA, std::int32_t dockB)
{
    const support::BinaryFile stream{.records = {{dockA, 0}, {dockB, 1}, {1200, -1}}};
    // docks_stream2.ipl places no renumbered object: it is no entry the run updates.
    return support::versionTwoArchive({{"dock.dff", "a model's bytes"},
                                       {"docks_stream0.ipl", stream.bytes()},
                                       {"docks_stream1.ipl", "# text\n"},
                                       {"docks_stream2.ipl", support::BinaryFile{.records = {{1, -1}}}.bytes()}});
}

std::vector<FileBytes> archiveTree()
{
    return {{"game/props.ide", "objs\n1200, crate, props, 1, 100\nend\n"},
            {"mod/docks.ide", "objs\n5000, dock_a, d, 1, 0\n5001, dock_b, d, 1, 0\n1200, crane, d, 1, 0\nend\n"},
            {"mod/docks.ipl",
             "inst\n5000, dock_a, 0, 1, 2, 3, 0, 0, 0, 1, -1\n5001, dock_b, 0, 1, 2, 3, 0, 0, 0, 1, 0\n"
             "end\n"},
            {kArchiveName, docksArchive(5000, 5001)}};
}

// The mod moved into 700 and up in place: the archive's binary entry follows, but for the record of 1200, which the
// game defines too; its other entries stay byte for byte.
Scenario archiveRunsInPlace()
{
    const std::vector<FileBytes> before = archiveTree();
    Scenario s{.name = "ArchiveInAModTreeInPlace",
               .filesBefore = before,
               .arguments = {"--in-place", "--start", "700", "--avoid", "game", "--placement", "mod", "mod"},
               .status = 0};
    Dialogue()
        .err(kArchiveName + ": docks_stream0.ipl: inst record 3: its ID 1200 is also defined outside the renumbered "
                            "files; left as it is\n")
        .out(batchLine("mod/docks.ide", "mod/docks.ide", 3))
        .out("mod/docks.ipl: 2 placements updated\n" + kArchiveName + ": 2 placements updated in 1 entry\n")
        .totals({.files = 3, .ids = 3, .text = 2, .archive = 2, .warnedFiles = 1, .warnings = 1})
        .out(backupLine(kBackup))
        .into(s);
    s.filesAfter = before;
    const std::vector<FileBytes> after = {
        {"mod/docks.ide", "objs\n700, dock_a, d, 1, 0\n701, dock_b, d, 1, 0\n702, crane, d, 1, 0\nend\n"},
        {"mod/docks.ipl",
         "inst\n700, dock_a, 0, 1, 2, 3, 0, 0, 0, 1, -1\n701, dock_b, 0, 1, 2, 3, 0, 0, 0, 1, 0\nend\n"},
        {kArchiveName, docksArchive(700, 701)}};
    std::vector<std::string> replaced;
    for (const FileBytes& file : after) {
        for (FileBytes& left : s.filesAfter) {
            left.bytes = left.name == file.name ? file.bytes : left.bytes;
        }
        replaced.push_back(file.name);
    }
    keepInBackup(s, before, replaced);
    s.filesAfter.push_back(
        {"IDE_Kvoren.log", kFreshLogStart + logOpened("mod/docks.ide") + logOpened("IDE_Process.txt") +
                               logHeading("mod/docks.ide") + logChange(5000, ", dock_a, d, 1, 0", 700) +
                               logChange(5001, ", dock_b, d, 1, 0", 701) + logChange(1200, ", crane, d, 1, 0", 702) +
                               logFileEnding(3) + "mod/docks.ipl: 2 placements updated\n" + kArchiveName +
                               ": 2 placements updated in 1 entry\n" + logClosing()});
    return s;
}

// The check of the archive tree with another archive: its findings, then the summary.
Scenario checkOfAnArchive(const std::string& name, std::string archive, const std::string& findings)
{
    Scenario s{.name = name,
               .filesBefore = archiveTree(),
               .arguments = {"--check", "mod"},
               .status = 1,
               .rawFiles = {kArchiveName}};
    s.filesBefore[3].bytes = std::move(archive);
    Dialogue().out(findings).into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// The check reads the archive's binary entry: its LOD index past the area's inst lines is a finding.
Scenario checkOfAnArchive()
{
    return checkOfAnArchive(
        "CheckReadsAnArchivesPlacements",
        support::versionTwoArchive(
            {{"docks_stream0.ipl", support::BinaryFile{.records = {{5000, 2}, {7777, -1}}}.bytes()}}),
        kArchiveName +
            ": docks_stream0.ipl: inst record 1: its LOD index 2 is past the last inst line of "
            "mod/docks.ipl (index 1)\n" +
            kArchiveName +
            ": docks_stream0.ipl: inst record 2: the placed ID 7777 is defined nowhere\n"
            "Findings: 0 clash, 0 name-twice, 1 undefined, 0 other-name, 0 2dfx-undefined, 0 "
            "past-max, 1 lod-index, 0 unreadable-id, 0 outside-section; 2 in all\n");
}

// A directory that lists its entries neither by their places nor by their names: they are checked in the order of
// their places, the second entry (in the archive's second sector) first.
Scenario checkOfAnArchiveListedOutOfOrder()
{
    const std::string second = support::BinaryFile{.records = {{8002, -1}}}.bytes();
    const std::string first = support::BinaryFile{.records = {{8001, -1}}}.bytes();
    const std::string archive =
        support::paddedTo(support::archiveHeader(2) + support::archiveDirectoryEntry(2, 1, "a_stream0.ipl") +
                          support::archiveDirectoryEntry(1, 1, "b_stream0.ipl")) +
        support::paddedTo(first) + support::paddedTo(second);
    return checkOfAnArchive("CheckOfAnArchiveGoesByThePlacesOfItsEntries", archive,
                            kArchiveName + ": b_stream0.ipl: inst record 1: the placed ID 8001 is defined nowhere\n" +
                                kArchiveName +
                                ": a_stream0.ipl: inst record 1: the placed ID 8002 is defined nowhere\n"
                                "Findings: 0 clash, 0 name-twice, 2 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                                "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 2 in all\n");
}

// ---- The undo over a world changed since the run in place.

// The same bytes with the first `from` changed to `to`, of the same size.
std::string withBytesChanged(std::string bytes, const std::string& from, const std::string& to)
{
    return bytes.replace(bytes.find(from), from.size(), to);
}

// The tree `run` left, with `name` taken out of it, for something else to take its place.
std::vector<FileBytes> treeWithout(const Scenario& run, const std::string& name)
{
    std::vector<FileBytes> tree = treeLeftInPlace(run);
    tree.erase(std::find_if(tree.begin(), tree.end(), [&](const FileBytes& file) { return file.name == name; }));
    return tree;
}

// The undo of `run` refused over the tree `before`: `lines` on standard error, then `said` (the end of its last line
// added when it ends a refusal of one file); nothing is changed.
Scenario undoRefused(const std::string& name, const Scenario& run, std::vector<FileBytes> before,
                     const std::string& lines, const std::string& said)
{
    Scenario s{.name = name,
               .filesBefore = std::move(before),
               .arguments = {"--undo", kGivenBackup},
               .status = 1,
               .rawFiles = run.rawFiles};
    Dialogue()
        .err(lines)
        .said(said.starts_with("Nothing") ? said : said + "; no file is changed and the run ends here.")
        .into(s);
    s.filesAfter = withBackupTime(s.filesBefore);
    s.filesAfter.push_back({"IDE_Kvoren.log", logCreatedItself() + logHeader()});
    return s;
}

const std::string kKeptYardIpl = kGivenBackup + "/" + kYardIplName;
const std::string kKeptArchive = kGivenBackup + "/" + kArchiveName;

std::string notTheOldContent(const std::string& kept)
{
    return kBackup + kept.substr(kGivenBackup.size()) + " does not hold the old content that " + kBackup +
           "/ide-kvoren-manifest.txt records";
}

// Each refused before anything is read past the first fault, and nothing is changed: an edit anywhere in an archive,
// a backup changed in its bytes but not its size, a folder on the way that became a link, what is no regular file in
// place of a file or of its backup (read, a device or a pipe would never end), a file that gained a second name.
std::vector<Scenario> undoWorlds()
{
    const Scenario mod = modWorkflowRunsInPlace();
    const Scenario archive = archiveRunsInPlace();
    const std::string model = "a model's bytes";
    const std::string otherModel = "a model's BYTES";
    std::vector<FileBytes> archiveEdited = treeLeftInPlace(archive);
    bytesOf(archiveEdited, kArchiveName) = withBytesChanged(bytesOf(archiveEdited, kArchiveName), model, otherModel);
    std::vector<FileBytes> archiveBackupDamaged = treeLeftInPlace(archive);
    bytesOf(archiveBackupDamaged, kKeptArchive) =
        withBytesChanged(bytesOf(archiveBackupDamaged, kKeptArchive), model, otherModel);
    std::vector<FileBytes> keptEdited = treeLeftInPlace(mod);
    bytesOf(keptEdited, kKeptYardIpl) = withBytesChanged(bytesOf(keptEdited, kKeptYardIpl), "inst", "INST");
    // The yard's folder moved, a link to it in its place: inside the folder, but not where the run wrote.
    std::vector<FileBytes> yardMoved = treeLeftInPlace(mod);
    for (FileBytes& file : yardMoved) {
        if (file.name.starts_with("mod/data/maps/yard/")) {
            file.name = "moved/" + file.name.substr(std::string("mod/data/maps/").size());
        }
    }
    const std::string yardIpl = kYardIplName + " holds neither what the run left nor its old content: it changed "
                                               "since the run\n";
    const std::string secondName = kYardIplName + " has a second name (a hard link) since the run: putting it back "
                                                  "would leave the other name with the run's content\n";
    const std::string archiveChanged = kArchiveName + " holds neither what the run left nor its old content: it "
                                                      "changed since the run\n";
    const std::string forceChanged =
        "Nothing is put back; --force puts back the files that changed since the run all the same.";
    std::vector<Scenario> worlds = {
        undoRefused("UndoRefusesAnArchiveEditedOutsideItsPlacements", archive, archiveEdited, archiveChanged,
                    forceChanged),
        [&] {
            Scenario s = undoOf("UndoForcedPutsBackAnArchiveEditedOutsideItsPlacements", archive,
                                {"mod/docks.ide", "mod/docks.ipl", kArchiveName}, archiveTree());
            s.filesBefore = archiveEdited;
            s.arguments.push_back("--force");
            s.out = withBytesChanged(s.out, "Put back " + kArchiveName + "\n",
                                     "Put back " + kArchiveName + ", over what it held since the run\n");
            s.console = withBytesChanged(s.console, "Put back " + kArchiveName + "\n",
                                         "Put back " + kArchiveName + ", over what it held since the run\n");
            return s;
        }(),
        undoRefused("UndoRefusesABackupArchiveDamagedOutsideItsPlacements", archive, archiveBackupDamaged, "",
                    notTheOldContent(kKeptArchive)),
        undoRefused("UndoRefusesABackupChangedInItsBytesNotItsSize", mod, keptEdited, "",
                    notTheOldContent(kKeptYardIpl)),
        [&] {
            Scenario s =
                undoRefused("UndoRefusesAFolderOnTheWayThatBecameALink", mod, yardMoved, "",
                            "mod/data/maps/yard is a symbolic link, which the undo does not follow to " + kYardName);
            s.folderLinksBefore = {{"mod/data/maps/yard", "../../../moved/yard"}};
            return s;
        }(),
        [&] {
            Scenario s =
                undoRefused("UndoRefusesAPipeInPlaceOfAFileForcedOrNot", mod, treeWithout(mod, kYardIplName), "",
                            kYardIplName + " is no regular file, which the undo neither reads nor replaces");
            s.pipesBefore = {kYardIplName};
            s.arguments.push_back("--force");
            return s;
        }(),
        [&] {
            Scenario s =
                undoRefused("UndoRefusesALinkToADeviceInPlaceOfAFileForcedOrNot", mod, treeWithout(mod, kYardIplName),
                            "", kYardIplName + " leads outside the folder the undo works in");
            s.linksBefore = {{kYardIplName, "/dev/zero"}};
            s.arguments.push_back("--force");
            return s;
        }(),
        [&] {
            // The dry run reads what the undo reads.
            Scenario s = undoRefused("DryRunUndoRefusesAPipeInPlaceOfABackup", mod, treeWithout(mod, kKeptYardIpl), "",
                                     notTheOldContent(kKeptYardIpl));
            s.pipesBefore = {kKeptYardIpl};
            s.arguments.insert(s.arguments.begin(), "--dry-run");
            s.out = kDryRunLine + s.out;
            s.console = kDryRunLine + s.console;
            s.filesAfter.pop_back();
            return s;
        }(),
        [&] {
            Scenario s = undoRefused("UndoRefusesALinkToADeviceInPlaceOfABackup", mod, treeWithout(mod, kKeptYardIpl),
                                     "", notTheOldContent(kKeptYardIpl));
            s.linksBefore = {{kKeptYardIpl, "/dev/zero"}};
            return s;
        }(),
        [&] {
            Scenario s = undoRefused("UndoRefusesAFileThatGainedASecondName", mod, treeLeftInPlace(mod), secondName,
                                     "Nothing is put back; --force puts back these files all the same.");
            s.hardLinksBefore = {{"deployed.ipl", kYardIplName}};
            s.filesAfter.push_back({"deployed.ipl", fileOf(mod.filesAfter, kYardIplName)});
            s.rawFiles.push_back("deployed.ipl");
            return s;
        }(),
        [&] {
            // Both at once: each said, the second name's ending last.
            std::vector<FileBytes> tree = treeLeftInPlace(mod);
            bytesOf(tree, kYardIplName) = "# edited after the run\n";
            Scenario s = undoRefused("UndoRefusesAnEditedFileWithASecondName", mod, tree, yardIpl + secondName,
                                     "Nothing is put back; --force puts back these files all the same.");
            s.hardLinksBefore = {{"deployed.ipl", kYardIplName}};
            s.filesAfter.push_back({"deployed.ipl", "# edited after the run\n"});
            return s;
        }(),
        [&] {
            Scenario s = modWorkflowUndo(false, true);
            s.name = "UndoForcedPutsBackAFileWithASecondName";
            s.hardLinksBefore = {{"deployed.ipl", kYardIplName}};
            s.filesAfter.push_back({"deployed.ipl", fileOf(mod.filesAfter, kYardIplName)});
            s.rawFiles.push_back("deployed.ipl");
            return s;
        }(),
        [&] {
            // A manifest of version 1 checks an archive by its old rule: its placement entries and directory.
            Scenario s = undoOf("ArchiveUndoOfAManifestOfVersion1", archive,
                                {"mod/docks.ide", "mod/docks.ipl", kArchiveName}, archiveTree());
            std::string manifest = "ide-kvoren backup manifest 1\n# old size, old SHA-256, new size, new SHA-256, "
                                   "path\n";
            for (const FileBytes& file : archiveTree()) {
                if (file.name.starts_with("mod/")) {
                    manifest += manifestLine(file.name, file.bytes, fileOf(archive.filesAfter, file.name), true);
                }
            }
            bytesOf(s.filesBefore, kGivenBackup + "/ide-kvoren-manifest.txt") = manifest;
            return s;
        }(),
        [&] {
            // An undo stopped as it removed the backup: its files hold their old content, some backups are gone.
            Scenario s = modWorkflowUndo(false, false);
            s.name = "UndoFinishesWhenItsBackupIsPartlyRemoved";
            std::vector<FileBytes> tree;
            const std::string keptDocks = kGivenBackup + "/" + kDocksName;
            for (const FileBytes& file : s.filesBefore) {
                if (file.name == kKeptYardIpl || file.name == keptDocks) {
                    continue;
                }
                const auto kept = std::find_if(s.filesBefore.begin(), s.filesBefore.end(), [&](const FileBytes& k) {
                    return k.name == kGivenBackup + "/" + file.name;
                });
                tree.push_back({file.name, kept == s.filesBefore.end() ? file.bytes : kept->bytes});
            }
            s.filesBefore = tree;
            Dialogue d;
            for (const std::string& name : kReplacedInPlace) {
                d.out(name + " holds its old content already: left as it is\n");
            }
            s.out.clear();
            s.console.clear();
            d.undoTotals(0, static_cast<int>(kReplacedInPlace.size()))
                .out("Every file is back as it was before the run; " + kBackup + " is removed.\n")
                .into(s);
            bytesOf(s.filesAfter, "IDE_Kvoren.log") = logCreatedItself() + logHeader() + logClosing();
            return s;
        }(),
        [&] {
            Scenario s{.name = "UndoRemovesTheEmptyFolderAStoppedUndoLeft",
                       .directoriesBefore = {kGivenBackup},
                       .arguments = {"--undo", kGivenBackup},
                       .status = 0};
            Dialogue()
                .out(kBackup + " held nothing more, as an undo stopped at its end leaves it; it is removed.\n")
                .into(s);
            s.filesAfter = {{"IDE_Kvoren.log", logCreatedItself() + logHeader() + logClosing()}};
            return s;
        }(),
    };
    return worlds;
}

std::vector<Scenario> archiveScenarios()
{
    const std::string overlapping = support::archiveHeader(2) + support::archiveDirectoryEntry(1, 2, "a_stream0.ipl") +
                                    support::archiveDirectoryEntry(2, 1, "b_stream0.ipl") +
                                    std::string(2048 * 3 - 72, '\0');
    return {
        archiveRunsInPlace(),
        undoOf("ArchiveInAModTreeUndo", archiveRunsInPlace(), {"mod/docks.ide", "mod/docks.ipl", kArchiveName},
               archiveTree()),
        inPlaceDryRunOf(archiveRunsInPlace()),
        checkOfAnArchive(),
        checkOfAnArchiveListedOutOfOrder(),
        fileRefused("ArchiveWithOverlappingEntries", {"--start", "5", "--placement", "docks.img", "maps.ide"},
                    "the placement file 'docks.img' has entries 'a_stream0.ipl' and 'b_stream0.ipl' that overlap",
                    {{"docks.img", overlapping}}),
        fileRefused("ArchiveOfAnotherVersionThroughAFolder", {"--start", "5", "--placement", "models", "maps.ide"},
                    "the placement file 'models/old.IMG' is not a version 2 archive",
                    {{"models/old.IMG", std::string(2048, '\0')}}),
        fileRefused(
            "ArchiveWithAnEntryWhoseHeaderDoesNotFit", {"--start", "5", "--placement", "docks.img", "maps.ide"},
            "the placement file 'docks.img' holds an entry 'a_stream0.ipl' that is a binary placement file "
            "whose header does not fit it: its 90 inst records at byte 76 run past its end (2048 bytes)",
            {{"docks.img", support::versionTwoArchive(
                               {{"a_stream0.ipl", support::BinaryFile{.records = {{1}}, .instCount = 90}.bytes()}})}}),
    };
}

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

std::vector<Scenario> allScenarios()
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
        inOwnWindow(exitAtFirstPrompt(), false),
        inOwnWindow(endsAtStartId("ExitAtStartIdPrompt", "maps.ide\nout.ide\nexit\n", 0, false), false),
        inOwnWindow(exitLookAlike("MissingInputFile", "Exit"), true),
        inOwnWindow(inputEndsAtSecondPrompt(), true),
        inOwnWindow(endsAtStartId("InputEndsAtStartId", "maps.ide\nout.ide\n", 0, true), true),
        dropWorksBesideTheFile(),
        dropOfMissingFile("OwnWindowDropOfMissingFile", true),
        dropOfMissingFile("OwnWindowDropIntoMissingFolder", false),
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
        refusedAnswers("OwnFilesAsAnswersAreRefused",
                       {{"IDE_Process.txt", kOwnIntermediate}, {"./IDE_Kvoren.log", kOwnLog}},
                       {{"IDE_Kvoren.log", kOwnLog}, {"../work/IDE_Process.txt", kOwnIntermediate}}),
        ownFilesThroughLinks(),
        [] {
            Scenario s = refusedAnswers("OwnFilesInOtherLetterCaseAreRefused", {{"ide_process.TXT", kOwnIntermediate}},
                                        {{"Ide_Kvoren.LOG", kOwnLog}});
            s.windowsNamesOnly = true;
            return s;
        }(),
        plantedWorkingFileLink("PlantedLinkAsIntermediateFile", "IDE_Process.txt"),
        plantedWorkingFileLink("PlantedLinkAsLog", "IDE_Kvoren.log"),
        pipesAreRefused(),
        devicesAreRefused(),
        windowsDeviceNamesAreRefused(),
        utf16InputIsRefused(),
        {.name = "LineLongerThan16MiB", .build = lineOverTheLimit},
        temporaryLookingFilesStay(),
        batchOfOneFile(),
        batchWithOutput(),
        batchOfSeveralFilesWithMap(),
        batchLeavesIdsThatStayAsWritten(),
        namesBeyondAsciiInABatch(),
        answersThatAreNoUtf8(),
        batchStopsAtAMissingFile(),
        twoDfxKeywordInTheDialogue(),
        twoDfxKeywordInABatch(),
        keepSectionsInTheDialogue(),
        keepSectionsInABatch(),
        keepSectionsLeaveCarsOutOfTheObjects(),
        ambiguousEffectInABatch(),
        ambiguousEffectInTheDialogue(),
        placementFilesFollowTheBatch(),
        {.name = "PlacementFailurePartwayChangesNoPlacementFile", .build = placementFailurePartway},
        placementFileWithAByteOrderMark(),
        filesNamedByAnExtensionAlone(),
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
        batchInputLookingLikeATemporaryFile(),
        controlBytesInBatchNames(),
        linkToTheIntermediateFileInALaterCycle(),
        staleIntermediateFileAndNoObjectLines(),
        versionAsked(),
        droppedFile(),
        quotedNamesOnWindows(),
        idsOfAFolderTree(),
        idsAsCsvFromAMinimum(),
        idsOfFoldersGivenTwice(),
        idsWithAnUnreadableFile(),
        idsThroughLinksAndAFolderGivenTwice(),
        {.name = "IdsOfFilesThatCanNotBeReadWhole", .build = idsOfFilesThatCanNotBeReadWhole},
        startFreeTakesTheLowestFreeBlock(),
        startFreeFromAMinimumAboveTheUsedIds(),
        startFreeWithoutARangeLargeEnough(),
        startFreeWithAnUnreadableFile(),
        processedFileOverAnInputInAnotherLetterCase(),
        mapThatIsAnInputInAnotherSpelling("MapThatIsAnInputInAnotherLetterCase", "ДАННЫЕ.IDE", "ДАННЫЕ.IDE"),
        mapThatIsAnInputInAnotherSpelling("MapThatIsAnInputByItsLongPathForm", "\\\\?\\<work>\\данные.ide",
                                          "\\\\?\\<work>\\данные.ide"),
        hardLinkAsASecondInput(),
        idsThroughFolderLoopsAndAHardLink(),
        entriesThatCannotBeExamined("IdsOfEntriesThatCannotBeExamined", {"--ids", "data"}, "its IDs are not counted.",
                                    "used      1              data/a.ide\n"
                                    "reserved  2-3            2 IDs\n"
                                    "reserved  290-319        30 IDs\n"
                                    "reserved  374-399        26 IDs\n"
                                    "free      4-289          286 IDs\n"
                                    "free      320-373        54 IDs\n"
                                    "free      400-19999      19600 IDs\n"),
        entriesThatCannotBeExamined("StartFreeBesideEntriesThatCannotBeExamined",
                                    {"--start", "free", "--avoid", "data", "mine.ide"},
                                    "its IDs would be missed, so nothing is written.", ""),
        idsBelowALongPath(),
        idsOfAFolderNamedWithBackslashes(),
        idsAsCsvKeepNamesAsTheyAre(),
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
        modWorkflowSeesTheIds(),
        dryRunOf(modWorkflowRuns()),
        modWorkflowRuns(),
        modWorkflowChecksAgain(),
        modWorkflowChecksBefore(),
        modWorkflowChecksAfter(),
        modWorkflowRunAgainOverItsResults(),
        modWorkflowRunsInPlace(),
        inPlaceDryRunOf(modWorkflowRunsInPlace()),
        modWorkflowInPlaceAgainChangesNothing(),
        modWorkflowInPlaceTakesItsPlacements(),
        secondModClearOfTheFirst(),
        modWorkflowInPlaceWithoutPlacements(),
        modPartOntoAnotherPartIsRefused(),
        // --start free counts the definitions below the --placement folder: it starts past them.
        modPartRun("ModPartStartsFreeOfTheDefinitionsBelowThePlacementFolder", {"--start", "free", "--min", "5000"},
                   "Start ID 5003: 5003 to 5005 are free\n", true),
        // The refused run with --force: written as given.
        modPartRun("ModPartOntoAnotherPartForcedIsWrittenAsGiven", {"--force", "--start", "5000"},
                   "Start ID 5000: the batch's IDs 5000 to 5002 meet 3 IDs defined elsewhere (the first 5000, at " +
                       kDocksName + ":2); it goes on with them, as given.\n",
                   false),
        inPlaceRefusesAHardLink(),
        batchRefusesAPlacementFileWithASecondName(),
        inPlaceKnowsItsOwnSecondNames(),
        crlfFileInPlace(),
        inPlaceRefusesAFileOutside(),
        inPlaceRefusesALinkToAFileOutside(),
        modWorkflowUndo(false, false),
        modWorkflowUndo(true, false),
        modWorkflowUndo(true, true),
        modWorkflowUndoDryRun(),
        undoOfARunThatStopped(),
        undoOfTheFolderItself(),
        undoRefusesAManifest("UndoRefusesAManifestThatLeadsOut", "../answers",
                             "bk/ide-kvoren-manifest.txt can't be trusted: line 3: the path '../answers' could lead "
                             "out of the folder"),
        undoRefusesAManifest("UndoRefusesALinkOnTheWayInTheBackup", "via/maps.ide",
                             "bk/via is a symbolic link, which the undo does not follow to via/maps.ide"),
        undoRefusesAManifest("UndoRefusesALinkToAFileOutside", "out.ide",
                             "out.ide leads outside the folder the undo works in"),
        undoRefusesAManifest("UndoRefusesAFileOfAnotherBackup", "old/maps.ide",
                             "old/maps.ide lies in old, a backup folder of the tool, which the undo does not change"),
        folderAmongNamedFiles(),
        dryRunOf(folderAmongNamedFiles()),
        dryRunOf(batchOfOneFile()),
        dryRunOf(batchWithOutput()),
        dryRunOf(batchOfSeveralFilesWithMap()),
        dryRunBesideAnEarlierRunsFiles(),
        dryRunOf(namesBeyondAsciiInABatch()),
        dryRunOf(batchStopsAtAMissingFile()),
        dryRunOf(keepSectionsInABatch()),
        dryRunOf(ambiguousEffectInABatch()),
        dryRunOf(keepSectionsLeaveCarsOutOfTheObjects()),
        dryRunOf(placementFilesFollowTheBatch()),
        dryRunOf(placementFileWithAByteOrderMark()),
        {.name = "DryRunPlacementFailurePartwayChangesNoPlacementFile",
         .build = [] { return dryRunOf(placementFailurePartway()); }},
        dryRunOf(controlBytesInBatchNames()),
        dryRunOf(batchInputLookingLikeATemporaryFile()),
        dryRunOf(startFreeTakesTheLowestFreeBlock()),
        dryRunOf(startFreeWithoutARangeLargeEnough()),
        usageError("DryRunWithIds", {"--ids", "--dry-run", "data"},
                   "options '--ids' and '--dry-run' can't be combined"),
        usageError("DryRunWithoutStart", {"--dry-run", "maps.ide"}, "option '--dry-run' needs --start"),
        usageError("DryRunGivenTwice", {"--dry-run", "--start", "1", "--dry-run", "maps.ide"},
                   "option '--dry-run' given twice"),
        usageError("DryRunThatMeetsItsOwnInputs", {"--dry-run", "--start", "5", "maps.ide", "./maps.ide"},
                   "the input './maps.ide' is the input 'maps.ide' again"),
        usageError("FolderWithoutAnItemDefinitionFile", {"--start", "5", "maps.ide", "mod"},
                   "the folder 'mod' holds no item definition file (.ide) to renumber",
                   {{"mod/readme.txt", "objs\n1, a\nend\n"}}),
        usageError("FolderWhoseFileIsNamedByTheExtensionAlone", {"--start", "5", "maps.ide", "mod"},
                   "the folder 'mod' holds no item definition file (.ide) to renumber",
                   {{"mod/.ide", "objs\n1, a\nend\n"}}),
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
        refusedThroughAFolder("Utf16FileThroughAFolder", {"mod/wide.ide", std::string("\xFF\xFEo\0b\0j\0s\0", 10)},
                              "mod/wide.ide is a UTF-16 text file; save it as plain text (ANSI or UTF-8)"),
        [] {
            Scenario s = refusedThroughAFolder("PipeThroughAFolder", {}, "mod/fifo.ide is a pipe, not a file");
            s.pipesBefore = {"mod/fifo.ide"};
            return s;
        }(),
        [] {
            Scenario s = refusedThroughAFolder("UnreadableFileThroughAFolder", {"mod/locked.ide", "objs\n1, a\nend\n"},
                                               "Could not open mod/locked.ide: Permission denied");
            s.unreadableFiles = {"mod/locked.ide"};
            return s;
        }(),
        fileRefused("Utf16PlacementFileThroughAFolder", {"--start", "5", "--placement", "mod", "maps.ide"},
                    "the placement file 'mod/wide.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
                    {{"mod/wide.ipl", std::string("\xFF\xFEi\0n\0s\0t\0", 10)}}),
    };
    std::vector<Scenario> more = startFreeCountsItsOwnInputs();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = archiveScenarios();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = undoWorlds();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = serverScenarios();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = refusedInBackups();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = idBoundsAndPlacementsById();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = pipesNamedByHand();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more = pictureScenarios();
    scenarios.insert(scenarios.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return scenarios;
}
