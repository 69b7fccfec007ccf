// The seam's console: standard output and error written, standard input read, and whether the console is a window
// of the tool's own.
#pragma once

#include <string_view>

namespace os {

enum class Channel {
    Output,
    Error
};
// Writes to standard output or error: where the channel is a file or a pipe, its bytes as they are (standard
// output buffered until flushStandard); on a Windows console at once, as characters (utf16ForConsole).
void writeStandard(Channel channel, std::string_view text);
// Sends on what the channel holds; false when anything written to it could not be written.
bool flushStandard(Channel channel);
// The next byte of standard input, or -1 at its end; peekInput leaves it to be read. A Windows console's
// characters arrive as UTF-8 (ConsoleInput).
int readInput();
int peekInput();

// True when standard output is a terminal or a console, where text is read by a person; false for a file or a pipe.
bool standardOutputIsConsole();

// True when the console is a window of the tool's own, which closes the moment the tool ends: Windows made it for
// the tool alone (a double-click on the .exe, a file dropped on it), and standard input reads it. Never on POSIX.
// Test hook: the Windows seam takes the answer from IDE_KVOREN_OWN_WINDOW when that is set ("1": yes, any other
// text: no), as a test that drives the tool over pipes can't give it a console of its own.
bool consoleIsOwnWindow();
// The rule itself, for every system: the number of processes attached to the console (0 when there is none) and
// whether standard input is that console.
bool isOwnWindow(unsigned long consoleProcesses, bool inputIsConsole);

} // namespace os
