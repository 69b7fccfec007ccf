// The console channels: standard output, standard error and the answers read from standard input.
// Standard error flushes standard output first and itself after every write; reads flush standard output first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ide/integer_text.h"

void out(std::string_view text);
void outLineEnd();
void outLine(std::string_view text);

void err(std::string_view text);
void errLineEnd();
void errLine(std::string_view text);

// Reads one answer line without its line end (a "\r" before the newline is dropped too).
// False when standard input had no character left; the answer is then empty.
bool readAnswer(std::string& answer);

// Reads an integer answer; white space and line ends before it are skipped, what follows stays unread.
IntRead readIntAnswer(std::int32_t& value);

// Drops what is left of the current answer line, its line end included.
void discardRestOfLine();

// Drops one character, the line end left behind an integer answer ("\r\n" counts as one).
void discardLineEnd();
