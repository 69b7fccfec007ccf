// Files and answers the tool refuses for what they are: its own working files, links planted as them, pipes,
// devices, UTF-16 text, lines past the limit, and files of those kinds found through a folder.
#include "e2e/scenarios/builders.h"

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

namespace {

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

} // namespace

std::vector<Refusal> refusals(const std::vector<std::string>& answers, const std::string& kind)
{
    std::vector<Refusal> list(answers.size());
    std::transform(answers.begin(), answers.end(), list.begin(), [&](const std::string& answer) {
        return Refusal{answer, " is " + kind + ", not a file"};
    });
    return list;
}

namespace {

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

// On Windows a name is characters: an answer whose bytes are no UTF-8 can't be one, and is never guessed at.
Scenario answersThatAreNoUtf8()
{
    const std::string why = " is not UTF-8, which a name must be on this system";
    Scenario s = refusedAnswers("AnswersThatAreNoUtf8AreRefusedOnWindows", {{"caf\xE9.ide", why}},
                                {{"\xD0\xB4\xD0.ide", why}, {"\xED\xA0\xBD.ide", why}});
    s.windowsNamesOnly = true;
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

std::vector<Scenario> refusalScenarios()
{
    std::vector<Scenario> scenarios = {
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
        answersThatAreNoUtf8(),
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
    };
    append(scenarios, pipesNamedByHand());
    return scenarios;
}
