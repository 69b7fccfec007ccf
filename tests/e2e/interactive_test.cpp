// The tool in a live dialogue over pipes: each answer is written only once its question has arrived, and while
// the tool waits for an answer, every log record written so far must already be in IDE_Kvoren.log.
#include "live_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using live::comparable;
using live::IgnoredSigpipe;
using live::kPatience;
using live::LiveTool;
using live::readFile;
using live::toolCommand;
using live::writeFile;

namespace {

class Interactive : public live::FolderTest {
protected:
    Interactive() : FolderTest("ide-interactive-") {}
};

// A question, the end of the log while the tool waits for its answer, and the answer.
struct Checkpoint {
    std::string_view prompt;
    std::string logEnd;
    std::string_view answer;
};

TEST_F(Interactive, EachQuestionArrivesBeforeItsAnswerWithTheLogUpToDate)
{
    writeFile(root_ / "props.ide", "objs\n1200, barrel, props, 1, 100\n1201, crate, props, 1, 100\nend\n");
    ASSERT_FALSE(HasFatalFailure());
    const std::string intermediateOpened =
        "IDE_Process.txt file does not exist.Creating it.\n-->Sucessfully created IDE_Process.txt\n\n";
    const Checkpoint checkpoints[] = {
        {"Enter the IDE file name/location --> ", intermediateOpened, "props.ide"},
        {"Enter the processed file name --> ", intermediateOpened, "out.ide"},
        {"Enter the start id no -->", "out.ide file does not exist.Creating it.\n-->Sucessfully created out.ide\n\n",
         "500"},
        {"Enter the IDE file name/location --> ", "log ended.\n", "exit"},
    };

    const IgnoredSigpipe ignored;
    // Only the tool is killed if it hangs: a wine server it started may serve other runs too.
    LiveTool tool(root_, {.ownGroup = false});
    ASSERT_TRUE(tool.started()) << "can't start " << toolCommand();
    std::size_t seen = 0;
    for (const Checkpoint& checkpoint : checkpoints) {
        ASSERT_TRUE(tool.waitForOutputAfter(seen, checkpoint.prompt))
            << "no \"" << checkpoint.prompt << "\" within " << kPatience.count() << " s.\nstandard output:\n"
            << tool.out() << "\nstandard error:\n"
            << tool.err();
        EXPECT_TRUE(tool.out().ends_with(checkpoint.prompt))
            << "the tool went on without waiting for an answer to \"" << checkpoint.prompt << "\":\n"
            << tool.out().substr(seen);
        seen = tool.out().size();
        const std::string log = comparable(readFile(root_ / "IDE_Kvoren.log"));
        EXPECT_TRUE(log.ends_with(checkpoint.logEnd))
            << "at \"" << checkpoint.prompt << "\" the log should end with\n"
            << checkpoint.logEnd << "but ends with\n"
            << log.substr(log.size() - std::min(log.size(), checkpoint.logEnd.size() + 200));
        ASSERT_TRUE(tool.answer(std::string(checkpoint.answer) + "\n"))
            << "the tool stopped reading before \"" << checkpoint.answer << "\"";
    }
    const live::Ending ending = tool.waitForEnd();
    EXPECT_EQ(ending.status, 1) << "after \"exit\" the tool ends with status 1 (" << ending << ").\nstandard error:\n"
                                << tool.err();
    EXPECT_EQ(tool.out().substr(seen), "") << "nothing follows the answer \"exit\"";
}

// A folder given alone writes nothing before its go-ahead and holds no lock while it waits for an answer: at each
// question the folder holds what it held, and another run can use it.
TEST_F(Interactive, DropWritesNothingAndHoldsNoLockBeforeItsGoAhead)
{
    fs::create_directory(root_ / "mod");
    writeFile(root_ / "mod/props.ide", "objs\n1200, barrel, props, 1, 100\nend\n");
    writeFile(root_ / "mod/props.ipl", "inst\n1200, barrel, 0, 1.0, 2.0, 3.0, 0, 0, 0, 1, -1\nend\n");
    ASSERT_FALSE(HasFatalFailure());
    const auto names = [&] {
        std::vector<std::string> found;
        std::transform(
            fs::recursive_directory_iterator(root_), fs::recursive_directory_iterator(), std::back_inserter(found),
            [&](const fs::directory_entry& entry) { return entry.path().lexically_relative(root_).generic_string(); });
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    const IgnoredSigpipe ignored;
    LiveTool tool(root_, {.args = "mod", .ownGroup = false});
    ASSERT_TRUE(tool.started()) << "can't start " << toolCommand();
    for (const std::string_view question :
         {"The game's folder to keep clear of (Enter: none) --> ",
          "The first new ID (Enter: the first free block) --> ", "Go ahead? [y/N] "}) {
        ASSERT_TRUE(tool.waitForOutput(question)) << tool.out() << tool.err();
        EXPECT_EQ(names(), before) << "written before \"" << question << "\"";
        if (question.starts_with("Go")) {
            // The preview's dry run is over: its lock (on Linux the folder itself) must be let go.
            // NOLINTNEXTLINE(cert-env33-c): the tool's command from the test's environment
            const int other = std::system(("cd " + live::shellQuoted(root_) + " && " + toolCommand() +
                                           " --in-place --start 1 --dry-run mod > /dev/null 2>&1")
                                              .c_str());
            EXPECT_EQ(other, 0) << "another run could not use the folder at \"" << question << "\"";
        }
        ASSERT_TRUE(tool.answer(question.starts_with("Go") ? "y\n" : "\n"));
    }
    const live::Ending ending = tool.waitForEnd();
    EXPECT_EQ(ending.status, 0) << ending << "\n" << tool.err();
    EXPECT_NE(names(), before) << "the go-ahead wrote nothing";
}

// In a console window of the tool's own, a run that fails waits for Enter once it has cleaned up: the file it
// created is gone and the folder is free for another run, while the window still shows why it
// ended. What is left of the start ID's line is no Enter. The window comes from the seam's test hook.
TEST_F(Interactive, OwnWindowWaitsForEnterAfterCleaningUp)
{
    if (!live::windowsBuild()) {
        GTEST_SKIP() << "Skipped here: only the Windows build can have a console window of its own.";
    }
    writeFile(root_ / "props.ide", "objs\n1200, barrel, props, 1, 100\nend\n");
    ASSERT_FALSE(HasFatalFailure());
    const IgnoredSigpipe ignored;
    LiveTool tool(root_, {.environment = "IDE_KVOREN_OWN_WINDOW=1", .ownGroup = false});
    ASSERT_TRUE(tool.started()) << "can't start " << toolCommand();
    const std::string_view firstQuestion = "Enter the IDE file name/location --> ";
    ASSERT_TRUE(tool.waitForOutput(firstQuestion)) << tool.err();
    ASSERT_TRUE(tool.answer("props.ide\nout.ide\n500\n"));
    ASSERT_TRUE(tool.waitForOutput(firstQuestion, 2)) << tool.err();
    // A folder where the second file's intermediate file goes ends the run after its start ID.
    fs::create_directory(root_ / "IDE_Process.txt");
    ASSERT_TRUE(tool.answer("props.ide\nnew.ide\n7\n"));
    ASSERT_TRUE(tool.waitForError("Press Enter to close this window.")) << tool.err();
    EXPECT_TRUE(comparable(tool.err()).ends_with("the run ends here.\nPress Enter to close this window.\n"))
        << tool.err();
    EXPECT_FALSE(fs::exists(root_ / "new.ide")) << "the processed file the failed cycle created is left";

    fs::remove(root_ / "IDE_Process.txt");
    // NOLINTNEXTLINE(cert-env33-c): the tool's command from the test's environment
    const int other = std::system(("cd " + live::shellQuoted(root_) + " && " + toolCommand() +
                                   " --start 1 --output other.ide props.ide > /dev/null 2>&1")
                                      .c_str());
    EXPECT_EQ(other, 0) << "another run could not use the folder";
    EXPECT_TRUE(tool.running()) << "the window closed without Enter:\n" << tool.err();

    ASSERT_TRUE(tool.answer("\n"));
    const live::Ending ending = tool.waitForEnd();
    EXPECT_EQ(ending.status, 1) << ending;
}

} // namespace
