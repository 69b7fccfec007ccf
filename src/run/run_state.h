// The one record of a run: the file streams, the answers and the counters.
// Every step of the tool works on this record; it lives until the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/references.h"
#include "run/file_stream.h"

inline constexpr const char* kLogName = "IDE_Kvoren.log";
inline constexpr const char* kIntermediateName = "IDE_Process.txt";

struct RunState {
    RunState()
    {
        logFile.setAppends(true);
        intermediateReader.setLineEnds(LineEnds::ThisPlatform);
        // The tool's own files are never reached through a link, so no one can point them at a user's file.
        logFile.setOpenRule(OpenRule::WorkingFile);
        intermediateWriter.setOpenRule(OpenRule::WorkingFile);
        intermediateReader.setOpenRule(OpenRule::WorkingFile);
    }

    FileStream inputFile;
    FileStream logFile;
    FileStream intermediateWriter;
    FileStream processedFile;
    FileStream intermediateReader;
    // The CSV of old and new IDs a batch run may write; closed in a dialogue.
    FileStream mapFile;

    std::string inputName;
    std::string processedName;
    // The file the run works on now (an input, then a placement file), named by a failure that can't say it itself.
    std::string fileInHand;

    // A batch, not the dialogue: its warnings go to standard error too, as the dialogue's texts stay as they are.
    bool inBatch = false;
    // --keep-sections: the processed file keeps the input's sections.
    bool keepSections = false;
    // The objects renumbered so far, for 2dfx lines and placement files; filled only when something refers to them.
    RenumberedObjects objects;
    // Placement files follow the batch: its renumbered objects are noted in `objects`.
    bool notesObjects = false;
    // The inputs whose objects are noted, by the file index of the objects' places.
    std::vector<std::string> objectFiles;

    std::int32_t nextId = 0;
    std::int32_t totalChanged = 0;

    // The mark that removes a processed file this cycle created, should the run end before it is finished.
    int createdProcessedMark = -1;
    // The start ID was read, and the rest of its line is not yet.
    bool lineEndPending = false;
    // A failed write of the log is said once.
    bool logFailureSaid = false;
    // Files being written in place (their folder takes no new files): a run that ends now leaves them incomplete.
    std::vector<std::string> unfinishedInPlace;
};
