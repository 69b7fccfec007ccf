// The tool's own files of a run, which both modes share: the working folder's lock, the log and the intermediate
// file, opened at start-up; the log says its own first failure on the console, once, when it happens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/line_reader.h"
#include "run/outcome.h"
#include "run/result_sink.h"
#include "run/tool_log.h"

inline constexpr const char* kLogName = "IDE_Kvoren.log";
inline constexpr const char* kIntermediateName = "IDE_Process.txt";

struct WorkingFiles;

// One record of the log: a ToolLog for the length of a statement, after which a first failure of the log is said.
class LogRecord {
public:
    explicit LogRecord(WorkingFiles& files);
    ~LogRecord();
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;
    ToolLog* operator->() { return &log_; }

private:
    WorkingFiles& files_;
    ToolLog log_;
};

struct WorkingFiles {
    explicit WorkingFiles(const ResultSink& resultSink);

    // Where the run's files go, chosen once by its mode: in a dry run the log and the intermediate file are never
    // opened (what goes to them goes nowhere), and nothing of the run's is created, changed or removed.
    const ResultSink& sink;
    LineWriter log;
    LineWriter intermediateWriter;
    LineReader intermediateReader;
    // A failed write of the log is said once.
    bool logFailureSaid = false;
    // The file the run works on now (an input, then a placement file), named by a failure that can't say it itself.
    std::string fileInHand;
    // Files being written in place (their folder takes no new files): a run that ends now leaves them incomplete.
    std::vector<std::string> unfinishedInPlace;

    LogRecord record() { return LogRecord(*this); }
    // Says the log's first failure, once: the run goes on without the rest of the log.
    void sayLogFailureOnce();
};

// Files that are written outside the run's own must be set up before anything else is opened: the standard channels
// and the removal of unfinished files at the process's end or a fatal signal.
void prepareProcess();

// The folder's lock, the log with its header, then the intermediate file (unless the run needs none), the files
// opened by the sink. A dry run takes only a lock that is no file (Linux: the folder itself), and checks the tool's
// own files as a run would before opening them.
Outcome startUp(WorkingFiles& files, bool withIntermediate = true);

// Opens `name` on `stream` for update, or creates it, and logs how; the run ends, saying why, when neither works.
// The log is the folder's lock where the folder itself can't be locked.
Outcome openOrCreate(WorkingFiles& files, OpenedFile& stream, const std::string& name);

// The intermediate file opened anew and emptied, for the next file's first pass.
Outcome openIntermediateWriter(WorkingFiles& files);

// The run ends when the system refused something on the stream; it says what, on the console and in the log.
Outcome checked(const OpenedFile& stream, Phase phase = Phase::File);

// The log's ending block of one file, without its closing lines, and the intermediate file's deletion by the sink.
void writeFileEnding(WorkingFiles& files, std::int32_t totalChanged);

// The log's closing lines, and the log closed.
void closeLog(WorkingFiles& files);
