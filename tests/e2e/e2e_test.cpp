// The end-to-end runner: starts the tool (the command in IDE_KVOREN_COMMAND, or the one built here) in a fresh
// directory per scenario and compares its standard output, standard error, merged console and every file left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

bool windowsLineEnds() { return std::getenv("IDE_KVOREN_CRLF") != nullptr; }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0;;) {
        const std::size_t found = text.find(from, pos);
        result.append(text.substr(pos, found - pos));
        if (found == std::string_view::npos) {
            return result;
        }
        result.append(to);
        pos = found + from.size();
    }
}

// The log's time stamp, "yyyy-mm-dd.hh:mm:ss" between runs of "=", becomes a placeholder.
std::string withoutTimestamps(std::string text)
{
    constexpr std::string_view mask = "0000-00-00.00:00:00";
    for (std::size_t i = 1; i + mask.size() < text.size(); ++i) {
        bool match = text[i - 1] == '=' && text[i + mask.size()] == '=';
        for (std::size_t k = 0; match && k < mask.size(); ++k) {
            const char ch = text[i + k];
            match = mask[k] == '0' ? ch >= '0' && ch <= '9' : ch == mask[k];
        }
        if (match) {
            text.replace(i, mask.size(), kTimePlaceholder);
        }
    }
    return text;
}

// The one place where line ends are made comparable: for a tool that writes Windows line ends, "\r\n"
// becomes "\n" on both sides. A scenario with exact line ends instead expects the platform's own.
std::string comparableLineEnds(const std::string& text)
{
    return windowsLineEnds() ? replaceAll(text, "\r\n", "\n") : text;
}

std::string expectedFile(const Scenario& scenario, const std::string& bytes)
{
    if (scenario.exactLineEnds) {
        return windowsLineEnds() ? replaceAll(bytes, "\n", "\r\n") : bytes;
    }
    return comparableLineEnds(bytes);
}

std::string quoted(const fs::path& path)
{
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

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
    // The command comes from the scenario table and the test's environment, never from the tool.
    const int raw = std::system(command.c_str()); // NOLINT(cert-env33-c): the tool is started by a shell command
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        if (entry.is_regular_file()) {
            std::string bytes = withoutTimestamps(readFile(entry.path()));
            run.files[entry.path().filename().string()] =
                scenario.exactLineEnds ? std::move(bytes) : comparableLineEnds(bytes);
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
    EXPECT_EQ(comparableLineEnds(readFile(separate / "out")), comparableLineEnds(scenario.out)) << "standard output";
    EXPECT_EQ(comparableLineEnds(readFile(separate / "err")), comparableLineEnds(scenario.err)) << "standard error";

    std::map<std::string, std::string> expected;
    for (const FileBytes& file : scenario.filesAfter) {
        expected[file.name] = expectedFile(scenario, file.bytes);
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
    EXPECT_EQ(comparableLineEnds(readFile(merged / "console")), comparableLineEnds(scenario.console))
        << "merged console";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndToEnd, testing::ValuesIn(allScenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
