// The console channels: standard output, standard error and the answers read from standard input.
// Standard error flushes standard output first and itself after every write; reads flush standard output first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/control_bytes.h"
#include "ide/integer_text.h"

void out(std::string_view text);
void outLineEnd();
void outLine(std::string_view text);

// Sends what standard output holds; false when anything written to it so far could not be written.
bool outputComplete();

void err(std::string_view text);
void errLineEnd();
void errLine(std::string_view text);
// How many lines errLine said so far: the warnings above the last line of a job that only reads.
std::uint64_t errLinesSaid();

// One line that a run said while a HeldConsole held it back, with its line end (the last one may have none).
struct HeldLine {
    bool error = false; // standard error, else standard output
    std::string text;
};

// While it lives, what out, outLine, err and errLine are given is kept, line by line in the order said, instead of
// written, and outputComplete is true: a run whose lines are shown afterwards, whole or in part. Not nested.
class HeldConsole {
public:
    HeldConsole();
    HeldConsole(const HeldConsole&) = delete;
    HeldConsole& operator=(const HeldConsole&) = delete;
    // From then on, what is said is written as it comes.
    ~HeldConsole();

    const std::vector<HeldLine>& lines() const { return lines_; }
    void keep(bool error, std::string_view text);

private:
    std::vector<HeldLine> lines_;
};

// Says a line held back on the channel it was said on.
void sayHeld(const HeldLine& line);

// The lines that `run` says, held back.
template <class Run> std::vector<HeldLine> linesHeldBack(Run run)
{
    const HeldConsole held;
    run();
    return held.lines();
}

// Reads one answer line without its line end (a "\r" before the newline is dropped too).
// False when standard input had no character left; the answer is then empty.
bool readAnswer(std::string& answer);

enum class StartIdAnswer {
    Number,  // a whole number of the signed 32-bit range; what follows it on its line stays unread
    Refused, // anything else; the rest of its line is dropped
    Exit,    // "exit" as the whole line
    Ended,   // standard input has nothing more than white space
};

// Reads the start-id answer: white space and line ends before it are skipped.
StartIdAnswer readStartIdAnswer(std::int32_t& value);

// Drops one character, the line end left behind an integer answer ("\r\n" counts as one).
void discardLineEnd();

// A text from a file as the console may show it: control bytes other than tab, and byte 127, become \xNN, so
// that a file can't move the cursor, clear the screen or retitle the terminal.
inline std::string escapedForConsole(std::string_view text) { return escaped(text, ControlBytesIn::Console); }
