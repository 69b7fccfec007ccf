// Lines are compared as bytes: bytes above 127 are never letters.
// The byte-order mark is looked for on the first line only; anywhere else it is part of the line.
#include "ide/object_filter.h"

#include "ide/sections.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isAsciiLetter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

} // namespace

bool isObjectLine(std::string_view line)
{
    if (line.empty()) {
        return true;
    }
    const auto first = static_cast<unsigned char>(line.front());
    if (first == '2' && keywordOf(line) == Keyword::TwoDfx) {
        return false; // the one keyword that starts with a digit
    }
    return first != '#' && first != ' ' && !isAsciiLetter(first);
}

void filterObjectLines(LineSource& input, LineSink& intermediate)
{
    std::string_view line;
    bool firstLine = true;
    while (input.nextLine(line)) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kByteOrderMark)) {
                line.remove_prefix(kByteOrderMark.size());
            }
        }
        if (isObjectLine(line)) {
            intermediate.putLine(line);
        }
    }
}
