// The builders the scenario groups share: the small item definition file most runs renumber, the logs of a
// run, and the refusals of a command line; the scenarios and values a group builds on that another group made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/scenario.h"
#include "e2e/tool_under_test.h"
#include "support/placement_fixtures.h"

using live::processedText;

// A run over one new input file, renumbered from `startId` into a new processed file (the default name when
// `processedAnswer` is empty); `skippedLines` are the lines it reports on the console.
struct OneFile {
    std::string input = "odd.ide";
    std::string processedAnswer = "out.ide";
    std::string startId = "500";
    std::vector<std::string> skippedLines{};
};

// An answer refused with its reason: the question is asked again.
struct Refusal {
    std::string answer;
    std::string reason;
};

// Appends the scenarios of `more` to `to`.
void append(std::vector<Scenario>& to, std::vector<Scenario> more);

// The log of a run in an empty directory whose first file is renumbered to the end.
std::string completeLog(const std::string& processedOpening, std::string_view input, const std::string& changes,
                        std::int32_t total);

Scenario renumberOneFile(const std::string& name, const std::string& bytes, const std::string& renumbered,
                         const std::string& changes, std::int32_t total, const OneFile& file = {});

// A batch that refuses a file it names, for what the file is, holds or where it lies, writes nothing at all and says
// why, without the usage: the command line itself is right.
Scenario fileRefused(const std::string& name, const std::vector<std::string>& arguments, const std::string& refusal,
                     const std::vector<FileBytes>& moreFiles = {}, const std::vector<FileBytes>& links = {},
                     const std::string& after = {});

// A command line that is wrong writes nothing at all and says how to use the tool.
Scenario usageError(const std::string& name, const std::vector<std::string>& arguments, const std::string& problem,
                    const std::vector<FileBytes>& moreFiles = {}, const std::vector<FileBytes>& links = {});

// The arguments as Windows' cmd gives them when typed at its prompt (the Windows build runs them so): a folder's name
// ends with the backslash that completing it adds, which must reach the tool, and be shown, once.
Scenario typedInCmd(Scenario s);

// A scenario whose arguments only Windows reads so: quotes that group a name, a backslash before a quote.
Scenario windowsOnly(Scenario s);

// Built in dialogue.cpp, and built on by other groups.
Scenario exitAtFirstPrompt();
Scenario exitLookAlike(const std::string& name, const std::string& answer);
Scenario inputEndsAtSecondPrompt();
Scenario endsAtStartId(const std::string& name, const std::string& answers, int refusals, bool ended,
                       bool processedExists = false);

// Built in refusals.cpp, and built on by other groups.
Scenario refusedAnswers(const std::string& name, const std::vector<Refusal>& inputRefusals,
                        const std::vector<Refusal>& processedRefusals);
std::vector<Refusal> refusals(const std::vector<std::string>& answers, const std::string& kind);

// Built in batch.cpp, and built on by other groups.
std::string batchLine(const std::string& input, const std::string& output, int changed);
Scenario batchOfOneFile();
Scenario batchWithOutput();
Scenario batchOfSeveralFilesWithMap();
Scenario namesBeyondAsciiInABatch();
Scenario batchStopsAtAMissingFile();
Scenario batchInputLookingLikeATemporaryFile();
Scenario controlBytesInBatchNames();
Scenario folderAmongNamedFiles();

// Built in sections.cpp, and built on by other groups.
std::string keptSectionsText(std::string_view input, std::string_view lines);
Scenario keepSectionsInABatch();
Scenario ambiguousEffectInABatch();
Scenario keepSectionsLeaveCarsOutOfTheObjects();

// Built in placements.cpp, and built on by other groups.
Scenario placementFilesFollowTheBatch();
Scenario placementFailurePartway();
Scenario placementFileWithAByteOrderMark();

// Built in ids.cpp, and built on by other groups.
void keepFilesInFolders(Scenario& s);
Scenario idsScenario(const std::string& name, const std::vector<std::string>& arguments, int status);
Scenario entriesThatCannotBeExamined(const std::string& name, const std::vector<std::string>& arguments,
                                     const std::string& said, const std::string& out);

// Built in start_free.cpp, and built on by other groups.
Scenario startFreeTakesTheLowestFreeBlock();
Scenario startFreeWithoutARangeLargeEnough();

// Built in mod_tree.cpp, and built on by other groups.
std::vector<FileBytes> modTree();
std::vector<FileBytes> modTreeRenumbered();
Scenario modWorkflowRuns();

// Built in dry_run.cpp, and built on by other groups.
Scenario dryRunOf(Scenario s);

// Built in in_place.cpp, and built on by other groups.
std::string fileOf(const std::vector<FileBytes>& tree, const std::string& name);
std::string& bytesOf(std::vector<FileBytes>& tree, const std::string& name);
std::string manifestLine(const std::string& path, const std::string& before, const std::string& after,
                         bool firstVersion = false);
