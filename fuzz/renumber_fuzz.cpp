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
#include "ide/renumber.h"
#include "run/run_state.h"
#include "run/tool_log.h"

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

bool keptByFilter(std::string_view line)
{
    if (line.empty()) {
        return true;
    }
    const unsigned char first = static_cast<unsigned char>(line.front());
    const bool letter = (first | 0x20U) >= 'a' && (first | 0x20U) <= 'z';
    return first != '#' && first != ' ' && !letter;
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

std::string changeRecord(std::int32_t found, std::string_view rest, std::int32_t newId)
{
    const std::string before = text(found) + std::string(rest);
    const std::string after = text(newId) + std::string(rest);
    return "\n__________________IDE__________________\nFound Obj ID            --> " + text(found) +
           "\nFound Extention         --> " + std::string(rest) + "\nFull Line (UnModified)  --> " + before +
           "\nNew Obj ID for Obj      --> " + text(newId) + "\nFull Line (Modified)    --> " + after +
           "\n_______________________________________\n\n";
}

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

    RunState state;
    state.inputName = "fuzz.ide";
    state.nextId = startId;
    state.inputFile.openInMemory(std::string(input));
    state.intermediateWriter.openInMemory();
    state.processedFile.openInMemory();
    state.logFile.openInMemory();

    filterObjectLines(state);
    writeProcessedHeader(state);
    state.intermediateReader.openInMemory(state.intermediateWriter.memory());
    renumberObjects(state);
    writeProcessedEnd(state);
    state.processedFile.flush();
    state.logFile.flush();

    // Every input line is filtered out, passed over as blank, reported as skipped or renumbered.
    std::string processed = "#This item defination file created by Dorel-Vastik's IDE Vandrel Script.\n"
                            "#Original File location --> fuzz.ide\nobjs\n";
    std::string intermediate;
    std::string log;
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
            log.append(kSkippedLineLabel).append(line).append("\n\n");
            break;
        case Kind::Renumbered: {
            const std::int32_t newId = idAfter(startId, renumbered);
            ++renumbered;
            processed.append(text(newId)).append(expected.rest).push_back('\n');
            log += changeRecord(expected.found, expected.rest, newId);
            break;
        }
        }
    }
    processed += "end\n";

    check(filtered + blank + skipped + renumbered == lines.size(), "every input line is accounted for");
    check(state.intermediateWriter.memory() == intermediate, "the intermediate file holds the kept lines");
    check(state.processedFile.memory() == processed, "the processed file holds header, renumbered lines, end");
    check(state.logFile.memory() == log, "the log holds one record per renumbered or skipped line");
    check(state.totalChanged == idAfter(0, renumbered), "the total counts the renumbered lines");
    check(state.nextId == idAfter(startId, renumbered), "the next ID follows the last one handed out");
    return 0;
}
