// Runs in place: every file of the run replaced together, each old one kept in a backup folder with its
// checksums in the manifest; and what a run in place refuses to replace.
#include "e2e/scenarios/builders.h"

#include "os/sha256.h"

namespace {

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

} // namespace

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
                         bool firstVersion)
{
    const auto sum = firstVersion && path.ends_with(".img") ? archiveChecksumOf : checksumOf;
    return std::to_string(before.size()) + "\t" + sum(before) + "\t" + std::to_string(after.size()) + "\t" +
           sum(after) + "\t" + path + "\n";
}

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

namespace {

// The mod's folder brings the placement files below it: one command renumbers the whole tree.
const std::vector<std::string> kModInPlace = {"--in-place", "--start", "free",    "--avoid",
                                              "game",       "--map",   "ids.csv", "mod"};

const std::string kDocksInPlace =
    "objs\n6, dock_a, docks, 200, 0\n7, dock_b, docks, 200, 0\nend\nanim\n8, dock_gate, docks, gate_anim, 200, 0\n"
    "end\n";

const std::string kYardInPlace = "# crane yard\nobjs\n9, crane_arm, cranes, 150, 0\n10, crane_base, cranes, 150, 0\n"
                                 "end\ntobj\n11, lamp_night, lamps, 80, 0, 20, 6\nend\n2dfx\n9, 0.0, 1.5, 2.0, 200\n"
                                 "end\n";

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

} // namespace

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

namespace {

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

} // namespace

std::vector<Scenario> inPlaceScenarios()
{
    std::vector<Scenario> scenarios = {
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
    };
    append(scenarios, refusedInBackups());
    return scenarios;
}
