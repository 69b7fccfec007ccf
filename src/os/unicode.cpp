// The conversions are written out here rather than left to the system, so that they hold alike on every system
// and their tests run anywhere.
#include "unicode.h"

namespace os {

namespace {

// In fill, this unit at the start of a line ends the input, and the rest of that read is dropped.
constexpr char16_t kCtrlZ = 0x1A;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the UTF-8 sequence at `at`, with its code point in `point`; 0 when the bytes there are none.
std::size_t sequenceAt(std::string_view text, std::size_t at, char32_t& point)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        point = first;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes 0x80 to 0xC1 and 0xF5 up are never valid; low and high bound the second byte, so
    // that 0xE0 and 0xF0 can't start an overlong form, 0xED can't encode a surrogate, and 0xF4
    // can't pass U+10FFFF.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off at the text's end is
    // rejected, not read past.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    // 0x7F >> length keeps the lead byte's payload: 5 bits for 2 bytes, 4 for 3, 3 for 4; example:
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    point = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return length;
}

void appendUtf16(std::u16string& utf16, char32_t point)
{
    // Above U+FFFF the point goes in a pair: U+1F600 less 0x10000 is 0xF600, whose top 10 bits
    // 0x3D give D83D and low 10 bits 0x200 give DE00.
    if (point < 0x10000) {
        utf16 += static_cast<char16_t>(point);
    } else {
        point -= 0x10000;
        utf16 += static_cast<char16_t>(0xD800 + (point >> 10));
        utf16 += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
}

void appendUtf8(std::string& utf8, char32_t point)
{
    const auto put = [&](char32_t bits) { utf8 += static_cast<char>(bits); };
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | (point >> 6));
        put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        put(0xE0 | (point >> 12));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | (point >> 18));
        put(0x80 | ((point >> 12) & 0x3F));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    }
}

// Calls `each` with every character of the UTF-16 text, or with a surrogate that has no partner; returns false
// when there was such a one.
template <typename Each> bool forEachCharacter(std::u16string_view text, Each each)
{
    bool paired = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A high surrogate pairs only with a low one right after it; example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Any other surrogate goes to each alone with
        // false, and the walk goes on.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            each(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00U), true);
            ++i;
        } else {
            const bool lone = isHighSurrogate(unit) || isLowSurrogate(unit);
            paired = paired && !lone;
            each(unit, !lone);
        }
    }
    return paired;
}

} // namespace

bool isUtf8(std::string_view text)
{
    char32_t point = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at, point);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool utf16FromUtf8(std::string_view text, std::u16string& utf16)
{
    utf16.clear();
    // No UTF-8 text takes more UTF-16 units than it has bytes, so this reserve is enough.
    utf16.reserve(text.size());
    char32_t point = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at, point);
        if (length == 0) {
            return false;
        }
        appendUtf16(utf16, point);
        at += length;
    }
    return true;
}

bool utf8FromUtf16(std::u16string_view text, std::string& utf8)
{
    utf8.clear();
    utf8.reserve(text.size());
    // utf8 gets every unit, a lone surrogate too, and the result is false when there was one.
    return forEachCharacter(text, [&](char32_t point, bool) { appendUtf8(utf8, point); });
}

std::u16string utf16ForConsole(std::string_view bytes)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string utf16;
    utf16.reserve(bytes.size());
    char32_t point = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, at, point);
        if (length != 0) {
            appendUtf16(utf16, point);
            at += length;
            continue;
        }
        // A byte that starts no sequence is shown as \x and two lowercase digits, 0xFF as \xff,
        // and the walk resumes at the next byte.
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        utf16 += u"\\x";
        utf16 += kHex[byte >> 4];
        utf16 += kHex[byte & 15];
    }
    return utf16;
}

std::string shownUtf16(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    forEachCharacter(text, [&](char32_t point, bool character) {
        if (character) {
            appendUtf8(shown, point);
            return;
        }
        shown += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) {
            shown += kHex[(point >> shift) & 15];
        }
    });
    return shown;
}

int ConsoleInput::peek()
{
    if (next_ == bytes_.size() && !fill()) {
        return -1;
    }
    return static_cast<unsigned char>(bytes_[next_]);
}