void keepInBackup(Scenario& s, const std::vector<FileBytes>& before, const std::vector<std::string>& replaced);
std::string backupLine(const std::string& folder);
Scenario modWorkflowRunsInPlace();
Scenario inPlaceDryRunOf(Scenario run);
std::vector<FileBytes> treeLeftInPlace(const Scenario& run);
std::vector<FileBytes> withBackupTime(std::vector<FileBytes> tree);

// Built in undo.cpp, and built on by other groups.
Scenario undoOf(const std::string& name, const Scenario& run, const std::vector<std::string>& replaced,
                std::vector<FileBytes> before);

// Built in archives.cpp, and built on by other groups.
std::vector<FileBytes> archiveTree();
Scenario archiveRunsInPlace();

// Built in id_bounds.cpp, and built on by other groups.
Scenario startIdRefused(const std::string& name, std::vector<std::string> arguments, const std::string& said);

inline const std::string kMaps = "# props\nobjs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n";

inline const std::string kMapsRenumbered = "500, barrel, props, 1, 100\n501, crate, props, 1, 100\n";

inline const std::string kMapsChanges =
    logChange(1200, ", barrel, props, 1, 100", 500) + logChange(1201, ", crate, props, 1, 100", 501);

// The log's start for a run in an empty directory, up to the intermediate file's opening.
inline const std::string kFreshLogStart = logCreatedItself() + logHeader() + logCreated("IDE_Process.txt");

inline const std::string kMapsDefaultLog = completeLog(logCreated("maps.ide(mod).ide"), "maps.ide", kMapsChanges, 2);

// What a run leaves that renumbered maps.ide into its default processed file and ended at the next question.
inline const std::vector<FileBytes> kMapsDoneByDefault = {
    {"maps.ide", kMaps},
    {"maps.ide(mod).ide", processedText("maps.ide", kMapsRenumbered)},
    {"IDE_Kvoren.log", kMapsDefaultLog}};

inline const std::string kMapsWithCrLf =
    "# props\r\nobjs\r\n1200, barrel, props, 1, 100\r\n1201, crate, props, 1, 100\r\nend\r\n";

// A second item definition file, which a batch renumbers after maps.ide.
inline const std::string kMore = "objs\n7, tree\n8, bush\n9, rock\nend\n";

// What a usage error says after its problem.
inline const std::string kUsageHint = "Usage: ide-kvoren [FILE...]\n"
                                      "  or:  ide-kvoren --start N [--output OUT] [--map MAP.csv] FILE...\n"
                                      "  or:  ide-kvoren --start free --avoid DIR... [--min N] [OPTION...] FILE...\n"
                                      "  or:  ide-kvoren --ids [--csv] [--min N] DIR...\n"
                                      "Try 'ide-kvoren --help' for more information.\n";

// A small data folder of the kind a map holds: sub-folders, names in any letter case, sections that
// define IDs and sections that don't, a clash between two files, a note that is no item definition file and
// files that are not .ide files at all.
inline const std::vector<FileBytes> kDataTree = {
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

inline const std::string kNotesSaid = "data/notes.ide has no sections: not an item definition file, not counted\n";

inline const std::string kNoFindings =
    "Findings: 0 clash, 0 name-twice, 0 undefined, 0 other-name, 0 2dfx-undefined, 0 "
    "past-max, 0 lod-index, 0 unreadable-id, 0 outside-section; 0 in all\n";

inline const std::string kDryRunLine = "Dry run: nothing is written.\n";

inline const std::string kDocksStreamName = "mod/data/maps/docks/docks_stream0.ipl";

inline const std::string kYardName = "mod/data/maps/yard/yard.ide";

inline const std::string kDocksName = "mod/data/maps/docks/DOCKS.IDE";

inline const std::string kModSkipped = "mod/readme.ide has no sections: not an item definition file, not renumbered\n";

// The binary placement of ID 1200: the yard's object or the game's.
inline const std::string kDocksStreamWarning = kDocksStreamName +
                                               ": inst record 4: its ID 1200 is also defined outside the "
                                               "renumbered files; left as it is\n";

inline const std::string kModPlacementsUpdated =
    "mod/data/maps/docks/docks.ipl: 4 placements updated\n" + kDocksStreamName +
    ": 3 placements updated\nmod/data/maps/yard/yard.ipl: 3 placements updated\n";

inline const std::string kBackup = "ide-kvoren-backup-" + std::string(kBackupTime);

inline const std::string kManifestStart =
    "ide-kvoren backup manifest 2\n# old size, old SHA-256, new size, new SHA-256, path\n";

inline const std::string kYardIplName = "mod/data/maps/yard/yard.ipl";

inline const std::string kDocksIplName = "mod/data/maps/docks/docks.ipl";

// The files a run in place of the mod replaces, in the order it joins them.
inline const std::vector<std::string> kReplacedInPlace = {kDocksName, kYardName, kDocksIplName, kDocksStreamName,
                                                          kYardIplName};

// A backup folder as a run in place names it, for the trees the undo starts from.
inline const std::string kGivenBackup = "ide-kvoren-backup-20261217-093000";

inline const std::string kArchiveName = "mod/models/docks.img";
