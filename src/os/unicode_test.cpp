// Names between UTF-8 and UTF-16, and a console that speaks UTF-16, stood in for by scripted reads and writes.
#include "os/unicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Utf8Case {
    std::string bytes;
    bool valid;
    std::u16string utf16; // when valid
};

TEST(Unicode, Utf8IsCheckedWholeAndTurnedIntoUtf16)
{
    const std::vector<Utf8Case> cases = {
        {"maps.ide", true, u"maps.ide"},
        {"caf\xC3\xA9.ide", true, u"caf\u00E9.ide"},
        {"\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.ide", true, u"\u0434\u0430\u043D\u043D\u044B\u0435.ide"},
        {"\xF0\x9F\x98\x80.ide", true, u"\xD83D\xDE00.ide"}, // beyond the first plane: a surrogate pair
        {"\xEF\xBF\xBF", true, u"\xFFFF"},
        {"\xF4\x8F\xBF\xBF", true, u"\xDBFF\xDFFF"}, // U+10FFFF, the last
        {"caf\xE9.ide", false, {}},                  // a byte of a code page, not UTF-8
        {"\x80", false, {}},                         // a continuation byte alone
        {"\xC0\xAF", false, {}},                     // an overlong form
        {"\xE0\x80\xAF", false, {}},
        {"\xED\xA0\x80", false, {}},     // a surrogate
        {"\xF4\x90\x80\x80", false, {}}, // beyond U+10FFFF
        {"\xE2\x82", false, {}},         // cut short
        {"\xE2\x82x", false, {}},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(os::isUtf8(c.bytes), c.valid);
        std::u16string utf16;
        EXPECT_EQ(os::utf16FromUtf8(c.bytes, utf16), c.valid);
        if (c.valid) {
            EXPECT_EQ(utf16, c.utf16);
            std::string back;
            EXPECT_TRUE(os::utf8FromUtf16(utf16, back));
            EXPECT_EQ(back, c.bytes);
        }
    }
}

TEST(Unicode, UnpairedSurrogatesNeverBecomeAValidName)
{
    for (const std::u16string& text : {std::u16string(u"a\xD83D"),
                                       std::u16string(u"\xDE00"
                                                      u"b"),
                                       std::u16string(u"\xD83D"
                                                      u"x\xDE00")}) {
        std::string utf8;
        EXPECT_FALSE(os::utf8FromUtf16(text, utf8));
        EXPECT_FALSE(os::isUtf8(utf8));
    }
    EXPECT_EQ(os::shownUtf16(u"caf\u00E9\xD83D.ide"), "caf\xC3\xA9\\uD83D.ide");
}

TEST(Unicode, ConsoleShowsBytesThatAreNoUtf8AsHex)
{
    EXPECT_EQ(os::utf16ForConsole("caf\xC3\xA9 caf\xE9\x80\n"), u"caf\u00E9 caf\\xe9\\x80\n");
    EXPECT_EQ(os::utf16ForConsole("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
}

// A console's reads as a script: each entry is what one read delivers; -1 stands for a failing read.
os::ConsoleInput scriptedConsole(std::vector<std::u16string> reads, int failAfter = -1)
{
    auto next = std::make_shared<std::size_t>(0);
    return os::ConsoleInput([reads = std::move(reads), next, failAfter](char16_t* units, std::size_t capacity) {
        if (static_cast<int>(*next) == failAfter) {
            return -1LL;
        }
        if (*next == reads.size()) {
            return 0LL;
        }
        const std::u16string_view read = reads[*next];
        ++*next;
        EXPECT_LE(read.size(), capacity);
        read.copy(units, read.size());
        return static_cast<long long>(read.size());
    });
}

std::string allBytes(os::ConsoleInput input)
{
    std::string bytes;
    for (int byte = input.peek(); byte != -1; byte = input.peek()) {
        EXPECT_EQ(input.get(), byte);
        bytes += static_cast<char>(byte);
    }
    EXPECT_EQ(input.get(), -1);
    return bytes;
}

TEST(Unicode, ConsoleInputArrivesAsUtf8)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> reads;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"lines over several reads",
         {u"\u0434\u0430\u043D", u"\u043D\u044B\u0435.ide\r\n", u"500\r\n"},
         "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.ide\r\n500\r\n"},
        {"a pair split between two reads", {u"a\xD83D", u"\xDE00.ide\r\n"}, "a\xF0\x9F\x98\x80.ide\r\n"},
        {"Ctrl-Z at a line's start ends the input", {u"a.ide\r\n", u"\x1A\r\n", u"b.ide\r\n"}, "a.ide\r\n"},
        {"Ctrl-Z at the very start",
         {u"\x1A"
          u"a.ide\r\n"},
         ""},
        {"Ctrl-Z within a line is a character", {u"a\x1A.ide\r\n"}, "a\x1A.ide\r\n"},
        {"a first half that never gets its second", {u"a\xD83D"}, "a\xED\xA0\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allBytes(scriptedConsole(c.reads)), c.bytes);
    }
    EXPECT_EQ(allBytes(scriptedConsole({u"a.ide\r\n", u"b.ide\r\n"}, 1)), "a.ide\r\n");
}

