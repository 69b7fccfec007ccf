// Tests of a batch's plan on real files in a folder of the test's own: what makes a batch a usage error (status 2)
// before anything is written, and what a plan holds when it can run.
#include "run/batch_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/answer_checks.h"
#include "support/placement_fixtures.h"
#include "unit/folder_test.h"

namespace fs = std::filesystem;

namespace {

class BatchPlanTest : public unit::WorkingFolderTest {
protected:
    BatchPlanTest() : WorkingFolderTest("ide-plan-") {}
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        // The three files every case may name: two definition files with one object each (IDs 1
        // and 2), and a text placement file whose one inst line places object 1.
        put("maps.ide", "objs\n1, a\nend\n");
        put("more.ide", "objs\n2, b\nend\n");
        put("yard.ipl", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\nend\n");
    }
    // The usage problem of a batch's command line, or empty when it can run; `ofCommandLine` gets whether the
    // problem is the command line's own, which the usage follows.
    static std::string problemOf(const std::vector<std::string>& args, bool* ofCommandLine = nullptr)
    {
        // The arguments must parse in batch mode; if they don't, the expectation fails with the
        // parse problem, and planning goes on anyway.
        const CommandLine commandLine = parseCommandLine(args);
        EXPECT_EQ(commandLine.mode, CommandLine::Mode::Batch) << commandLine.problem;
        BatchPlan plan;
        os::Failure failure;
        // planBatch must return true exactly when no failure happened, so the tests can read an
        // empty reason as a plan that can run.
        const bool planned = planBatch(commandLine, runModeOf(commandLine), plan, failure);
        EXPECT_EQ(planned, !failure.happened());
        // The flag is copied even when the plan succeeds, so callers get a defined value either
        // way.
        if (ofCommandLine != nullptr) {
            *ofCommandLine = plan.commandLineProblem;
        }
        return failure.reason;
    }
};

TEST_F(BatchPlanTest, FilesThatWouldMeetAreUsageProblems)
{
    // This name is exactly the processed name planned for maps.ide (see the plan test below), so a
    // batch of both inputs would write over an input.
    put("maps.ide(mod).ide", "objs\n1, a\nend\n");
    put("binary.ipl", std::string("bnry\x01\0\0\0inst", 12));
    put("wide.ipl", std::string("\xFF\xFEi\0n\0s\0t\0", 10));
    // A hard link gives maps.ide a second name; the second case expects it to be refused as the
    // same input, because files are compared by identity and not by spelling.
    fs::create_hard_link("maps.ide", "second.ide");
    // Names that meet are the command line's own problem; a file refused for what it is or holds is not.
    const struct {
        std::vector<std::string> args;
        std::string problem;
        // Defaults to true, so only the refusals of what a file is or holds spell out false.
        bool ofCommandLine = true;
    } cases[] = {
        {{"--start", "5", "maps.ide", "./maps.ide"}, "the input './maps.ide' is the input 'maps.ide' again"},
        {{"--start", "5", "maps.ide", "second.ide"}, "the input 'second.ide' is the input 'maps.ide' again"},
        {{"--start", "5", "maps.ide", "maps.ide(mod).ide"},
         "the processed file 'maps.ide(mod).ide' of 'maps.ide' would overwrite the input 'maps.ide(mod).ide'"},
        {{"--start", "5", "--map", "maps.ide", "maps.ide"}, "the map maps.ide can't be one of the files it maps"},
        {{"--start", "5", "--map", "out.ide", "--output", "out.ide", "maps.ide"},
         "the map out.ide can't be one of the files it maps"},
        {{"--start", "5", "--placement", "./maps.ide", "maps.ide"},
         "the placement file './maps.ide' is the input 'maps.ide'"},
        {{"--start", "5", "--placement", "maps.ide(mod).ide", "more.ide", "maps.ide"},
         "the placement file 'maps.ide(mod).ide' is the processed file of 'maps.ide'"},
        {{"--start", "5", "--map", "ids.csv", "--placement", "./ids.csv", "maps.ide"},
         "the placement file './ids.csv' is the map"},
        {{"--start", "5", "--placement", "yard.ipl", "--placement", "./yard.ipl", "maps.ide"},
         "the placement file './yard.ipl' is the placement file 'yard.ipl' again"},
        {{"--start", "5", "--placement", "binary.ipl", "maps.ide"},
         "the placement file 'binary.ipl' is a binary placement file whose header does not fit it: it is shorter than "
         "its header (76 bytes)",
         false},
        {{"--start", "5", "--placement", "wide.ipl", "maps.ide"},
         "the placement file 'wide.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
         false},
        {{"--start", "5", "--placement", "IDE_Kvoren.log", "maps.ide"},
         "the placement file 'IDE_Kvoren.log' can't be updated: IDE_Kvoren.log is the tool's own log IDE_Kvoren.log",
         false},
        {{"--start", "5", "--placement", "gone.ipl", "maps.ide"},
         "the placement file 'gone.ipl' can't be opened: No such file or directory",
         false},
        // A file refused after the names were found to meet nowhere: the first check's verdict does not stay.
        {{"--start", "5", "--placement", "yard.ipl", "--placement", "wide.ipl", "maps.ide"},
         "the placement file 'wide.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
         false},
    };
    for (const auto& c : cases) {
        // Starts from the opposite of the expected value, so the check below passes only if the
        // plan itself set the flag to the expected value.
        bool ofCommandLine = !c.ofCommandLine;
        // The last two arguments identify the failing case in the message.
        EXPECT_EQ(problemOf(c.args, &ofCommandLine), c.problem) << c.args[c.args.size() - 2] << " " << c.args.back();
        EXPECT_EQ(ofCommandLine, c.ofCommandLine) << c.problem;
    }
    // --output naming the input itself passes planning: the expected problem is empty.
    EXPECT_EQ(problemOf({"--start", "5", "--output", "maps.ide", "maps.ide"}), "") << "renumbered into itself";
}

// Every check holds for the files found through folders as for those named by hand.
TEST_F(BatchPlanTest, FilesFoundThroughFoldersAreCheckedAsThoseNamedByHand)
{
    fs::create_directories("mod/sub");
    fs::create_directories("pl");
    put("mod/a.ide", "objs\n1, a\nend\n");
    put("mod/sub/b.ide", "objs\n2, b\nend\n");
    // A placement folder holding one file that the plan refuses as UTF-16, to show that a refusal
    // reaches files found through a folder.
    put("pl/wide.ipl", std::string("\xFF\xFEi\0n\0s\0t\0", 10));
    const struct {
        std::vector<std::string> args;
        std::string problem;
        bool ofCommandLine = true;
    } cases[] = {
        {{"--start", "5", "--output", "out.ide", "mod"}, "option '--output' allows only one FILE, not 2"},
        {{"--start", "5", "--placement", "pl", "mod"},
         "the placement file 'pl/wide.ipl' is a UTF-16 text file; save it as plain text (ANSI or UTF-8)",
         false},
        {{"--start", "5", "--map", "mod/a.ide", "mod"}, "the map mod/a.ide can't be one of the files it maps"},
    };
    for (const auto& c : cases) {
        bool ofCommandLine = !c.ofCommandLine;
        EXPECT_EQ(problemOf(c.args, &ofCommandLine), c.problem) << c.args.back();
        EXPECT_EQ(ofCommandLine, c.ofCommandLine) << c.problem;
    }
    EXPECT_EQ(problemOf({"--start", "5", "--output", "out.ide", "mod/sub"}), "");
    // A second run without moving the results finds them beside their inputs.
    put("mod/a.ide(mod).ide", "objs\n5, a\nend\n");
    EXPECT_EQ(problemOf({"--start", "5", "mod"}),
              "the processed file 'mod/a.ide(mod).ide' of 'mod/a.ide' would overwrite the input 'mod/a.ide(mod).ide'");
}

TEST_F(BatchPlanTest, APlanHoldsEveryFileWithItsProcessedFileAndIdentity)
{
    // Two inputs named by hand, a start ID given by number, a map and one placement file: each
    // should appear in the plan as given.
    const CommandLine commandLine = parseCommandLine(
        {"--keep-sections", "--start", "700", "--map", "ids.csv", "--placement", "yard.ipl", "maps.ide", "more.ide"});
    BatchPlan plan;
    os::Failure failure;
    ASSERT_TRUE(planBatch(commandLine, runModeOf(commandLine), plan, failure)) << failure.reason;
    ASSERT_EQ(plan.files.size(), 2U);
    EXPECT_EQ(plan.files[0].input, "maps.ide");
    EXPECT_EQ(plan.files[0].processed, "maps.ide(mod).ide");
    EXPECT_EQ(plan.files[1].processed, "more.ide(mod).ide");
    // The identity does not depend on spelling: "./maps.ide" gives the same identity as the name
    // "maps.ide" stored in the plan.
    EXPECT_EQ(plan.files[0].inputIdentity, fileIdentity("./maps.ide"));
    EXPECT_NE(plan.files[0].inputIdentity, plan.files[1].inputIdentity);
    // Both the inputs and their processed files must have distinct identities, else the checks for
    // files that meet could not tell them apart.
    EXPECT_NE(plan.files[0].processedIdentity, plan.files[1].processedIdentity);
    EXPECT_EQ(plan.map, std::optional<std::string>("ids.csv"));
    EXPECT_EQ(plan.placements, std::vector<std::string>{"yard.ipl"});
    EXPECT_TRUE(runModeOf(commandLine).keepSections);
    // A start ID given by number is taken as it stands; startFree stays false, so settleStartId
    // has nothing to choose.
    EXPECT_EQ(plan.startId, 700);
    EXPECT_FALSE(plan.startFree);
    EXPECT_FALSE(runModeOf(commandLine).dryRun);
    EXPECT_TRUE(plan.skipped.empty());
}

TEST_F(BatchPlanTest, APlanOfFoldersHoldsTheFilesFoundAndWhatWasSkipped)
{
    fs::create_directories("mod/maps");
    put("mod/maps/docks.ide", "objs\n3, c\nend\n");
    // A .ide file without sections: expansion passes over it and records one line in `skipped`
    // instead of failing the plan.
    put("mod/notes.ide", "1200\n");
    put("mod/maps/docks.ipl", "inst\nend\n");
    // A binary placement file built by the fixture, with one record of object 3; it becomes a
    // placement through --placement mod like the text one.
    put("mod/maps/stream.ipl", support::BinaryFile{.records = {{3}}}.bytes());
    const CommandLine commandLine = parseCommandLine(
        {"--dry-run", "--start", "1", "--placement", "mod", "--placement", "yard.ipl", "mod", "maps.ide"});
    BatchPlan plan;
    os::Failure failure;
    ASSERT_TRUE(planBatch(commandLine, runModeOf(commandLine), plan, failure)) << failure.reason;
    ASSERT_EQ(plan.files.size(), 2U);
    // Inputs keep the order given, the folder's files first, then maps.ide; the plan expands
    // folders in place.
    EXPECT_EQ(plan.files[0].input, "mod/maps/docks.ide");
    EXPECT_EQ(plan.files[0].processed, "mod/maps/docks.ide(mod).ide");
    EXPECT_EQ(plan.files[0].inputIdentity, fileIdentity("mod/maps/docks.ide"));
    EXPECT_EQ(plan.files[1].input, "maps.ide");
    // Only the placement files are taken from mod as placements, its two definition files are not;
    // they come before yard.ipl, as given.
    EXPECT_EQ(plan.placements, (std::vector<std::string>{"mod/maps/docks.ipl", "mod/maps/stream.ipl", "yard.ipl"}));
    EXPECT_EQ(plan.skipped,
              (std::vector<std::string>{"mod/notes.ide has no sections: not an item definition file, not renumbered"}));
    EXPECT_TRUE(runModeOf(commandLine).dryRun);
}

} // namespace
