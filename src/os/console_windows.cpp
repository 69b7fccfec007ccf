// The Windows seam's console channels: a console speaks UTF-16 through its own calls, files and pipes take bytes;
// and whether the console is a window of the tool's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>

#include "console_channels.h"
#include "unicode.h"

namespace os {

namespace {

// Holds the three standard handles and whether each is a console, read once. Members are set in
// the order they are declared, so `out` and `error` are filled before `outIsConsole` and
// `errorIsConsole` test them.
struct StandardChannels {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    bool outIsConsole = isConsole(out);
    bool errorIsConsole = isConsole(error);
    // These flags stick: any failed console write sets one, later writes never clear it, and
    // flushStandard reports it.
    bool outFailed = false;
    bool errorFailed = false;
    // Present only when standard input is a console. Otherwise readInput and peekInput read stdin
    // through the C library.
    std::optional<ConsoleInput> input;

    StandardChannels()
    {
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        if (isConsole(in)) {
            // Hands ConsoleInput at most 4096 UTF-16 units per call, so the count fits in the
            // DWORD that ReadConsoleW takes. Returns the number of units read, or -1 when the read
            // fails.
            input.emplace([in](char16_t* units, std::size_t capacity) -> long long {
                DWORD got = 0;
                const auto size = static_cast<DWORD>(capacity < 4096 ? capacity : 4096);
                return ReadConsoleW(in, units, size, &got, nullptr) != 0 ? static_cast<long long>(got) : -1;
            });
        }
    }

    // A file or a pipe fails GetConsoleMode. A missing or invalid handle is refused before the
    // call is made.
    static bool isConsole(HANDLE handle)
    {
        DWORD mode = 0;
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
    }
};

// One instance, made on first use, so the handles are read and tested only once.
StandardChannels& channels()
{
    static StandardChannels standard;
    return standard;
}

// writeToConsole converts the text and calls the lambda until everything is written. Each
// WriteConsoleW call takes at most 16384 units and returns the count written, or -1.
bool writeConsole(HANDLE console, std::string_view text)
{
    return writeToConsole(
        [console](const char16_t* units, std::size_t count) -> long long {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(count < 16384 ? count : 16384);
            return WriteConsoleW(console, units, size, &written, nullptr) != 0 ? static_cast<long long>(written) : -1;
        },
        text);
}

} // namespace

void writeStandard(Channel channel, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    StandardChannels& standard = channels();
    const bool output = channel == Channel::Output;
    if (output ? standard.outIsConsole : standard.errorIsConsole) {
        bool& failed = output ? standard.outFailed : standard.errorFailed;
        // The write runs even after an earlier failure, and `|| failed` keeps the failure once it
        // is set.
        failed = !writeConsole(output ? standard.out : standard.error, text) || failed;
        return;
    }
    (void)std::fwrite(text.data(), 1, text.size(), output ? stdout : stderr);
}

bool flushStandard(Channel channel)
{
    const StandardChannels& standard = channels();
    // A console buffers nothing, so flushing only reports the sticky write failure.
    if (channel == Channel::Output ? standard.outIsConsole : standard.errorIsConsole) {
        return !(channel == Channel::Output ? standard.outFailed : standard.errorFailed);
    }
    std::FILE* stream = channel == Channel::Output ? stdout : stderr;
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

int readInput()
{
    StandardChannels& standard = channels();
    return standard.input ? standard.input->get() : std::getc(stdin);
}

int peekInput()
{
    StandardChannels& standard = channels();
    if (standard.input) {
        return standard.input->peek();
    }
    const int ch = std::getc(stdin);
    if (ch != EOF) {
        (void)std::ungetc(ch, stdin);
    }
    return ch;
}

bool standardOutputIsConsole() { return channels().outIsConsole; }

// Explorer gives a double-clicked or dropped-on console program a console of its own; a console opened by the user
// has its shell attached too.
bool consoleIsOwnWindow()
{
    // When the variable is set, its value decides the answer and the console is not asked.
    if (const wchar_t* hook = _wgetenv(L"IDE_KVOREN_OWN_WINDOW"); hook != nullptr) {
        return std::wcscmp(hook, L"1") == 0;
    }
    // A two-entry buffer is enough: GetConsoleProcessList returns the total count even when it
    // exceeds the buffer, and only that count matters.
    DWORD processes[2] = {};
    const DWORD count = GetConsoleProcessList(processes, 2);
    return isOwnWindow(count, StandardChannels::isConsole(GetStdHandle(STD_INPUT_HANDLE)));
}

} // namespace os
