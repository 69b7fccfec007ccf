// The filtering pass: copies the lines of the input that may be object definitions to the intermediate file.
// Comments, section keyword lines (2dfx too) and lines that start with a letter or a space are dropped.
#pragma once

#include <string_view>

#include "lines.h"
#include "sections.h"

// True for a line that may define an object: it is empty or starts with anything but "#", an ASCII letter or a
// space, and it is not the keyword line "2dfx". Lines are compared as bytes: bytes above 127 are never letters.
inline bool isObjectLine(std::string_view line)
{
    if (line.empty()) {
        return true;
    }
    const auto first = static_cast<unsigned char>(line.front());
    if (first == '2') {
        // The one keyword that starts with a digit; most lines that start with 2 are told by their second byte.
        return line.size() < 4 || (line[1] | 0x20) != 'd' || keywordOf(line) != Keyword::TwoDfx;
    }
    // Digits and the other punctuation are the common first bytes; letters are told by one test of the lower
    // case, which maps no other byte into a to z.
    const unsigned lower = first | 0x20U;
    return first != '#' && first != ' ' && !(lower >= 'a' && lower <= 'z');
}

// Reads `input` to its end and writes every object line to `intermediate`.
// A UTF-8 byte-order mark at the very start of the input is not part of the first line; anywhere else it is part
// of the line. Source is a LineSource or a class with its nextLine, Sink a LineSink or one with its putLine: a
// final class of the tool is then called directly, line by line. A source with copyLinesTo(sink, keep) is given
// the lines after the first to copy by itself.
template <class Source, class Sink> void filterObjectLines(Source& input, Sink& intermediate)
{
    std::string_view line;
    if (!input.nextLine(line)) {
        return;
    }
    line = withoutByteOrderMark(line);
    if (isObjectLine(line)) {
        intermediate.putLine(line);
    }
    const auto keep = [](std::string_view rest) { return isObjectLine(rest); };
    if constexpr (CopiesLinesTo<Source, Sink, decltype(keep)>) {
        // A source that copies the lines it holds to such a sink by itself, in runs.
        input.copyLinesTo(intermediate, keep);
    } else {
        while (input.nextLine(line)) {
            if (keep(line)) {
                intermediate.putLine(line);
            }
        }
    }
}

// The lines a first pass writes to the intermediate file, read from its input instead: what the renumbering pass
// reads where no intermediate file is written (a dry run). A UTF-8 byte-order mark at the very start is not part
// of the first line; then every line (`allLines`, the copy of copyLinesNotingObjects) or the lines filterObjectLines
// keeps. Source is a LineSource or a class with its nextLine.
template <class Source> class FirstPassLines final : public LineSource {
public:
    FirstPassLines(Source& input, bool allLines) : input_(input), allLines_(allLines) {}

    bool nextLine(std::string_view& line) override
    {
        while (input_.nextLine(line)) {
            if (first_) {
                first_ = false;
                line = withoutByteOrderMark(line);
            }
            if (allLines_ || isObjectLine(line)) {
                return true;
            }
        }
        return false;
    }

private:
    Source& input_;
    bool allLines_;
    bool first_ = true;
};
