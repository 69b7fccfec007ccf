// An archive in a mod's tree: one binary placement entry, one that is text, one that is no placement file; and
// the archives that are refused.
#include "e2e/scenarios/builders.h"

namespace {

// Builds a version 2 archive of four entries: a model, a binary placement entry whose records are
// {ID, LOD index}, a text entry and a binary entry placing only ID 1, which no run renumbers.
// Called with (5000, 5001) for the tree before a run and (700, 701) for the tree after, so both
// sides differ only in the two renumbered IDs.
std::string docksArchive(std::int32_t dockA, std::int32_t dockB)
{
    // The record of 1200 keeps its ID on both sides, because game/props.ide also defines 1200 and
    // the run leaves such an ID as it is.
    const support::BinaryFile stream{.records = {{dockA, 0}, {dockB, 1}, {1200, -1}}};
    // docks_stream2.ipl places no renumbered object: it is no entry the run updates.
    return support::versionTwoArchive({{"dock.dff", "a model's bytes"},
                                       {"docks_stream0.ipl", stream.bytes()},
                                       {"docks_stream1.ipl", "# text\n"},
                                       {"docks_stream2.ipl", support::BinaryFile{.records = {{1, -1}}}.bytes()}});
}

} // namespace

// The archive must stay the fourth file, at index 3, because checkOfAnArchive replaces
// filesBefore[3] by position. game/props.ide defines 1200, which mod/docks.ide defines again, so
// any run that avoids the game folder meets a clash.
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
    // "--avoid game" keeps the game's IDs out of the new range. "--placement mod" makes the run
    // update the .ipl file and the archive beside the renumbered .ide file.
    Scenario s{.name = "ArchiveInAModTreeInPlace",
               .filesBefore = before,
               .arguments = {"--in-place", "--start", "700", "--avoid", "game", "--placement", "mod", "mod"},
               .status = 0};
    // Totals: 3 files (the .ide, the .ipl and the archive), 3 IDs and 2 placements in each of text
    // and archive. The one warning for record 3 of the binary entry makes warnedFiles 1.
    Dialogue()
        .err(kArchiveName + ": docks_stream0.ipl: inst record 3: its ID 1200 is also defined outside the renumbered "
                            "files; left as it is\n")
        .out(batchLine("mod/docks.ide", "mod/docks.ide", 3))
        .out("mod/docks.ipl: 2 placements updated\n" + kArchiveName + ": 2 placements updated in 1 entry\n")
        .totals({.files = 3, .ids = 3, .text = 2, .archive = 2, .warnedFiles = 1, .warnings = 1})
        .out(backupLine(kBackup))
        .into(s);
    // Starts from the tree as it was, so the game file and any file the run leaves alone stay
    // expected with their old bytes.
    s.filesAfter = before;
    // The .ide file's IDs go from 700 in file order: 5000→700, 5001→701, 1200→702.
    const std::vector<FileBytes> after = {
        {"mod/docks.ide", "objs\n700, dock_a, d, 1, 0\n701, dock_b, d, 1, 0\n702, crane, d, 1, 0\nend\n"},
        {"mod/docks.ipl",
         "inst\n700, dock_a, 0, 1, 2, 3, 0, 0, 0, 1, -1\n701, dock_b, 0, 1, 2, 3, 0, 0, 0, 1, 0\nend\n"},
        {kArchiveName, docksArchive(700, 701)}};
    std::vector<std::string> replaced;
    for (const FileBytes& file : after) {
        for (FileBytes& left : s.filesAfter) {
            // Each file is assigned its own bytes unless its name matches, so only the files of
            // `after` change.
            left.bytes = left.name == file.name ? file.bytes : left.bytes;
        }
        // The changed names go to keepInBackup, which takes them with the tree as it was before
        // the run.
        replaced.push_back(file.name);
    }
    keepInBackup(s, before, replaced);
    // Only docks.ide gets a heading and changes. The two placement reports come after that file's
    // ending and before the log's closing lines.
    s.filesAfter.push_back(
        {"IDE_Kvoren.log", kFreshLogStart + logOpened("mod/docks.ide") + logOpened("IDE_Process.txt") +
                               logHeading("mod/docks.ide") + logChange(5000, ", dock_a, d, 1, 0", 700) +
                               logChange(5001, ", dock_b, d, 1, 0", 701) + logChange(1200, ", crane, d, 1, 0", 702) +
                               logFileEnding(3) + "mod/docks.ipl: 2 placements updated\n" + kArchiveName +
                               ": 2 placements updated in 1 entry\n" + logClosing()});
    return s;
}

namespace {

// The check of the archive tree with another archive: its findings, then the summary.
Scenario checkOfAnArchive(const std::string& name, std::string archive, const std::string& findings)
{
    // Status 1 because each archive given here yields findings. rawFiles makes the archive compare
    // byte for byte, with no line-end translation.
    Scenario s{.name = name,
               .filesBefore = archiveTree(),
               .arguments = {"--check", "mod"},
               .status = 1,
               .rawFiles = {kArchiveName}};
    // Index 3 is the archive of archiveTree; only that file is swapped, and the rest of the tree
    // stays.
    s.filesBefore[3].bytes = std::move(archive);
    Dialogue().out(findings).into(s);
    // A check writes nothing, so every file must be left exactly as it was.
    s.filesAfter = s.filesBefore;
    return s;
}

// The check reads the archive's binary entry: its LOD index past the area's inst lines is a finding.
Scenario checkOfAnArchive()
{
    // Record 1 places 5000 with LOD index 2, but mod/docks.ipl has two inst lines, indices 0 and
    // 1. Record 2 places 7777, which no file defines. That makes 1 lod-index and 1 undefined, 2 in
    // all.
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
    // The directory names a_stream0.ipl first, at sector 2, then b_stream0.ipl at sector 1. The
    // padded data puts `first` (8001) in sector 1 and `second` (8002) in sector 2.
    const std::string archive =
        support::paddedTo(support::archiveHeader(2) + support::archiveDirectoryEntry(2, 1, "a_stream0.ipl") +
                          support::archiveDirectoryEntry(1, 1, "b_stream0.ipl")) +
        support::paddedTo(first) + support::paddedTo(second);
    // The expected findings name b_stream0.ipl before a_stream0.ipl, following the sectors rather
    // than the directory or the names.
    return checkOfAnArchive("CheckOfAnArchiveGoesByThePlacesOfItsEntries", archive,
                            kArchiveName + ": b_stream0.ipl: inst record 1: the placed ID 8001 is defined nowhere\n" +
                                kArchiveName +
                                ": a_stream0.ipl: inst record 1: the placed ID 8002 is defined nowhere\n"
                                "Findings: 0 clash, 0 name-twice, 2 undefined, 0 other-name, 0 2dfx-undefined, 0 "
                                "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 2 in all\n");
}

} // namespace

std::vector<Scenario> archiveScenarios()
{
    // a_stream0.ipl is given two sectors from sector 1 and b_stream0.ipl one sector from sector 2,
    // so both claim sector 2.
    const std::string overlapping = support::archiveHeader(2) + support::archiveDirectoryEntry(1, 2, "a_stream0.ipl") +
                                    support::archiveDirectoryEntry(2, 1, "b_stream0.ipl") +
                                    std::string(2048 * 3 - 72, '\0');
    // The undo and the dry run are derived from the same in-place run. The undo is given the three
    // files that run changed and the tree it must restore.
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
