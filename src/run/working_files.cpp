// The tool's own files are plain files of the working folder, never reached through a link: a link could point
// them at a user's file.
#include "run/working_files.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "os/os.h"
#include "run/console.h"
#include "run/exit_cleanup.h"

namespace {

// Both lock checks end with this failure: the folder's own lock in startUp, and the log's lock in
// openOrCreate.
Outcome folderIsBusy() { return Outcome::failure(Phase::StartUp, "Another run of the tool is using this folder"); }

Outcome refuseLinkedWorkingFiles()
{
    // A name counts when it is a symbolic link itself or its file has more than one name; either
    // could lead the tool's writes into another file.
    const auto linked = [](const char* name) { return os::isSymbolicLink(name) || os::hasSecondName(name); };
    const std::initializer_list<const char*> names = {kLogName, kIntermediateName};
    // The log is checked before the intermediate file, and only the first one found is named in
    // the failure.
    const auto* found = std::find_if(names.begin(), names.end(), linked);
    if (found == names.end()) {
        return Outcome::done();
    }
    return Outcome::failure(Phase::StartUp, std::string(*found) +
                                                " is a symbolic link or has a second name, which the tool does not "
                                                "write through. Remove it, or run the tool in another folder");
}

} // namespace

// The record keeps a reference to `files`, so the WorkingFiles must outlive every record made from
// it.
LogRecord::LogRecord(WorkingFiles& files) : files_(files), log_(files.log) {}

LogRecord::~LogRecord() { files_.sayLogFailureOnce(); }

WorkingFiles::WorkingFiles(const ResultSink& resultSink) : sink(resultSink)
{
    log.setAppends(true);
    intermediateReader.setLineEnds(LineEnds::ThisPlatform);
    // The tool's own files are never reached through a link, so no one can point them at a user's file.
    log.setOpenRule(OpenRule::WorkingFile);
    intermediateWriter.setOpenRule(OpenRule::WorkingFile);
    intermediateReader.setOpenRule(OpenRule::WorkingFile);
}

void WorkingFiles::sayLogFailureOnce()
{
    // The flag is tested first, so the message appears at most once in a run, even after
    // openOrCreate has set the flag itself.
    if (!logFailureSaid && log.failure().happened()) {
        logFailureSaid = true;
        errLineEnd();
        errLine("Could not " + log.failure().text() + "; the run goes on, but the log misses what follows.");
    }
}

void prepareProcess()
{
    os::openClosedStandardChannels();
    removeUnfinishedFilesOnFatalSignals();
    // Registered before the run's files exist, so that it runs after they are closed.
    (void)std::atexit(removeUnfinishedFiles);
}

Outcome startUp(WorkingFiles& files, bool withIntermediate)
{
    if (os::lockWorkingFolder() == os::Lock::Busy) {
        return folderIsBusy();
    }
    // The order is the lock, then the link check, then the sink's opening of the files, so that no
    // file is opened before both checks pass.
    if (Outcome o = refuseLinkedWorkingFiles(); !o.isDone()) {
        return o;
    }
    return files.sink.openOwnFiles(files, withIntermediate);
}

Outcome openOrCreate(WorkingFiles& files, OpenedFile& stream, const std::string& name)
{
    ToolLog log(files.log);
    const bool opened = stream.openForUpdate(name);
    if (!opened) {
        log.missingRecord(name);
        if (!stream.openWithCreate(name)) {
            log.notCreatedRecord(name);
            // When the log itself can't be created, the returned failure already tells why, so the
            // log's own message is marked as said; for other streams the flag stays as it was.
            files.logFailureSaid = files.logFailureSaid || &stream == &files.log;
            return Outcome::failure(Phase::StartUp,
                                    "Could not open or create " + name + ": " + stream.failure().reason);
        }
    }
    // On Windows lockWorkingFolder always returns Held, so this lock on the log, taken once the
    // log exists, is what keeps a second run out.
    if (&stream == &files.log && os::lockThroughLog(kLogName) == os::Lock::Busy) {
        return folderIsBusy();
    }
    if (opened) {
        log.openedRecord(name);
    } else {
        log.createdRecord(name);
    }
    // Any record above that failed to reach the log is reported here, after the lock is settled.
    files.sayLogFailureOnce();
    return Outcome::done();
}

Outcome openIntermediateWriter(WorkingFiles& files)
{
    if (Outcome o = openOrCreate(files, files.intermediateWriter, kIntermediateName); !o.isDone()) {
        return o;
    }
    // Left-over lines of an earlier run must not reach this file's renumbering.
    files.intermediateWriter.discardContent();
    return checked(files.intermediateWriter);
}

Outcome checked(const OpenedFile& stream, Phase phase)
{
    if (stream.failure().happened()) {
        return Outcome::loggedFailure(phase, "Could not " + stream.failure().text());
    }
    return Outcome::done();
}

void writeFileEnding(WorkingFiles& files, std::int32_t totalChanged)
{
    ToolLog log(files.log);
    log.totalsBlock(totalChanged);
    log.closedIntermediateRecord();
    files.sink.deleteIntermediate(files, log);
}

void closeLog(WorkingFiles& files)
{
    // The temporary LogRecord reports a failure of the closing lines before the log is closed; the
    // call after close catches a failure of the close itself.
    files.record()->closingLines();
    files.log.close();
    files.sayLogFailureOnce();
}
