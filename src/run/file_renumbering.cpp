// One file's renumbering. The passes are the core's; each step here checks the streams it used, so that the first
// thing the system refused ends the file, said with the file it concerns.
#include "run/file_renumbering.h"

#include "ide/keep_sections.h"
#include "ide/object_filter.h"
#include "ide/processed_file.h"
#include "ide/renumber.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_replacement.h"
#include "run/pass_report.h"

namespace {

Outcome checkedAll(std::initializer_list<const OpenedFile*> streams)
{
    for (const OpenedFile* stream : streams) {
        if (Outcome o = checked(*stream); !o.isDone()) {
            return o;
        }
    }
    return Outcome::done();
}

// The first pass: the lines to renumber go to the intermediate file, the objects are noted where something refers
// to them.
Outcome filterPass(WorkingFiles& files, FileJob& job, Numbering& numbering)
{
    {
        const FlushHold hold(files.intermediateWriter);
        const auto file = static_cast<std::uint32_t>(numbering.objectFiles.size());
        if (numbering.keepSections || numbering.notesObjects) {
            numbering.objectFiles.push_back(job.inputName);
        }
        if (numbering.inPlace) {
            job.input.setLineEnds(LineEnds::Kept);
            copyBytesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else if (numbering.keepSections) {
            copyLinesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else if (numbering.notesObjects) {
            filterLinesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else {
            filterObjectLines(job.input, files.intermediateWriter);
        }
    }
    return checkedAll({&job.input, &files.intermediateWriter});
}

// The processed file's new content begins beside it with its header; the intermediate file is read back.
Outcome startProcessedFile(WorkingFiles& files, FileJob& job, const Numbering& numbering)
{
    if (Outcome o = beginReplacement(files, job.processed, job.processedName,
                                     namesTheSameFile(job.processedName, job.inputName));
        !o.isDone()) {
        return o;
    }
    if (numbering.inPlace) {
        // Nothing is added: the file keeps every byte but its IDs.
    } else if (numbering.keepSections) {
        writeProcessedComments(job.processed, job.inputName);
    } else {
        writeProcessedHeader(job.processed, job.inputName);
    }
    job.input.close();
    files.intermediateWriter.close();
    if (Outcome o = checked(files.intermediateWriter); !o.isDone()) {
        return o;
    }
    files.intermediateReader.setLineEnds(numbering.inPlace ? LineEnds::Kept : LineEnds::ThisPlatform);
    return openOrCreate(files, files.intermediateReader, kIntermediateName);
}

// The second pass over the lines of the first: each line gets its new ID, its change goes to the log and the map.
// `source` hands the lines out of `stream`.
template <class Source>
Outcome renumberingPass(WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map, Source& source,
                        const OpenedFile& stream)
{
    ToolLog(files.log).writeChangeLogHeading(job.inputName);
    {
        const FlushHold holdProcessed(job.processed);
        const FlushHold holdLog(files.log);
        const FlushHold holdMap(map);
        // The first pass noted the objects already.
        PassReport report(files.log, map, job.inputName, numbering.objectFiles,
                          numbering.totals == nullptr ? nullptr : &numbering.totals->warnings);
        bool changed = false;
        // A batch leaves a line whose ID stays as it was written; the dialogue writes every ID anew.
        const SameIds same = numbering.inBatch ? SameIds::KeptAsWritten : SameIds::Rewritten;
        const std::uint32_t renumbered =
            numbering.inPlace
                ? renumberInPlace(source, job.processed, report, numbering.nextId, numbering.objects, changed)
            : numbering.keepSections
                ? renumberKeepingSections(source, job.processed, report, numbering.nextId, numbering.objects, same)
                : renumberObjects(source, job.processed, report, numbering.nextId, same);
        numbering.anyChanged = numbering.anyChanged || changed;
        numbering.referencesChanged += report.referencesChanged();
        numbering.totalChanged =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(numbering.totalChanged) + renumbered);
    }
    return checkedAll({&stream, &map});
}

// A dry run's file: the first pass as in a run, its lines going nowhere, then the second pass over the same lines
// read from the input again; the processed file is never opened, and the report is the one of a run.
Outcome previewFile(WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map)
{
    if (Outcome o = filterPass(files, job, numbering); !o.isDone()) {
        return o;
    }
    job.input.close();
    if (!job.input.openForReading(job.inputName)) {
        return Outcome::failure(Phase::File, "Could not open " + job.inputName + ": " + job.input.failure().reason);
    }
    Outcome outcome;
    if (numbering.inPlace) {
        // The first pass copied every byte: the input is what it wrote.
        job.input.setLineEnds(LineEnds::Kept);
        outcome = renumberingPass(files, job, numbering, map, job.input, job.input);
    } else {
        FirstPassLines<LineReader> lines(job.input, numbering.keepSections);
        outcome = renumberingPass(files, job, numbering, map, lines, job.input);
    }
    job.input.close();
    return outcome;
}

// The processed file closed: its new content takes its place.
Outcome finishProcessedFile(WorkingFiles& files, FileJob& job, const Numbering& numbering)
{
    if (numbering.inPlace) {
        files.sayLogFailureOnce();
        return Outcome::done();
    }
    if (!numbering.keepSections) {
        writeProcessedEnd(job.processed);
    }
    job.processed.close();
    if (Outcome o = checked(job.processed); !o.isDone()) {
        return o;
    }
    finishedInPlace(files, job.processedName);
    sayGroupWarning(job.processed);
    keepWhenRunEnds(job.createdProcessedMark);
    job.createdProcessedMark = -1;
    files.sayLogFailureOnce();
    return Outcome::done();
}

} // namespace

bool openInputCanBeRenumbered(FileJob& job, os::Failure& failure)
{
    if (job.input.nextBytesAre("\xFF\xFE") || job.input.nextBytesAre("\xFE\xFF")) {
        job.input.close();
        failure = os::Failure::refusal(job.inputName + " is a UTF-16 text file; save it as plain text (ANSI or UTF-8)");
        return false;
    }
    return true;
}

bool canTakeProcessed(const std::string& processed, const std::string& input, os::Failure& failure)
{
    if (!acceptsName(processed, failure) || !hasNoPlantedLink(processed, failure)) {
        return false;
    }
    if (namesTheSameFile(processed, input) && !folderTakesNewFiles(processed)) {
        failure = os::Failure::refusal(processed + " is the input file, and its folder takes no new files: it can't "
                                                   "be renumbered into itself here");
        return false;
    }
    return true;
}

Outcome openProcessedFile(WorkingFiles& files, FileJob& job)
{
    job.processed.refuseLinksOfOthers();
    if (Outcome o = openOrCreate(files, job.processed, job.processedName); !o.isDone()) {
        return o;
    }
    // A file made through the user's own link is removed where it is, never the link.
    job.createdProcessedMark = job.processed.created() ? removeIfRunEnds(job.processed.placePath()) : -1;
    return Outcome::done();
}

Outcome beginReplacement(WorkingFiles& files, LineWriter& stream, const std::string& name, bool isInput)
{
    const FileReplacement::Begun begun = stream.replaceOnClose();
    if (Outcome o = checked(stream); !o.isDone() || begun != FileReplacement::Begun::FolderRefuses) {
        return o;
    }
    if (isInput) {
        return Outcome::loggedFailure(
            Phase::File, "Could not write " + name + ": its folder takes no new files, so it can't be replaced whole");
    }
    if (stream.created()) {
        return Outcome::done();
    }
    // Written in place, the content changes under every name of the file: another one may be the only copy of the
    // old content in a backup folder, or any file of the user's.
    if (os::nameCount(name) > 1) {
        return Outcome::loggedFailure(Phase::File, "Could not write " + name +
                                                       ": its folder takes no new files, and writing it in place "
                                                       "would change its second name (a hard link) too");
    }
    files.unfinishedInPlace.push_back(name);
    return Outcome::done();
}

void finishedInPlace(WorkingFiles& files, const std::string& name) { std::erase(files.unfinishedInPlace, name); }

void sayGroupWarning(const LineWriter& stream)
{
    if (!stream.groupWarning().empty()) {
        errLineEnd();
        errLine(escapedForConsole(stream.groupWarning()));
    }
}

Outcome renumberFile(WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map, bool firstFile)
{
    if (files.dryRun) {
        return previewFile(files, job, numbering, map);
    }
    if (!firstFile) {
        if (Outcome o = openIntermediateWriter(files); !o.isDone()) {
            return o;
        }
    }
    if (Outcome o = filterPass(files, job, numbering); !o.isDone()) {
        return o;
    }
    if (Outcome o = startProcessedFile(files, job, numbering); !o.isDone()) {
        return o;
    }
    if (Outcome o = renumberingPass(files, job, numbering, map, files.intermediateReader, files.intermediateReader);
        !o.isDone()) {
        return o;
    }
    return finishProcessedFile(files, job, numbering);
}
