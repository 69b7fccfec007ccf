// The rule that tells a console window of the tool's own, which closes with the tool, and the seam's answer where
// the tests run: CTest gives the tests no console of their own, so no run there may wait for Enter.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstdlib>
#include <string>

#include "os/os.h"

namespace {

// Sets the seam's test hook while it lives; unset, the seam asks the system.
class OwnWindowHook {
public:
    explicit OwnWindowHook(const char* value) { set(value); }
    ~OwnWindowHook() { set(nullptr); }
    OwnWindowHook(const OwnWindowHook&) = delete;
    OwnWindowHook& operator=(const OwnWindowHook&) = delete;

private:
    static void set(const char* value)
    {
#ifdef _WIN32
        // The seam reads the wide environment; "NAME=" removes the variable.
        const std::string assignment = std::string("IDE_KVOREN_OWN_WINDOW=") + (value != nullptr ? value : "");
        (void)_wputenv(std::wstring(assignment.begin(), assignment.end()).c_str());
#else
        if (value != nullptr) {
            (void)::setenv("IDE_KVOREN_OWN_WINDOW", value, 1);
        } else {
            (void)::unsetenv("IDE_KVOREN_OWN_WINDOW");
        }
#endif
    }
};

TEST(OwnWindow, IsAConsoleOfTheToolAloneThatItReads)
{
    struct Case {
        unsigned long processes;
        bool inputIsConsole;
        bool own;
    };
    const Case cases[] = {
        {1, true, true},   // a double-click or a drop: the console is the tool's alone
        {2, true, false},  // a console the user opened: its shell is attached too
        {3, true, false},  // and a script's or another program's
        {1, false, false}, // input from a file or a pipe, where nobody presses Enter
        {0, false, false}, // no console at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::isOwnWindow(c.processes, c.inputIsConsole), c.own)
            << c.processes << " processes, input is console: " << c.inputIsConsole;
    }
}

// True when the tests read a console: a terminal under wine gives the process a console of its own.
bool inputIsConsole()
{
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return false; // POSIX has no console window to tell
#endif
}

TEST(OwnWindow, IsNotTheTestRunnersConsole)
{
    if (inputIsConsole()) {
        GTEST_SKIP() << "Skipped here: the tests read a console (a terminal under wine), not the test runner's "
                        "pipes or files.";
    }
    const OwnWindowHook unset(nullptr);
    EXPECT_FALSE(os::consoleIsOwnWindow());
}

TEST(OwnWindow, IsSetByTheHookOnWindowsOnly)
{
    {
        const OwnWindowHook yes("1");
#ifdef _WIN32
        EXPECT_TRUE(os::consoleIsOwnWindow());
#else
        EXPECT_FALSE(os::consoleIsOwnWindow()) << "POSIX never has a window of its own";
#endif
    }
    const OwnWindowHook no("0");
    EXPECT_FALSE(os::consoleIsOwnWindow());
}

} // namespace
