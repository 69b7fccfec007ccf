// Fuzz target for the filtering and renumbering passes, run on in-memory streams with arbitrary input bytes.
// The first line of a fuzz input is the start ID; the rest is the input file. The outputs are checked exactly.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ide/object_filter.h"
#include "ide/processed_file.h"
#include "ide/renumber.h"
#include "run/line_reader.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    (void)std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok) {
        fail(what);
    }
}

// The input's lines as a reader of any platform's files sees them: split at "\n", without a "\r" before it,
// a last line without "\n" still counted, and a UTF-8 byte-order mark dropped from the very first line.
std::vector<std::string_view> inputLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (newline != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF")) {
        lines.front().remove_prefix(3);
    }
    return lines;
}

// "2dfx" in any letter case, then only spaces, tabs and CRs: the one keyword line that starts with a digit.
bool isTwoDfxKeywordLine(std::string_view line)
{
    if (line.size() < 4 || line[0] != '2' || (line[1] | 0x20) != 'd' || (line[2] | 0x20) != 'f' ||
        (line[3] | 0x20) != 'x') {
        return false;
    }
    return line.substr(4).find_first_not_of(" \t\r") == std::string_view::npos;
}

bool keptByFilter(std::string_view line)
{
    if (line.empty()) {
        return true;
    }
    const unsigned char first = static_cast<unsigned char>(line.front());
    const bool letter = (first | 0x20U) >= 'a' && (first | 0x20U) <= 'z';
    return first != '#' && first != ' ' && !letter && !isTwoDfxKeywordLine(line);
}

bool isSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

enum class Kind {
    Renumbered,
    Blank,
    Skipped
};

struct Expected {
    Kind kind;
    std::int32_t found = 0;
    std::string_view rest;
};

// What a kept line must become: white space, an optional sign and digits of the 32-bit range, then its rest.
Expected classify(std::string_view line)
{
    std::size_t pos = 0;
    while (pos < line.size() && isSpace(line[pos])) {
        ++pos;
    }
    if (pos == line.size()) {
        return {Kind::Blank, 0, {}};
    }
    const bool negative = line[pos] == '-';
    if (line[pos] == '+' || line[pos] == '-') {
        ++pos;
    }
    const std::size_t digitsStart = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        ++pos;
    }
    if (pos == digitsStart) {
        return {Kind::Skipped, 0, {}};
    }
    std::string_view digits = line.substr(digitsStart, pos - digitsStart);
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    if (digits.size() > 10) {
        return {Kind::Skipped, 0, {}};
    }
    std::int64_t magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return {Kind::Skipped, 0, {}};
    }
    return {Kind::Renumbered, static_cast<std::int32_t>(value), line.substr(pos)};
}

// The ID `steps` places after `start` in a 32-bit counter that wraps from 2147483647 to -2147483648.
std::int32_t idAfter(std::int32_t start, std::size_t steps)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(steps));
}

std::string text(std::int64_t value) { return std::to_string(value); }

// One line per report: what a renumbered line had and got, or the line that was skipped.
std::string changeReport(std::int32_t found, std::string_view rest, std::int32_t newId)
{
    return "renumbered " + text(found) + " -> " + text(newId) + " rest " + std::string(rest) + "\n";
}

std::string skipReport(std::string_view line) { return "skipped " + std::string(line) + "\n"; }

// What the pass reports, kept as lines to compare with the model's.
class Reports final : public RenumberReport {
public:
    void renumbered(const ObjectChange& change) override
    {
        check(change.nextText == text(change.nextId), "the new ID's text is its decimal text");
        kept += changeReport(change.foundId, change.restOfLine, change.nextId);
    }
    void skipped(std::string_view line) override { kept += skipReport(line); }
    std::string kept;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t firstLineEnd = bytes.find('\n');
    if (firstLineEnd == std::string_view::npos) {
        return 0;
    }
    std::int32_t startId = 0;
    std::from_chars(bytes.data(), bytes.data() + firstLineEnd, startId);
    const std::string_view input = bytes.substr(firstLineEnd + 1);

    // The tool's own streams, over memory: the input read as any system's file, the intermediate file read back
    // as this system writes it.
    LineReader inputFile;
    LineWriter intermediateWriter;
    LineReader intermediateReader;
    LineWriter processedFile;
    inputFile.openInMemory(std::string(input));
    intermediateWriter.openInMemory();
    processedFile.openInMemory();
    intermediateReader.setLineEnds(LineEnds::ThisPlatform);

    filterObjectLines(inputFile, intermediateWriter);
    intermediateWriter.flush();
    writeProcessedHeader(processedFile, "fuzz.ide");
    intermediateReader.openInMemory(intermediateWriter.memory());
    Reports reports;
    std::int32_t nextId = startId;
    const std::uint32_t count = renumberObjects(intermediateReader, processedFile, reports, nextId);
    writeProcessedEnd(processedFile);
    processedFile.flush();

    // Every input line is filtered out, passed over as blank, reported as skipped or renumbered.
    std::string processed = "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n"
                            "#Original File location --> fuzz.ide\nobjs\n";
    std::string intermediate;
    std::string reported;
    std::size_t filtered = 0;
    std::size_t blank = 0;
    std::size_t skipped = 0;
    std::size_t renumbered = 0;
    const std::vector<std::string_view> lines = inputLines(input);
    for (const std::string_view line : lines) {
        if (!keptByFilter(line)) {
            ++filtered;
            continue;
        }
        intermediate.append(line).push_back('\n');
        const Expected expected = classify(line);
        switch (expected.kind) {
        case Kind::Blank:
            ++blank;
            break;
        case Kind::Skipped:
            ++skipped;
            reported += skipReport(line);
            break;
        case Kind::Renumbered: {
            const std::int32_t newId = idAfter(startId, renumbered);
            ++renumbered;
            processed.append(text(newId)).append(expected.rest).push_back('\n');
            reported += changeReport(expected.found, expected.rest, newId);
            break;
        }
        }
    }
    processed += "end\n";

    check(filtered + blank + skipped + renumbered == lines.size(), "every input line is accounted for");
    check(intermediateWriter.memory() == intermediate, "the intermediate file holds the kept lines");
    check(processedFile.memory() == processed, "the processed file holds header, renumbered lines, end");
    check(reports.kept == reported, "one report per renumbered or skipped line, in order");
    check(count == renumbered, "the count is the renumbered lines'");
    check(nextId == idAfter(startId, renumbered), "the next ID follows the last one handed out");
    return 0;
}