int ConsoleInput::get()
{
    const int byte = peek();
    if (byte != -1) {
        ++next_;
    }
    return byte;
}

bool ConsoleInput::fill()
{
    bytes_.clear();
    next_ = 0;
    char16_t units[1024];
    // Loops while a read gave no bytes, as when it held only a high surrogate, now kept pending.
    while (bytes_.empty() && !ended_) {
        std::u16string text;
        if (pendingHigh_ != 0) {
            text += pendingHigh_;
            pendingHigh_ = 0;
        }
        const long long got = read_(units, sizeof units / sizeof units[0]);
        if (got <= 0) {
            ended_ = true; // a surrogate still pending has no partner now
        } else {
            text.append(units, static_cast<std::size_t>(got));
            // A high surrogate that ends a read is held back for the next, so a pair split between
            // reads is joined before conversion.
            if (isHighSurrogate(text.back())) {
                pendingHigh_ = text.back();
                text.pop_back();
            }
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == kCtrlZ && atLineStart_) {
                ended_ = true;
                text.resize(i);
                break;
            }
            // The line-start state carries across reads, so Ctrl-Z counts only right after a
            // newline, even one from an earlier read.
            atLineStart_ = text[i] == u'\n';
        }
        std::string utf8;
        (void)utf8FromUtf16(text, utf8);
        bytes_ += utf8;
    }
    return !bytes_.empty();
}

bool writeToConsole(const WriteUnits& write, std::string_view bytes)
{
    const std::u16string text = utf16ForConsole(bytes);
    for (std::size_t done = 0; done < text.size();) {
        // The writer may take fewer units than offered; the loop offers the rest, and a count of
        // zero or less ends it with false.
        const long long written = write(text.data() + done, text.size() - done);
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::vector<std::u16string> commandLineWords(std::u16string_view line)
{
    const auto isBlank = [&](std::size_t at) { return at < line.size() && (line[at] == u' ' || line[at] == u'\t'); };
    std::vector<std::u16string> words;
    // The program's name: up to the next quote when it starts with one, else up to a blank; no escapes.
    std::size_t at = 0;
    std::u16string word;
    // Example: "C:\a b"x c gives the name C:\a bx, since after the closing quote the name runs on
    // to a blank.
    if (!line.empty() && line.front() == u'"') {
        const std::size_t close = line.find(u'"', 1);
        word = line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
        at = close == std::u16string_view::npos ? line.size() : close + 1;
    }
    for (; at < line.size() && !isBlank(at); ++at) {
        word += line[at];
    }
    // The name is always the first word, empty for an empty line.
    words.push_back(std::move(word));
    for (;;) {
        while (isBlank(at)) {
            ++at;
        }
        if (at >= line.size()) {
            return words;
        }
        word.clear();
        bool quoted = false;
        while (at < line.size() && (quoted || !isBlank(at))) {
            if (line[at] == u'\\') {
                std::size_t count = 0;
                while (at + count < line.size() && line[at + count] == u'\\') {
                    ++count;
                }
                const std::size_t next = at + count;
                // Backslashes before anything but a quote stay as typed; before a quote, 2n of
                // them give n and the quote acts, 2n+1 give n and a literal quote; example: three
                // backslashes and a quote give one backslash and a quote.
                if (next >= line.size() || line[next] != u'"') {
                    word.append(count, u'\\');
                } else if (quoted && count % 2 == 1 && (next + 1 == line.size() || isBlank(next + 1))) {
                    word.append((count + 1) / 2, u'\\'); // a quote typed after a folder's backslash
                    quoted = false;
                    ++at;
                } else {
                    word.append(count / 2, u'\\');
                    if (count % 2 == 1) {
                        word += u'"';
                        ++at;
                    }
                }
                at += count;
            } else if (line[at] == u'"') {
                // Inside quotes, a doubled quote gives one literal quote and stays quoted: "a""b"
                // gives a"b.
                if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
                    word += u'"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                word += line[at++];
            }
        }
        words.push_back(word);
    }
}

} // namespace os
