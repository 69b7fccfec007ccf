// Bytes pass through the seam's channels unchanged; no locale is set.
// The start-id answer is read a character at a time, so that what follows the number stays for the next answer.
#include "run/console.h"

#include <algorithm>

#include "os/os.h"

namespace {

// Static cursor that scanInt reads through: only a consumed character is read, so the character
// after a number is only peeked and stays in standard input for the next read.
struct StdinCursor {
    static int peek() { return os::peekInput(); }
    static void next() { (void)os::readInput(); }
};

constexpr int kEnd = -1;

// The one HeldConsole alive, or null when out and err write straight to the standard channels.
HeldConsole* held = nullptr;

} // namespace

HeldConsole::HeldConsole() { held = this; }

// Clears the pointer unconditionally, so an inner HeldConsole would end the holding of an outer
// one too.
HeldConsole::~HeldConsole() { held = nullptr; }

void HeldConsole::keep(bool error, std::string_view text)
{
    while (!text.empty()) {
        // A new HeldLine starts when there is none yet, when the channel changes, or when the last
        // one already ends with a newline.
        if (lines_.empty() || lines_.back().error != error || lines_.back().text.ends_with('\n')) {
            lines_.push_back({error, {}});
        }
        // Takes up to and including the first newline, else the rest: for "ab\ncd", find gives 2
        // and end is 3, so "ab\n" is kept; then for "cd", find gives npos, min picks 1 and end is
        // 2. The min keeps npos + 1 from wrapping to 0.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        lines_.back().text.append(text.substr(0, end));
        text.remove_prefix(end);
    }
}

void sayHeld(const HeldLine& line)
{
    if (line.error) {
        err(line.text);
    } else {
        out(line.text);
    }
}

void out(std::string_view text)
{
    if (held != nullptr) {
        held->keep(false, text);
        return;
    }
    os::writeStandard(os::Channel::Output, text);
}

void outLineEnd()
{
    if (held != nullptr) {
        held->keep(false, "\n");
        return;
    }
    os::writeStandard(os::Channel::Output, "\n");
    (void)os::flushStandard(os::Channel::Output);
}

void outLine(std::string_view text)
{
    out(text);
    outLineEnd();
}

// While held nothing reaches standard output, so there is nothing that failed.
bool outputComplete() { return held != nullptr || os::flushStandard(os::Channel::Output); }

void err(std::string_view text)
{
    if (held != nullptr) {
        held->keep(true, text);
        return;
    }
    (void)os::flushStandard(os::Channel::Output);
    // Standard output was flushed just before, so text said on both channels appears in the order
    // said.
    os::writeStandard(os::Channel::Error, text);
    (void)os::flushStandard(os::Channel::Error);
}

void errLineEnd() { err("\n"); }

namespace {
std::uint64_t errLines = 0;
} // namespace

std::uint64_t errLinesSaid() { return errLines; }

void errLine(std::string_view text)
{
    // Counted whether the line is held or written.
    ++errLines;
    if (held != nullptr) {
        held->keep(true, text);
        held->keep(true, "\n");
        return;
    }
    (void)os::flushStandard(os::Channel::Output);
    os::writeStandard(os::Channel::Error, text);
    os::writeStandard(os::Channel::Error, "\n");
    (void)os::flushStandard(os::Channel::Error);
}

bool readAnswer(std::string& answer)
{
    (void)os::flushStandard(os::Channel::Output);
    answer.clear();
    int ch = os::readInput();
    // Only a character-less input returns false; an end reached after some characters still
    // returns the answer.
    if (ch == kEnd) {
        return false;
    }
    while (ch != kEnd && ch != '\n') {
        answer.push_back(static_cast<char>(ch));
        ch = os::readInput();
    }
    // The "\r" is dropped only when a newline ended the line, not when input ended after it.
    if (ch == '\n' && !answer.empty() && answer.back() == '\r') {
        answer.pop_back();
    }
    return true;
}

StartIdAnswer readStartIdAnswer(std::int32_t& value)
{
    (void)os::flushStandard(os::Channel::Output);
    // The answer starts a line when only line ends were skipped since the prompt, or since the last one.
    bool lineStart = true;
    int ch = StdinCursor::peek();
    while (isIntSpace(ch)) {
        StdinCursor::next();
        // "\r\n" keeps lineStart, while any other white space clears it: after " \n" it is true,
        // after "\n " false.
        lineStart = ch == '\n' || (ch == '\r' && lineStart);
        ch = StdinCursor::peek();
    }
    if (ch == kEnd) {
        return StartIdAnswer::Ended;
    }
    if (ch == 'e' && lineStart) {
        // No number starts with a letter: the line is "exit" or refused whole.
        std::string line;
        (void)readAnswer(line);
        return line == "exit" ? StartIdAnswer::Exit : StartIdAnswer::Refused;
    }
    StdinCursor cursor;
    if (scanInt(cursor, value) == IntRead::Ok) {
        return StartIdAnswer::Number;
    }
    // A failed scan leaves part of the line unread; it is drained up to and including its newline.
    for (ch = os::readInput(); ch != kEnd && ch != '\n';) {
        ch = os::readInput();
    }
    return StartIdAnswer::Refused;
}

void discardLineEnd()
{
    (void)os::flushStandard(os::Channel::Output);
    // Reads one character, and a second only for "\r" followed by "\n".
    if (os::readInput() == '\r' && StdinCursor::peek() == '\n') {
        (void)os::readInput();
    }
}
