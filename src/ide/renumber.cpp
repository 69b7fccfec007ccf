// The renumbering pass and the processed file: header, one renumbered line per object, and "end".
// A line without a readable ID is skipped and reported; the lines after it are still renumbered.
#include "ide/renumber.h"

#include <string>

#include "ide/integer_text.h"
#include "run/change_map.h"
#include "run/console.h"
#include "run/tool_log.h"

namespace {

// True when a line whose leading ID was read starts with that ID in plain decimal: no white space, no "+",
// no leading zero. Then everything before the rest of the line is exactly the ID's decimal text.
bool startsWithPlainId(std::string_view line)
{
    const std::size_t first = line.starts_with('-') ? 1 : 0;
    if (line.size() <= first) {
        return false;
    }
    const char lead = line[first];
    const bool isZero = lead == '0' && first == 0 && (line.size() == 1 || !isDigit(line[1]));
    return (lead >= '1' && lead <= '9') || isZero;
}

} // namespace

LineOutcome renumberLine(RunState& state)
{
    std::string_view rest;
    const IntRead read = readLeadingInt(state.currentLine, state.foundId, rest);
    if (read == IntRead::Ended) {
        return LineOutcome::Blank;
    }
    if (read != IntRead::Ok) {
        return LineOutcome::NoId;
    }
    state.restOfLine.assign(rest);
    if (startsWithPlainId(state.currentLine)) {
        // The ID is already written as the tool writes it: the line is its own text before renumbering.
        state.lineBefore = state.currentLine;
    } else {
        state.lineBefore.clear();
        appendDecimal(state.lineBefore, state.foundId);
        state.lineBefore += state.restOfLine;
    }
    state.lineAfter.clear();
    appendDecimal(state.lineAfter, state.nextId);
    state.lineAfter += state.restOfLine;
    return LineOutcome::Renumbered;
}

void writeProcessedHeader(RunState& state)
{
    FileStream& file = state.processedFile;
    file.writeLine("#This item defination file created by Dorel-Vastik's IDE Vandrel Script.");
    file.write("#Original File location --> ");
    file.writeLine(state.inputName);
    file.writeLine("objs");
}

void renumberObjects(RunState& state)
{
    FlushHold holdProcessed(state.processedFile);
    FlushHold holdLog(state.logFile);
    FlushHold holdMap(state.mapFile);
    ToolLog log(state.logFile);
    const std::string mapName = state.mapFile.isOpen() ? csvField(state.inputName) : std::string();
    std::uint64_t renumberedHere = 0;
    while (state.intermediateReader.readLine(state.currentLine)) {
        switch (renumberLine(state)) {
        case LineOutcome::Blank:
            break;
        case LineOutcome::NoId:
            errLine(std::string(kSkippedLineLabel) + escapedForConsole(state.currentLine));
            log.skippedLineRecord(state.currentLine);
            break;
        case LineOutcome::Renumbered:
            state.processedFile.writeLine(state.lineAfter);
            log.writeChangeRecord({state.foundId, state.restOfLine, state.lineBefore, state.nextId, state.lineAfter});
            if (state.mapFile.isOpen()) {
                writeMapRow(state.mapFile, mapName, ++renumberedHere, state.foundId, state.nextId);
            }
            state.nextId = nextInCounter(state.nextId);
            state.totalChanged = nextInCounter(state.totalChanged);
            break;
        }
    }
}

void writeProcessedEnd(RunState& state) { state.processedFile.writeLine("end"); }
