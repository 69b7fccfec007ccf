// A console window of the tool's own (a double-click on the .exe, a file dropped on it), which closes when the
// tool ends: every ending but a typed "exit" waits for Enter, and a drop works in the folder of its first file.
#include "e2e/scenarios/builders.h"

namespace {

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

std::vector<Scenario> ownWindowScenarios()
{
    std::vector<Scenario> scenarios = {
        inOwnWindow(exitAtFirstPrompt(), false),
        inOwnWindow(endsAtStartId("ExitAtStartIdPrompt", "maps.ide\nout.ide\nexit\n", 0, false), false),
        inOwnWindow(exitLookAlike("MissingInputFile", "Exit"), true),
        inOwnWindow(inputEndsAtSecondPrompt(), true),
        inOwnWindow(endsAtStartId("InputEndsAtStartId", "maps.ide\nout.ide\n", 0, true), true),
        dropWorksBesideTheFile(),
        dropOfMissingFile("OwnWindowDropOfMissingFile", true),
        dropOfMissingFile("OwnWindowDropIntoMissingFolder", false),
        droppedFile(),
    };
    return scenarios;
}
