// The dry run: a batch's command line with --dry-run says what the batch would do, with the same status, and
// leaves every file as it was.
#include "e2e/scenarios/builders.h"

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

namespace {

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

} // namespace

std::vector<Scenario> dryRunScenarios()
{
    std::vector<Scenario> scenarios = {
        dryRunOf(modWorkflowRuns()),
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
    };
    return scenarios;
}
