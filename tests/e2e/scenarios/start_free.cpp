// --start free: a batch takes the lowest free block beside the IDs of the folders to avoid, counting the
// sections it leaves as they are.
#include "e2e/scenarios/builders.h"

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

std::vector<Scenario> startFreeScenarios()
{
    std::vector<Scenario> scenarios = {
        startFreeTakesTheLowestFreeBlock(),
        startFreeFromAMinimumAboveTheUsedIds(),
        startFreeWithoutARangeLargeEnough(),
        startFreeWithAnUnreadableFile(),
        entriesThatCannotBeExamined("StartFreeBesideEntriesThatCannotBeExamined",
                                    {"--start", "free", "--avoid", "data", "mine.ide"},
                                    "its IDs would be missed, so nothing is written.", ""),
    };
    append(scenarios, startFreeCountsItsOwnInputs());
    return scenarios;
}