TEST(Unicode, ConsoleOutputIsWrittenWholeOrFails)
{
    std::u16string shown;
    const os::WriteUnits fewAtATime = [&](const char16_t* units, std::size_t count) {
        const std::size_t taken = count < 3 ? count : 3;
        shown.append(units, taken);
        return static_cast<long long>(taken);
    };
    EXPECT_TRUE(os::writeToConsole(fewAtATime, "Successfully opened caf\xC3\xA9.ide file.\n"));
    EXPECT_EQ(shown, u"Successfully opened caf\u00E9.ide file.\n");

    const os::WriteUnits refusing = [](const char16_t*, std::size_t) { return -1LL; };
    EXPECT_FALSE(os::writeToConsole(refusing, "text"));
}

// A command line splits as the C library splits it, but a quoted name typed at cmd's prompt with the backslash
// that ends a folder's name keeps it and ends there, instead of taking the quote and the rest of the line.
TEST(Unicode, CommandLineWordsKeepATypedFoldersBackslash)
{
    using Words = std::vector<std::u16string>;
    const struct {
        std::u16string_view line;
        Words words;
    } cases[] = {
        {u"tool.exe", {u"tool.exe"}},
        {u"\"C:\\my tools\\tool.exe\"  a\tb ", {u"C:\\my tools\\tool.exe", u"a", u"b"}},
        {u"tool --undo \"my backup\\\" --force", {u"tool", u"--undo", u"my backup\\", u"--force"}},
        {u"tool \"C:\\\"", {u"tool", u"C:\\"}},
        {u"tool \"a\\\\\\\" b", {u"tool", u"a\\\\", u"b"}},
        // What the library reads as it always did: a doubled backslash before a closing quote, an escaped quote
        // inside a word, "" inside quotes, quotes anywhere in a word, backslashes before no quote, an empty word.
        {u"tool \"my backup\\\\\" x\\", {u"tool", u"my backup\\", u"x\\"}},
        {u"tool \"\\\"a b.ide\\\"\" a\\\"b", {u"tool", u"\"a b.ide\"", u"a\"b"}},
        {u"tool \"a\"\"b\" c\"d e\"f", {u"tool", u"a\"b", u"cd ef"}},
        {u"tool a\\\\b\\ \"\"", {u"tool", u"a\\\\b\\", u""}},
        {u"tool \"say \\\"hi\\\"\"", {u"tool", u"say \"hi\""}},
        {u"tool \"open", {u"tool", u"open"}},
    };
    for (const auto& c : cases) {
        std::string shown;
        (void)os::utf8FromUtf16(c.line, shown);
        EXPECT_EQ(os::commandLineWords(c.line), c.words) << shown;
    }
}

} // namespace

#ifdef _WIN32
#include "os/os.h"

namespace {

TEST(Unicode, WideArgumentsBecomeUtf8OrAUsageProblem)
{
    std::wstring program = L"ide-kvoren.exe";
    std::wstring cyrillic = L"\u0434\u0430\u043D\u043D\u044B\u0435.ide";
    std::wstring emoji = L"\xD83D\xDE00.ide";
    std::wstring lone = L"caf\xD83D.ide";
    std::vector<wchar_t*> argv = {program.data(), cyrillic.data(), emoji.data()};
    std::vector<std::string> args;
    os::Failure failure;
    EXPECT_TRUE(os::arguments(static_cast<int>(argv.size()), argv.data(), args, failure));
    EXPECT_EQ(args, (std::vector<std::string>{"\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.ide",
                                              "\xF0\x9F\x98\x80.ide"}));
    EXPECT_EQ(failure.reason, "");

    argv.push_back(lone.data());
    EXPECT_FALSE(os::arguments(static_cast<int>(argv.size()), argv.data(), args, failure));
    EXPECT_EQ(failure.reason,
              "argument 3 ('caf\\uD83D.ide') holds an unpaired surrogate, so it is no text and can't be a name");
}

} // namespace
#endif
