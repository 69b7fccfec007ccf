// Names between UTF-8, the tool's text for them everywhere, and UTF-16, Windows' text for them; and the text of a
// console that speaks UTF-16, read and written through the console's own calls, which a test can stand in for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// True when the bytes are UTF-8: no stray or missing continuation byte, no overlong form, no surrogate, nothing
// beyond U+10FFFF.
bool isUtf8(std::string_view text);

// The UTF-16 of UTF-8 text; false, with `utf16` unspecified, when the text is not UTF-8.
bool utf16FromUtf8(std::string_view text, std::u16string& utf16);

// The UTF-8 of UTF-16 text. False when the text holds an unpaired surrogate; that one is then written in the
// three-byte form UTF-8 forbids, so that the result is never a valid name and no check can take it for one.
bool utf8FromUtf16(std::u16string_view text, std::string& utf8);

// The UTF-16 a console shows for bytes: UTF-8 as its characters, and each byte that is not part of one as the
// four characters \xNN.
std::u16string utf16ForConsole(std::string_view bytes);

// The UTF-16 text as "\uXXXX" where it holds an unpaired surrogate, the rest as UTF-8: for a message about it.
std::string shownUtf16(std::u16string_view text);

// The words of a Windows command line, the program's name first, split as Windows' C library splits them (quotes
// group, backslashes escape a quote only, "" inside quotes is a quote) but for one case: a quoted part whose closing
// quote follows an odd number of backslashes and ends the word is closed there, as after one backslash more.
// So "C:\mods\" typed at cmd's prompt, where a backslash is never an escape, is C:\mods\, where the library reads
// an escaped quote that takes the rest of the line into the word; no name can hold a quote, and a program that
// quotes a word for the library doubles a backslash before a closing quote anyway.
std::vector<std::u16string> commandLineWords(std::u16string_view line);

// Standard input read from a console that delivers UTF-16: as the UTF-8 bytes of what was typed. A surrogate
// pair split between two reads is joined; Ctrl-Z at the start of a line ends the input, as it does for the C
// library; an unpaired surrogate arrives in the form utf8FromUtf16 gives it.
class ConsoleInput {
public:
    // Reads at most `capacity` UTF-16 units into `units`: their number, 0 at the end of input, -1 on failure.
    using ReadUnits = std::function<long long(char16_t* units, std::size_t capacity)>;
    explicit ConsoleInput(ReadUnits read) : read_(std::move(read)) {}

    // The next byte, or -1 at the end of the input (or when the console fails); peek leaves it to be read.
    int get();
    int peek();

private:
    bool fill();

    ReadUnits read_;
    std::string bytes_; // read but not yet taken
    std::size_t next_ = 0;
    char16_t pendingHigh_ = 0; // the first half of a pair whose second half is still to be read
    bool atLineStart_ = true;
    bool ended_ = false;
};

// Writes UTF-16 units to a console: the number written, or -1 on failure.
using WriteUnits = std::function<long long(const char16_t* units, std::size_t count)>;
// Writes the bytes to a console as utf16ForConsole shows them, all of them; false when the console refused.
bool writeToConsole(const WriteUnits& write, std::string_view bytes);

} // namespace os
