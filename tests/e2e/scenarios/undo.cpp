// The undo of a run in place: the files put back from the backup folder, the manifest checked, and a world
// changed since the run refused or, with --force, put back all the same.
#include "e2e/scenarios/builders.h"

namespace {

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

} // namespace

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

namespace {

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

} // namespace

std::vector<Scenario> undoScenarios()
{
    std::vector<Scenario> scenarios = {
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
    };
    append(scenarios, undoWorlds());
    return scenarios;
}
