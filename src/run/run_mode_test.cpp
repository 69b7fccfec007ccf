// Tests of the run mode made of a command line: what the run does, where its results go, and the options the mode
// implies (a run in place keeps sections and takes the placement files below its folders).
#include "run/run_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run/command_line.h"

namespace {

using Job = RunMode::Job;
using Results = RunMode::Results;

TEST(RunMode, TheCommandLineMakesTheMode)
{
    // The flags the mode holds, as a word each: dry, keep (sections), below (the placement files below the input
    // folders follow), force, verbose.
    struct Case {
        std::vector<std::string> args;
        Job job;
        Results results;
        std::vector<std::string> flags;
    };
    const std::vector<Case> cases = {
        {{}, Job::Dialogue, Results::BesideInputs, {}},
        {{"--keep-sections", "a.ide"}, Job::Dialogue, Results::BesideInputs, {"keep"}},
        {{"--start", "1", "--verbose", "a.ide"}, Job::Batch, Results::BesideInputs, {"verbose"}},
        {{"--start", "1", "--output", "b.ide", "--force", "a.ide"}, Job::Batch, Results::Output, {"force"}},
        {{"--dry-run", "--keep-sections", "--start", "1", "a.ide"}, Job::Batch, Results::BesideInputs, {"dry", "keep"}},
        // In place, a file keeps every byte but its IDs: its sections too.
        {{"--in-place", "--start", "1", "mod"}, Job::Batch, Results::InPlace, {"keep", "below"}},
        {{"--in-place", "--no-placements", "--dry-run", "--start", "1", "mod"},
         Job::Batch,
         Results::InPlace,
         {"dry", "keep"}},
        {{"--ids", "mod"}, Job::Ids, Results::BesideInputs, {}},
        {{"--check", "mod"}, Job::Check, Results::BesideInputs, {}},
        {{"--dry-run", "--undo", "bk", "--force"}, Job::Undo, Results::BesideInputs, {"dry", "force"}},
    };
    for (const Case& c : cases) {
        const std::string given = ::testing::PrintToString(c.args);
        const CommandLine commandLine = parseCommandLine(c.args);
        ASSERT_NE(commandLine.mode, CommandLine::Mode::UsageError) << given << ": " << commandLine.problem;
        const RunMode mode = runModeOf(commandLine);
        EXPECT_EQ(mode.job, c.job) << given;
        EXPECT_EQ(mode.results, c.results) << given;
        EXPECT_EQ(mode.inPlace(), c.results == Results::InPlace) << given;
        EXPECT_EQ(mode.inBatch(), c.job == Job::Batch) << given;
        std::vector<std::string> flags;
        for (const auto& [word, set] : {std::pair{"dry", mode.dryRun}, std::pair{"keep", mode.keepSections},
                                        std::pair{"below", mode.placementsBelowInputs}, std::pair{"force", mode.force},
                                        std::pair{"verbose", mode.verbose}}) {
            if (set) {
                flags.emplace_back(word);
            }
        }
        EXPECT_EQ(flags, c.flags) << given;
    }
}

} // namespace
