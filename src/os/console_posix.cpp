// The POSIX seam's console: standard output and error through the C library's streams, standard input byte by
// byte; a terminal is never a window of the tool's own.
#include <cstdio>

#include <unistd.h>

#include "console_channels.h"

namespace os {

void writeStandard(Channel channel, std::string_view text)
{
    if (!text.empty()) {
        // A channel that can't be written to has no other one to report to; flushStandard tells.
        (void)std::fwrite(text.data(), 1, text.size(), channel == Channel::Output ? stdout : stderr);
    }
}

bool flushStandard(Channel channel)
{
    std::FILE* stream = channel == Channel::Output ? stdout : stderr;
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

int readInput() { return std::getc(stdin); }

int peekInput()
{
    const int ch = std::getc(stdin);
    if (ch != EOF) {
        (void)std::ungetc(ch, stdin);
    }
    return ch;
}

bool consoleIsOwnWindow() { return false; }

bool standardOutputIsConsole() { return ::isatty(STDOUT_FILENO) == 1; }

} // namespace os
