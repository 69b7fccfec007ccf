// The one record of a run: the five file streams, the answers, the line buffers and the counters.
// Every step of the tool works on this record; it lives until the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/file_stream.h"

inline constexpr const char* kLogName = "IDE_Kvoren.log";
inline constexpr const char* kIntermediateName = "IDE_Process.txt";

struct RunState {
    RunState()
    {
        logFile.setAppends(true);
        intermediateReader.setLineEnds(LineEnds::ThisPlatform);
    }

    FileStream inputFile;
    FileStream logFile;
    FileStream intermediateWriter;
    FileStream processedFile;
    FileStream intermediateReader;

    std::string inputName;
    std::string processedName;
    std::string currentLine;
    std::string restOfLine;
    std::string lineBefore;
    std::string lineAfter;

    std::int32_t nextId = 0;
    std::int32_t foundId = 0;
    std::int32_t totalChanged = 0;
};

// The values reported for one renumbered line; the texts view the run's line buffers.
struct ObjectChange {
    std::int32_t foundId;
    std::string_view restOfLine;
    std::string_view lineBefore;
    std::int32_t nextId;
    std::string_view lineAfter;
};
