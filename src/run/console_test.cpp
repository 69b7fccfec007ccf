// The console held back: what a run says kept line by line on its channel, in the order said.
#include "run/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts held on one channel, in the order said.
std::vector<std::string> texts(const std::vector<HeldLine>& lines, bool error)
{
    std::vector<std::string> kept;
    for (const HeldLine& line : lines) {
        if (line.error == error) {
            kept.push_back(line.text);
        }
    }
    return kept;
}

TEST(HeldConsole, KeepsEachLineOnItsChannelInTheOrderSaid)
{
    const std::vector<HeldLine> lines = linesHeldBack([] {
        out("Dry run");
        out(": nothing is written.\nfirst\nsecond\n");
        errLine("a warning");
        outLine("after it");
        err("no line end yet");
        out("a question --> ");
        err(", then one\n");
        EXPECT_TRUE(outputComplete());
    });
    // Eight lines: "Dry run" joins the next output text because no newline came between them, and
    // "no line end yet" stays apart from ", then one\n" because an output text was said between
    // them.
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(texts(lines, false), (std::vector<std::string>{"Dry run: nothing is written.\n", "first\n", "second\n",
                                                             "after it\n", "a question --> "}));
    EXPECT_EQ(texts(lines, true), (std::vector<std::string>{"a warning\n", "no line end yet", ", then one\n"}));
    // The warning sits between the output lines, at the index where errLine said it.
    EXPECT_TRUE(lines[3].error);
    EXPECT_EQ(lines[4].text, "after it\n");
}

} // namespace
