// The filtering pass: copies the lines of the input that may be object definitions to the intermediate file.
// Lines are compared as bytes: bytes above 127 are never letters.
#include "ide/object_filter.h"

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
    return first != '#' && first != ' ' && !isAsciiLetter(first);
}

void filterObjectLines(RunState& state)
{
    FlushHold hold(state.intermediateWriter);
    std::string_view line;
    bool firstLine = true;
    while (state.inputFile.readLineView(line)) {
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kByteOrderMark)) {
                line.remove_prefix(kByteOrderMark.size());
            }
        }
        if (isObjectLine(line)) {
            state.intermediateWriter.writeLine(line);
        }
    }
}
