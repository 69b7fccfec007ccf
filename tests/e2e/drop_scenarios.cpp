// The scenarios of a folder dropped on the tool, or given alone: the mod's folder moved in place after two answers and
// a preview, and a backup folder put back; each leaves what the batch or the undo it stands for leaves.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/scenarios/builders.h"
#include "support/placement_fixtures.h"

namespace {

const std::string kGameQuestion = "The game's folder to keep clear of (Enter: none) --> ";
const std::string kStartQuestion = "The first new ID (Enter: the first free block) --> ";
const std::string kGoAhead = "Go ahead? [y/N] ";
const std::string kNoMoreInput = "No more input to read: nothing is changed.\n";
const std::string kNothingChanged = "Nothing is changed.\n";
const std::string kNoGame = "No game folder: Enter at the next question takes the first block free of the mod's own "
                            "IDs, and binary and map placements are left as they are (they follow by ID only with the "
                            "game's files named).\n";
const std::string kModFound =
    "mod: 2 item definition files, 3 placement files (2 text, 1 binary, 0 archive, 0 map), 0 backup folders of the "
    "tool skipped\n";
const std::string kModFreeStart = "Start ID 6: 6 to 11 are free\n";

// What `s` says goes on with the whole console of `run`.
void thenSays(Scenario& s, const Scenario& run)
{
    s.out += run.out;
    s.err += run.err;
    s.console += run.console;
}

void thenOut(Scenario& s, const std::string& text)
{
    s.out += text;
    s.console += text;
}

void thenErr(Scenario& s, const std::string& text)
{
    s.err += text;
    s.console += text;
}

void cut(std::string& text, const std::string& part) { text.erase(text.find(part), part.size()); }

std::string undoHint(const std::string& backup)
{
    return "To undo the move, drop " + backup + " on ide-kvoren.exe (or run: ide-kvoren " + backup + ").\n";
}

// The mod's run in place as the batch makes it from the start ID 6 that its first free block begins at, without a
// map: what the drop of the mod's folder must leave, byte for byte.
Scenario modMovedByTheBatch()
{
    Scenario run = modWorkflowRunsInPlace();
    run.name = "ModWorkflowRunsInPlaceFromAGivenStart";
    run.arguments = {"--in-place", "--start", "6", "--avoid", "game", "mod"};
    std::erase_if(run.filesAfter, [](const FileBytes& file) { return file.name == "ids.csv"; });
    std::erase(run.rawFiles, "ids.csv");
    cut(run.out, kModFreeStart);
    cut(run.console, kModFreeStart);
    return run;
}

// The drop up to its go-ahead: what the folder holds, the game's folder and Enter for the first free block, the
// dry run of the batch.
Scenario dropUpToTheGoAhead(const std::string& name, const std::string& answers, int status)
{
    const Scenario batch = modMovedByTheBatch();
    Scenario s{.name = name,
               .filesBefore = batch.filesBefore,
               .arguments = {"mod"},
               .answers = answers,
               .status = status,
               .rawFiles = batch.rawFiles};
    thenOut(s, kModFound + kGameQuestion + kStartQuestion + kModFreeStart);
    thenSays(s, inPlaceDryRunOf(batch));
    thenOut(s, kGoAhead);
    s.filesAfter = s.filesBefore;
    return s;
}

Scenario dropMovesTheMod()
{
    const Scenario batch = modMovedByTheBatch();
    Scenario s = dropUpToTheGoAhead("DropOfAModMovesItInPlace", "game\n\ny\n", 0);
    thenSays(s, batch);
    thenOut(s, undoHint(kBackup));
    s.filesAfter = batch.filesAfter;
    return s;
}

// Answers the drop can't take are said and asked again: a game's folder that can't be read, a start ID whose IDs the
// game defines, one that is no number. A "no" at the end writes nothing, no log either.
Scenario dropAsksAgain()
{
    Scenario s = dropUpToTheGoAhead("DropAsksAgainAndWritesNothingOnNo", "missing\ngame\n1200\n12x\n\nn\n", 1);
    const std::string game = "game/data/maps/props.ide";
    s.out = s.console = s.err = "";
    thenOut(s, kModFound + kGameQuestion);
    thenErr(s, "Could not read the folder missing: No such file or directory; its IDs would be missed. Please try "
               "again.\n");
    thenOut(s, kGameQuestion + kStartQuestion);
    thenErr(s, "Start ID 1200: the batch's IDs 1200 to 1205 meet 3 IDs defined elsewhere (the first 1200, at " + game +
                   ":2). Please try again.\n"
                   "mod/data/maps/docks/DOCKS.IDE:2: dock_a would get the ID 1200, which is defined at " +
                   game + ":2\nmod/data/maps/docks/DOCKS.IDE:3: dock_b would get the ID 1201, which is defined at " +
                   game + ":3\nmod/data/maps/docks/DOCKS.IDE:6: dock_gate would get the ID 1202, which is defined at " +
                   game + ":4\n");
    thenOut(s, kStartQuestion);
    thenErr(s, "The first new ID must be a whole number from -2147483648 to 2147483647. Please try again.\n");
    thenOut(s, kStartQuestion + kModFreeStart);
    thenSays(s, inPlaceDryRunOf(modMovedByTheBatch()));
    thenOut(s, kGoAhead);
    thenErr(s, kNothingChanged);
    return s;
}

// An end of input at each question ends the drop there; nothing is written.
std::vector<Scenario> dropEndsWithItsInput()
{
    Scenario atTheGoAhead = dropUpToTheGoAhead("DropEndsAtTheGoAhead", "game\n\n", 1);
    thenErr(atTheGoAhead, kNoMoreInput);
    std::vector<Scenario> scenarios = {atTheGoAhead};
    const std::string asked = kModFound + kGameQuestion;
    for (const auto& [name, answers, questions] : {std::tuple{"DropEndsAtTheGamesFolder", "", std::string()},
                                                   std::tuple{"DropEndsAtTheStartId", "game\n", kStartQuestion}}) {
        Scenario s = dropUpToTheGoAhead(name, answers, 1);
        s.out = s.console = asked + questions;
        s.err = "";
        thenErr(s, kNoMoreInput);
        scenarios.push_back(s);
    }
    return scenarios;
}

// Enter for both answers: the first block free of the mod's own IDs, the binary placements left as they are.
Scenario dropWithoutTheGame()
{
    const std::string props = "objs\n1200, crate, props, 1, 100\n1201, barrel, props, 1, 100\nend\n";
    const std::string placed = "inst\n1201, barrel, 0, 1.0, 2.0, 3.0, 0, 0, 0, 1, -1\nend\n";
    const std::string stream = support::BinaryFile{.records = {{1200, -1}}}.bytes();
    const std::vector<FileBytes> before = {{"game/base.ide", "objs\n4, rock\nend\n"},
                                           {"mod/props.ide", props},
                                           {"mod/props.ipl", placed},
                                           {"mod/props_stream0.ipl", stream}};
    Scenario s{.name = "DropWithoutTheGameTakesIdsFreeOfTheModsOwn",
               .filesBefore = before,
               .arguments = {"mod"},
               .answers = "\n\ny\n",
               .status = 0,
               .rawFiles = {"mod/props_stream0.ipl"}};
    std::vector<FileBytes> after = before;
    after[1].bytes = "objs\n4, crate, props, 1, 100\n5, barrel, props, 1, 100\nend\n";
    after[2].bytes = "inst\n5, barrel, 0, 1.0, 2.0, 3.0, 0, 0, 0, 1, -1\nend\n";
    const std::string found = "mod: 1 item definition file, 2 placement files (1 text, 1 binary, 0 archive, 0 map), 0 "
                              "backup folders of the tool skipped\n";
    const std::string left = "mod/props_stream0.ipl: 1 binary placement of a renumbered ID is left as it is: without "
                             "--avoid the tool can't know that no other definition has its ID; name the game's data "
                             "with --avoid\n";
    const std::string lines = "mod/props.ide -> mod/props.ide: 2 object IDs changed\nmod/props.ipl: 1 placement "
                              "updated\n";
    Totals totals{.files = 2, .ids = 2, .text = 1, .warnedFiles = 1, .warnings = 1, .dryRun = true};
    Dialogue d;
    d.out(found + kGameQuestion).err(kNoGame).out(kStartQuestion + "Start ID 4: 4 to 5 are free\n");
    d.out(kDryRunLine).err(left).out(lines).totals(totals).out("A backup folder would be made.\n");
    totals.dryRun = false;
    d.out(kGoAhead).err(left).out(lines).totals(totals);
    d.out("The old files are kept in " + kBackup + "; to undo this run: ide-kvoren --undo " + kBackup + "\n");
    d.out(undoHint(kBackup)).into(s);
    s.filesAfter = after;
    keepInBackup(s, before, {"mod/props.ide", "mod/props.ipl"});
    s.filesAfter.push_back({"IDE_Kvoren.log", logCreatedItself() + logHeader() + logCreated("IDE_Process.txt") +
                                                  logOpened("mod/props.ide") + logOpened("IDE_Process.txt") +
                                                  logHeading("mod/props.ide") +
                                                  logChange(1200, ", crate, props, 1, 100", 4) +
                                                  logChange(1201, ", barrel, props, 1, 100", 5) + logFileEnding(2) +
                                                  "mod/props.ipl: 1 placement updated\n" + logClosing()});
    return s;
}

// A preview of more than 20 lines shows its first line, its warnings and its totals alone.
Scenario dropOfALargeMod()
{
    Scenario s{.name = "DropOfALargeModShortensItsPreview", .arguments = {"mod"}, .answers = "\n\nn\n"};
    for (int i = 0; i < 20; ++i) {
        s.filesBefore.push_back({"mod/part" + std::to_string(10 + i) + ".ide",
                                 "objs\n" + std::to_string(1000 + i) + ", part" + std::to_string(i) + "\nend\n"});
    }
    s.filesBefore.push_back({"mod/notes.ide", "no sections here\n"});
    Dialogue()
        .out("mod: 20 item definition files, 0 placement files (0 text, 0 binary, 0 archive, 0 map), 0 backup folders "
             "of the tool skipped\n" +
             kGameQuestion)
        .err(kNoGame)
        .out(kStartQuestion + "Start ID 4: 4 to 23 are free\nDry run: nothing is written.\n")
        .err("mod/notes.ide has no sections: not an item definition file, not renumbered\n")
        .out("20 lines on the files that would change are not shown.\n")
        .totals({.files = 20, .ids = 20, .dryRun = true})
        .out("A backup folder would be made.\n" + kGoAhead)
        .err(kNothingChanged)
        .into(s);
    s.filesAfter = s.filesBefore;
    return s;
}

// A backup folder dropped: what its undo would put back, one question, and the undo's own run.
Scenario dropOfABackupFolder()
{
    const Scenario undo = modWorkflowUndo(false, false);
    Scenario s{.name = "DropOfABackupFolderPutsItBack",
               .filesBefore = undo.filesBefore,
               .arguments = {kGivenBackup},
               .answers = "y\n",
               .status = 0,
               .filesAfter = undo.filesAfter,
               .rawFiles = undo.rawFiles};
    thenSays(s, modWorkflowUndoDryRun());
    thenOut(s, "Put back 5 files? [y/N] ");
    thenSays(s, undo);
    return s;
}

// A file changed since the run: the refusal whole, what --force would put back, and a second question for it,
// answered or met by the end of the input.
Scenario dropOfABackupFolderAfterAnEdit(bool answered)
{
    const Scenario refused = modWorkflowUndo(true, false);
    const Scenario forced = modWorkflowUndo(true, true);
    Scenario s{.name = answered ? "DropOfABackupFolderAfterAnEditOffersToForce" : "DropOfABackupFolderEndsAtItsForce",
               .filesBefore = forced.filesBefore,
               .arguments = {kGivenBackup},
               .answers = answered ? "y\n" : "",
               .status = answered ? 0 : 1,
               .filesAfter = forced.filesAfter,
               .rawFiles = forced.rawFiles};
    thenOut(s, kDryRunLine);
    thenSays(s, refused);
    Scenario wouldForce = modWorkflowUndoDryRun();
    for (std::string* text : {&wouldForce.out, &wouldForce.console}) {
        cut(*text, kDryRunLine);
        const std::string yard = "Would put back " + kYardIplName + "\n";
        text->replace(text->find(yard), yard.size(),
                      "Would put back " + kYardIplName + ", over what it held since the run\n");
    }
    thenSays(s, wouldForce);
    thenOut(s, "Put back 5 files all the same? [y/N] ");
    if (answered) {
        thenSays(s, forced);
    } else {
        // The tree as the refused undo left it, but for its log: a dry run writes none.
        thenErr(s, kNoMoreInput);
        s.filesAfter = refused.filesAfter;
        std::erase_if(s.filesAfter, [](const FileBytes& file) { return file.name == "IDE_Kvoren.log"; });
    }
    return s;
}

// A backup folder of one file, and the answer no or none: the question in the singular, and nothing written.
Scenario dropOfABackupFolderNotPutBack(bool answered)
{
    Scenario run{.filesAfter = {{"mod/a.ide", "objs\n7, a\nend\n"}}};
    keepInBackup(run, {{"mod/a.ide", "objs\n1, a\nend\n"}}, {"mod/a.ide"});
    // The tests show a backup folder's time as kBackupTime once the run is over.
    const std::vector<FileBytes> left = run.filesAfter;
    for (FileBytes& file : run.filesAfter) {
        if (file.name.starts_with(kBackup)) {
            file.name = kGivenBackup + file.name.substr(kBackup.size());
        }
    }
    Scenario s{.name =
                   answered ? "DropOfABackupFolderAnsweredNoPutsNothingBack" : "DropOfABackupFolderEndsAtItsQuestion",
               .filesBefore = run.filesAfter,
               .arguments = {kGivenBackup},
               .answers = answered ? "n\n" : "",
               .rawFiles = run.rawFiles};
    Dialogue()
        .out(kDryRunLine + "Would put back mod/a.ide\n")
        .undoTotals(1, 0, true)
        .out(kBackup + " would be removed.\nPut back 1 file? [y/N] ")
        .err(answered ? kNothingChanged : kNoMoreInput)
        .into(s);
    s.filesAfter = left;
    return s;
}

// The same run in a window of the tool's own: a folder's drop says where it works first, and the window waits for
// Enter at the end.
Scenario inOwnWindowOfADrop(Scenario s, bool workingFolderSaid)
{
    if (workingFolderSaid) {
        const std::string said = "Working folder: " + std::string(kWorkFolder) + "\n";
        s.err.insert(0, said);
        s.console.insert(0, said);
    }
    // Enter closes it, unless the input has ended already.
    if (!s.err.ends_with(kNoMoreInput)) {
        s.answers += "\n";
    }
    return inOwnWindow(std::move(s), true);
}

} // namespace

std::vector<Scenario> dropScenarios()
{
    std::vector<Scenario> scenarios = {modMovedByTheBatch(),
                                       dropMovesTheMod(),
                                       dropAsksAgain(),
                                       dropWithoutTheGame(),
                                       dropOfALargeMod(),
                                       dropOfABackupFolder(),
                                       dropOfABackupFolderAfterAnEdit(true),
                                       dropOfABackupFolderAfterAnEdit(false),
                                       dropOfABackupFolderNotPutBack(true),
                                       dropOfABackupFolderNotPutBack(false)};
    const std::vector<Scenario> ended = dropEndsWithItsInput();
    scenarios.insert(scenarios.end(), ended.begin(), ended.end());
    const std::size_t native = scenarios.size();
    for (std::size_t i = 1; i < native; ++i) {
        scenarios.push_back(
            inOwnWindowOfADrop(scenarios[i], !scenarios[i].arguments.front().starts_with(kGivenBackup)));
    }
    return scenarios;
}
