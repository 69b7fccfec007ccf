// Bytes pass through unchanged; no locale is set.
// The start-id answer is read a character at a time, so that what follows the number stays for the next answer.
#include "run/console.h"

#include <cstdio>

namespace {

void put(std::FILE* stream, std::string_view text)
{
    if (!text.empty()) {
        // A console that can't be written to has no other channel to report to.
        (void)std::fwrite(text.data(), 1, text.size(), stream);
    }
}

struct StdinCursor {
    static int peek()
    {
        const int ch = std::getc(stdin);
        if (ch != EOF) {
            (void)std::ungetc(ch, stdin);
        }
        return ch;
    }
    static void next() { (void)std::getc(stdin); }
};

} // namespace

void out(std::string_view text) { put(stdout, text); }

void outLineEnd()
{
    (void)std::fputc('\n', stdout);
    (void)std::fflush(stdout);
}

void outLine(std::string_view text)
{
    out(text);
    outLineEnd();
}

void err(std::string_view text)
{
    (void)std::fflush(stdout);
    put(stderr, text);
    (void)std::fflush(stderr);
}

void errLineEnd() { err("\n"); }

void errLine(std::string_view text)
{
    (void)std::fflush(stdout);
    put(stderr, text);
    (void)std::fputc('\n', stderr);
    (void)std::fflush(stderr);
}

bool readAnswer(std::string& answer)
{
    (void)std::fflush(stdout);
    answer.clear();
    int ch = std::getc(stdin);
    if (ch == EOF) {
        return false;
    }
    while (ch != EOF && ch != '\n') {
        answer.push_back(static_cast<char>(ch));
        ch = std::getc(stdin);
    }
    if (ch == '\n' && !answer.empty() && answer.back() == '\r') {
        answer.pop_back();
    }
    return true;
}

StartIdAnswer readStartIdAnswer(std::int32_t& value)
{
    (void)std::fflush(stdout);
    // The answer starts a line when only line ends were skipped since the prompt, or since the last one.
    bool lineStart = true;
    int ch = StdinCursor::peek();
    while (isIntSpace(ch)) {
        StdinCursor::next();
        lineStart = ch == '\n' || (ch == '\r' && lineStart);
        ch = StdinCursor::peek();
    }
    if (ch == EOF) {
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
    for (ch = std::getc(stdin); ch != EOF && ch != '\n';) {
        ch = std::getc(stdin);
    }
    return StartIdAnswer::Refused;
}

void discardLineEnd()
{
    (void)std::fflush(stdout);
    if (std::getc(stdin) == '\r' && StdinCursor::peek() == '\n') {
        (void)std::getc(stdin);
    }
}

std::string escapedForConsole(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 32 && byte != '\t') || byte == 127) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += ch;
        }
    }
    return shown;
}
