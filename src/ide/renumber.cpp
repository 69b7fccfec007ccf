// The renumbering pass and the processed file: header, one renumbered line per object, and "end".
// A line without a readable ID is skipped and reported; the lines after it are still renumbered.
#include "ide/renumber.h"

#include <cstring>
#include <string>

#include "ide/integer_text.h"
#include "run/change_map.h"
#include "run/console.h"
#include "run/tool_log.h"

LineOutcome renumberLine(std::string_view line, const DecimalCounter& nextId, ObjectChange& change)
{
    std::int32_t foundId = 0;
    std::string_view rest;
    const IntRead read = readLeadingInt(line, foundId, rest);
    if (read == IntRead::Ended) {
        return LineOutcome::Blank;
    }
    if (read != IntRead::Ok) {
        return LineOutcome::NoId;
    }
    change = {foundId, rest, nextId.value(), nextId.text()};
    return LineOutcome::Renumbered;
}

void writeRenumberedLine(FileStream& file, const ObjectChange& change)
{
    const std::size_t size = change.nextText.size() + change.restOfLine.size();
    if (char* room = file.reserve(size)) {
        std::memcpy(room, change.nextText.data(), change.nextText.size());
        std::memcpy(room + change.nextText.size(), change.restOfLine.data(), change.restOfLine.size());
        file.commit(size);
    } else {
        file.write(change.nextText);
        file.write(change.restOfLine);
    }
    file.endLine();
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
    ObjectChange change{};
    std::string_view line;
    DecimalCounter nextId(state.nextId);
    while (state.intermediateReader.readLineView(line)) {
        switch (renumberLine(line, nextId, change)) {
        case LineOutcome::Blank:
            break;
        case LineOutcome::NoId:
            errLine(std::string(kSkippedLineLabel) + escapedForConsole(line));
            log.skippedLineRecord(line);
            break;
        case LineOutcome::Renumbered:
            writeRenumberedLine(state.processedFile, change);
            log.writeChangeRecord(change);
            if (state.mapFile.isOpen()) {
                writeMapRow(state.mapFile, mapName, ++renumberedHere, change.foundId, change.nextId);
            }
            nextId.next();
            state.nextId = nextId.value();
            state.totalChanged = nextInCounter(state.totalChanged);
            break;
        }
    }
}

void writeProcessedEnd(RunState& state) { state.processedFile.writeLine("end"); }
