// The end-to-end runner: starts the tool (the command in IDE_KVOREN_COMMAND, or the one built here) in a fresh
// directory per scenario and compares its standard output, standard error, merged console and every file left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include "scenario.h"

namespace fs = std::filesystem;

namespace {

std::string toolCommand()
{
    const char* command = std::getenv("IDE_KVOREN_COMMAND");
    return command != nullptr && *command != '\0' ? command : IDE_KVOREN_DEFAULT_COMMAND;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The one place where what the tool wrote is made comparable: the log's time stamp becomes a placeholder
// and, for a tool that writes Windows line ends, "\r\n" becomes "\n".
std::string comparable(std::string text)
{
    static const bool windowsLineEnds = std::getenv("IDE_KVOREN_CRLF") != nullptr;
    if (windowsLineEnds) {
        text = std::regex_replace(text, std::regex("\r\n"), "\n");
    }
    static const std::regex stamp("(={52})\\d{4}-\\d\\d-\\d\\d\\.\\d\\d:\\d\\d:\\d\\d(={51})");
    return std::regex_replace(text, stamp, "$1" + std::string(kTimePlaceholder) + "$2");
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct ToolRun {
    int status = -1;
    std::map<std::string, std::string> files;
};

// Runs the tool once in a fresh working directory below `root`; `redirect` names where its output goes.
ToolRun runOnce(const Scenario& scenario, const fs::path& root, const std::string& redirect)
{
    const fs::path work = root / "work";
    fs::create_directories(work);
    for (const FileBytes& file : scenario.filesBefore) {
        writeFile(work / file.name, file.bytes);
    }
    for (const std::string& dir : scenario.directoriesBefore) {
        fs::create_directories(work / dir);
    }
    writeFile(root / "answers", scenario.answers);
    const std::string command =
        "cd " + quoted(work) + " && " + toolCommand() + " < " + quoted(root / "answers") + " " + redirect;
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        if (entry.is_regular_file()) {
            run.files[entry.path().filename().string()] = comparable(readFile(entry.path()));
        }
    }
    return run;
}

class EndToEnd : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("ide-e2e-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(root_);
    }
    void TearDown() override
    {
        if (!HasFailure()) {
            fs::remove_all(root_);
        }
    }
    fs::path root_;
};

TEST_P(EndToEnd, ConsoleAndFiles)
{
    const Scenario& scenario = GetParam();

    const fs::path separate = root_ / "separate";
    const ToolRun run =
        runOnce(scenario, separate, "> " + quoted(separate / "out") + " 2> " + quoted(separate / "err"));
    EXPECT_EQ(run.status, 1) << "the tool always ends with status 1";
    EXPECT_EQ(comparable(readFile(separate / "out")), scenario.out) << "standard output";
    EXPECT_EQ(comparable(readFile(separate / "err")), scenario.err) << "standard error";

    std::map<std::string, std::string> expected;
    for (const FileBytes& file : scenario.filesAfter) {
        expected[file.name] = file.bytes;
    }
    for (const auto& [name, bytes] : expected) {
        const auto found = run.files.find(name);
        if (found == run.files.end()) {
            ADD_FAILURE() << "missing file: " << name;
        } else {
            EXPECT_EQ(found->second, bytes) << "file " << name;
        }
    }
    for (const auto& [name, bytes] : run.files) {
        EXPECT_TRUE(expected.contains(name)) << "unexpected file: " << name << "\n" << bytes;
    }

    const fs::path merged = root_ / "merged";
    const ToolRun again = runOnce(scenario, merged, "> " + quoted(merged / "console") + " 2>&1");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(comparable(readFile(merged / "console")), scenario.console) << "merged console";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndToEnd, testing::ValuesIn(allScenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
