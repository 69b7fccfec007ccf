// The end-to-end scenarios: whole runs of the tool, from the first prompt to the last file it leaves, gathered
// from the groups of tests/e2e/scenarios/, one file per feature; the builders they share are in builders.h there.
#include "scenario.h"

#include "scenarios/builders.h"

std::vector<Scenario> allScenarios()
{
    std::vector<Scenario> scenarios;
    for (const auto group : {
             dialogueScenarios,  ownWindowScenarios,        refusalScenarios,  batchScenarios,     sectionScenarios,
             placementScenarios, commandLineScenarios,      idReportScenarios, startFreeScenarios, checkScenarios,
             modTreeScenarios,   dryRunScenarios,           inPlaceScenarios,  undoScenarios,      archiveScenarios,
             serverScenarios,    idBoundsAndPlacementsById, dropScenarios,     pictureScenarios,
         }) {
        append(scenarios, group());
    }
    return scenarios;
}
