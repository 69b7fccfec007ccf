// The examples of the README and the guide are the end-to-end scenarios they name: each command is a scenario's
// command line and each output its whole console, so that the documentation can't drift from what the tool says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

// The time in the name of a backup folder as the guide shows it.
constexpr std::string_view kGuideBackupTime = "20261217-093000";

std::string replacedAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// An example of the guide: the scenario it names, and the lines of its block.
struct Example {
    std::string scenario;
    std::string block;  // what stands between the fences, each line with its "\n"
    std::size_t line{}; // where the block begins in the guide
};

std::vector<Example> examplesOf(const std::string& guide)
{
    std::vector<Example> examples;
    std::istringstream lines(guide);
    std::string line;
    std::size_t number = 0;
    constexpr std::string_view kMark = "<!-- example: ";
    while (std::getline(lines, line)) {
        ++number;
        if (!line.starts_with(kMark)) {
            continue;
        }
        Example example{line.substr(kMark.size(), line.find(' ', kMark.size()) - kMark.size()), {}, number};
        std::getline(lines, line);
        ++number;
        EXPECT_EQ(line, "```sh") << "line " << number << ": an example's block follows its mark";
        while (std::getline(lines, line) && line != "```") {
            ++number;
            example.block += line + "\n";
        }
        ++number;
        examples.push_back(std::move(example));
    }
    return examples;
}

// The console with each answer shown after its question as a console shows what is typed: the questions of a drop
// end with "--> " or "[y/N] ", each answered by the next line of the answers.
std::string withAnswersTyped(std::string console, const std::string& answers)
{
    std::istringstream lines(answers);
    std::string answer;
    std::size_t at = 0;
    while (std::getline(lines, answer)) {
        const std::size_t arrow = console.find("--> ", at);
        const std::size_t yesNo = console.find("[y/N] ", at);
        const std::size_t question =
            std::min(arrow == std::string::npos ? arrow : arrow + 4, yesNo == std::string::npos ? yesNo : yesNo + 6);
        if (question == std::string::npos) {
            break;
        }
        console.insert(question, answer + "\n");
        at = question + answer.size() + 1;
    }
    return console;
}

// The block an example of `scenario` shows: "$ ide-kvoren ARGUMENTS", then the whole console, its answers typed.
std::string blockOf(const Scenario& scenario)
{
    std::string command = "$ ide-kvoren";
    for (const std::string& argument : scenario.arguments) {
        command += " " + argument;
    }
    return command + "\n" +
           replacedAll(withAnswersTyped(scenario.console, scenario.answers), kBackupTime, kGuideBackupTime);
}

TEST(Guide, EachExampleIsTheWholeConsoleOfTheScenarioItNames)
{
    std::map<std::string, Scenario> scenarios;
    for (Scenario& scenario : allScenarios()) {
        std::string name = scenario.name;
        scenarios.emplace(std::move(name), scenario.build ? scenario.build() : std::move(scenario));
    }
    for (const char* page : {"README.md", "docs/guide.md"}) {
        SCOPED_TRACE(page);
        const std::string path = std::string(IDE_KVOREN_SOURCE_DIR) + "/" + page;
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::vector<Example> examples = examplesOf(text);
        EXPECT_GE(examples.size(), 1U);
        std::string fixed = text; // the page with each block as its scenario has it
        for (const Example& example : examples) {
            const auto found = scenarios.find(example.scenario);
            if (found == scenarios.end()) {
                ADD_FAILURE() << "line " << example.line << ": no scenario " << example.scenario;
                continue;
            }
            const std::string expected = blockOf(found->second);
            EXPECT_EQ(example.block, expected) << "line " << example.line << ": " << example.scenario;
            const std::string mark = "<!-- example: " + example.scenario + " -->\n```sh\n";
            if (const std::size_t at = fixed.find(mark + example.block); at != std::string::npos) {
                fixed.replace(at + mark.size(), example.block.size(), expected);
            }
        }
        // IDE_KVOREN_GUIDE_FIX=FOLDER writes each page there with its blocks as the scenarios have them, for a change
        // that means to change what the tool says.
        // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread of the test's own
        if (const char* fix = std::getenv("IDE_KVOREN_GUIDE_FIX"); fix != nullptr) {
            const std::string name = std::string(page).substr(std::string(page).rfind('/') + 1);
            std::ofstream(std::string(fix) + "/" + name, std::ios::binary) << fixed;
        }
    }
}

} // namespace
