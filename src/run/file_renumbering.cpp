// One file's renumbering. The passes are the core's; each step here checks the streams it used, so that the first
// thing the system refused ends the file, said with the file it concerns.
#include "run/file_renumbering.h"

#include "ide/keep_sections.h"
#include "ide/object_filter.h"
#include "ide/renumber.h"
#include "os/os.h"
#include "run/answer_checks.h"
#include "run/console.h"
#include "run/exit_cleanup.h"
#include "run/file_replacement.h"
#include "run/pass_report.h"
#include "run/result_sink.h"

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
Outcome filterPass(const RunMode& mode, WorkingFiles& files, FileJob& job, Numbering& numbering)
{
    {
        const FlushHold hold(files.intermediateWriter);
        const auto file = static_cast<std::uint32_t>(numbering.objectFiles.size());
        if (mode.keepSections || numbering.notesObjects) {
            numbering.objectFiles.push_back(job.inputName);
        }
        if (mode.inPlace()) {
            job.input.setLineEnds(LineEnds::Kept);
            copyBytesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else if (mode.keepSections) {
            copyLinesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else if (numbering.notesObjects) {
            filterLinesNotingObjects(job.input, files.intermediateWriter, numbering.objects, numbering.nextId, file);
        } else {
            filterObjectLines(job.input, files.intermediateWriter);
        }
    }
    return checkedAll({&job.input, &files.intermediateWriter});
}

// The second pass over the lines of the first: each line gets its new ID, its change goes to the log and the map.
class RenumberingPass final : public SecondPass {
public:
    RenumberingPass(const RunMode& mode, WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map)
        : mode_(mode), files_(files), job_(job), numbering_(numbering), map_(map)
    {
    }

    Outcome over(LineReader& lines, const OpenedFile& stream) override { return pass(lines, stream); }
    Outcome over(FirstPassLines<LineReader>& lines, const OpenedFile& stream) override { return pass(lines, stream); }

private:
    // `source` hands the lines out of `stream`.
    template <class Source> Outcome pass(Source& source, const OpenedFile& stream)
    {
        ToolLog(files_.log).writeChangeLogHeading(job_.inputName);
        {
            const FlushHold holdProcessed(job_.processed);
            const FlushHold holdLog(files_.log);
            const FlushHold holdMap(map_);
            // The first pass noted the objects already.
            PassReport report(files_.log, map_, job_.inputName, numbering_.objectFiles,
                              numbering_.totals == nullptr ? nullptr : &numbering_.totals->warnings);
            bool changed = false;
            // A batch leaves a line whose ID stays as it was written; the dialogue writes every ID anew.
            const SameIds same = mode_.inBatch() ? SameIds::KeptAsWritten : SameIds::Rewritten;
            const std::uint32_t renumbered =
                mode_.inPlace()
                    ? renumberInPlace(source, job_.processed, report, numbering_.nextId, numbering_.objects, changed)
                : mode_.keepSections ? renumberKeepingSections(source, job_.processed, report, numbering_.nextId,
                                                               numbering_.objects, same)
                                     : renumberObjects(source, job_.processed, report, numbering_.nextId, same);
            numbering_.anyChanged = numbering_.anyChanged || changed;
            numbering_.referencesChanged += report.referencesChanged();
            numbering_.totalChanged =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(numbering_.totalChanged) + renumbered);
        }
        return checkedAll({&stream, &map_});
    }

    const RunMode& mode_;
    WorkingFiles& files_;
    FileJob& job_;
    Numbering& numbering_;
    LineWriter& map_;
};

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

Outcome renumberFile(const RunMode& mode, WorkingFiles& files, FileJob& job, Numbering& numbering, LineWriter& map,
                     bool firstFile)
{
    const ResultSink& sink = files.sink;
    if (!firstFile) {
        if (Outcome o = sink.reopenIntermediate(files); !o.isDone()) {
            return o;
        }
    }
    if (Outcome o = filterPass(mode, files, job, numbering); !o.isDone()) {
        return o;
    }
    if (Outcome o = sink.beginProcessed(files, job, mode); !o.isDone()) {
        return o;
    }
    job.input.close();
    RenumberingPass pass(mode, files, job, numbering, map);
    if (Outcome o = sink.readBack(files, job, mode, pass); !o.isDone()) {
        return o;
    }
    return sink.finishProcessed(files, job, mode);
}
