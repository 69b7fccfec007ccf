// Tests of the filtering pass: which lines count as object lines, and what reaches the intermediate file.
#include "ide/object_filter.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF"; // the UTF-8 byte-order mark

// The two lists probe each branch of isObjectLine. An empty line, a leading tab or CR, a byte
// above 127 and the punctuation next to both letter ranges are kept. "#", a space, any letter, and
// "2dfx" in either case with trailing white space are dropped. "2dfxx", "22dfx" and "2 dfx" are
// not the keyword and stay.
TEST(ObjectFilter, KeepsLinesThatMayDefineObjects)
{
    // The bytes just outside the two letter ranges are no letters: "@" "[" "`" "{".
    const char* kept[] = {"1234, a, b", "-5, x",   "\t1234, a",   "%foo",  "",     "+1, a",
                          "\x80x",      "\r",      "\t# comment", "@1",    "[1",   "`1",
                          "{1",         "2dfx, a", "2dfxx",       "22dfx", "2 dfx"};
    for (const char* line : kept) {
        EXPECT_TRUE(isObjectLine(line)) << line;
    }
    // Both ends of both letter ranges are letters.
    const char* dropped[] = {"# comment", "#", "objs", "end",     "tobj",    "Objs", "  1234, a, b", " ",        "a",
                             "z",         "A", "Z9",   "zone, x", "Area, x", "2dfx", "2DFX",         "2dFx \t\r"};
    for (const char* line : dropped) {
        EXPECT_FALSE(isObjectLine(line)) << line;
    }
}

// Runs the filter over an in-memory copy of `input` and returns what reached the intermediate
// sink. The expected strings show that each kept line comes out ending in "\n", whether its input
// line ended in "\r\n" or in nothing.
std::string filtered(const std::string& input)
{
    MemoryLines in(input);
    MemoryLines intermediate;
    filterObjectLines(in, intermediate);
    return intermediate.written();
}

TEST(ObjectFilter, CopiesObjectLinesInOrder)
{
    EXPECT_EQ(filtered("# props\nobjs\n1200, barrel\n\n1201, crate\nend\n"), "1200, barrel\n\n1201, crate\n");
    EXPECT_EQ(filtered("objs\r\n1200, barrel\r\n%x\r\nend\r\n"), "1200, barrel\n%x\n") << "CRLF input";
    EXPECT_EQ(filtered("objs\n1200, barrel"), "1200, barrel\n") << "last line without a newline";
    EXPECT_EQ(filtered("# only\nobjs\nend\n"), "");
    EXPECT_EQ(filtered("objs\n1, a\nend\n2dfx\n1, 0, 0, 0\nend\n2DFX\r\nend\n"), "1, a\n1, 0, 0, 0\n")
        << "the 2dfx keyword is dropped, its section's lines are not";
    EXPECT_EQ(filtered(""), "");
    EXPECT_EQ(filtered("1, a\rb\n"), "1, a\rb\n") << "a lone CR stays inside its line";
    // The length 6 is passed because the literal would otherwise end at its NUL byte.
    EXPECT_EQ(filtered(std::string("2, \0c\n", 6)), std::string("2, \0c\n", 6)) << "NUL bytes are kept";
}

TEST(ObjectFilter, IgnoresByteOrderMarkOnlyAtTheVeryStart)
{
    EXPECT_EQ(filtered(std::string(kBom) + "1200, barrel\n1201, crate\n"), "1200, barrel\n1201, crate\n");
    EXPECT_EQ(filtered(std::string(kBom) + "# comment\n1, a\n"), "1, a\n");
    // After the first line the mark is just the first bytes of "2, b"'s line: 0xEF is above 127,
    // so it counts as no letter and the line is kept.
    EXPECT_EQ(filtered("1, a\n" + std::string(kBom) + "2, b\n"), "1, a\n" + std::string(kBom) + "2, b\n");
}

} // namespace
