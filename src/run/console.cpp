// The console channels: standard output, standard error and the answers read from standard input.
// Bytes pass through unchanged; no locale is set.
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

IntRead readIntAnswer(std::int32_t& value)
{
    (void)std::fflush(stdout);
    StdinCursor cursor;
    return scanInt(cursor, value);
}

void discardRestOfLine()
{
    int ch = std::getc(stdin);
    while (ch != EOF && ch != '\n') {
        ch = std::getc(stdin);
    }
}

void discardLineEnd()
{
    (void)std::fflush(stdout);
    if (std::getc(stdin) == '\r' && StdinCursor::peek() == '\n') {
        (void)std::getc(stdin);
    }
}
