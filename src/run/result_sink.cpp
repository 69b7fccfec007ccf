// The two sinks: the writing one does what each step names; the dry run's takes the same calls and leaves every
// file as it is, so that a dry run goes through the same steps and says the same lines.
#include "run/result_sink.h"

#include "ide/processed_file.h"
#include "run/answer_checks.h"
#include "run/change_map.h"
#include "run/exit_cleanup.h"
#include "run/file_renumbering.h"
#include "run/placement_update.h"
#include "run/replacement_group.h"
#include "run/run_mode.h"
#include "run/working_files.h"

namespace {

class WritingSink final : public ResultSink {
public:
    Outcome openOwnFiles(WorkingFiles& files, bool withIntermediate) const override
    {
        if (Outcome o = openOrCreate(files, files.log, kLogName); !o.isDone()) {
            return o;
        }
        files.record()->writeLogHeader(timestampNow());
        return withIntermediate ? openIntermediateWriter(files) : Outcome::done();
    }

    Outcome reopenIntermediate(WorkingFiles& files) const override { return openIntermediateWriter(files); }

    void deleteIntermediate(WorkingFiles& files, ToolLog& log) const override
    {
        files.intermediateReader.close();
        log.deleteResultRecord(deleteFile(kIntermediateName));
    }

    Outcome openProcessed(WorkingFiles& files, FileJob& job) const override { return openProcessedFile(files, job); }

    Outcome beginProcessed(WorkingFiles& files, FileJob& job, const RunMode& mode) const override
    {
        if (Outcome o = beginReplacement(files, job.processed, job.processedName,
                                         namesTheSameFile(job.processedName, job.inputName));
            !o.isDone()) {
            return o;
        }
        if (mode.inPlace()) {
            // Nothing is added: the file keeps every byte but its IDs.
        } else if (mode.keepSections) {
            writeProcessedComments(job.processed, job.inputName);
        } else {
            writeProcessedHeader(job.processed, job.inputName);
        }
        return Outcome::done();
    }

    Outcome readBack(WorkingFiles& files, FileJob& /*job*/, const RunMode& mode, SecondPass& pass) const override
    {
        files.intermediateWriter.close();
        if (Outcome o = checked(files.intermediateWriter); !o.isDone()) {
            return o;
        }
        files.intermediateReader.setLineEnds(mode.inPlace() ? LineEnds::Kept : LineEnds::ThisPlatform);
        if (Outcome o = openOrCreate(files, files.intermediateReader, kIntermediateName); !o.isDone()) {
            return o;
        }
        return pass.over(files.intermediateReader, files.intermediateReader);
    }

    Outcome finishProcessed(WorkingFiles& files, FileJob& job, const RunMode& mode) const override
    {
        if (mode.inPlace()) {
            files.sayLogFailureOnce();
            return Outcome::done();
        }
        if (!mode.keepSections) {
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

    Outcome openMap(WorkingFiles& files, LineWriter& map, const std::string& name, int& createdMark) const override
    {
        map.refuseLinksOfOthers();
        if (!map.openWithCreate(name)) {
            return Outcome::failure(Phase::StartUp, "Could not open or create " + name + ": " + map.failure().reason);
        }
        createdMark = map.created() ? removeIfRunEnds(map.placePath()) : -1;
        if (Outcome o = beginReplacement(files, map, name, false); !o.isDone()) {
            return o;
        }
        writeMapHeader(map);
        return Outcome::done();
    }

    Outcome openPlacement(LineReader& reader, LineWriter& stream, const std::string& name, Phase phase) const override
    {
        // The file is read on a stream of its own, opened where the replacing stream's name led: the replacing
        // stream's reads would see the new content.
        stream.refuseLinksOfOthers();
        if (!stream.openForUpdate(name) || !reader.openForUpdateAt(stream)) {
            return Outcome::failure(phase, "Could not open " + name + ": " +
                                               (stream.isOpen() ? reader.failure().reason : stream.failure().reason));
        }
        if (stream.replaceOnClose() == FileReplacement::Begun::FolderRefuses) {
            return Outcome::failure(phase, "Could not write " + name +
                                               ": its folder takes no new files, so it can't be replaced whole");
        }
        if (stream.failure().happened()) {
            return Outcome::failure(phase, "Could not " + stream.failure().text());
        }
        return Outcome::done();
    }

    Outcome addToGroup(ReplacementGroup& group, LineWriter& stream, const std::string& name, Phase phase,
                       const ManifestEntry* sums) const override
    {
        return ::addToGroup(group, stream, name, phase, sums);
    }

    Outcome putInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words) const override
    {
        return putGroupInPlace(group, phase, words);
    }

    Outcome replaceAll(ReplacementGroup& group, const std::function<Outcome()>& addAll, Phase phase,
                       const GroupWords& words) const override
    {
        if (Outcome o = addAll(); !o.isDone()) {
            return o;
        }
        return putGroupInPlace(group, phase, words);
    }
};

// A dry run's: the log, the intermediate file, the processed files and the map are never opened (a LineWriter that
// is not open takes every write and keeps none), and no group is made or put in place.
class DrySink final : public ResultSink {
public:
    Outcome openOwnFiles(WorkingFiles& /*files*/, bool /*withIntermediate*/) const override { return Outcome::done(); }

    Outcome reopenIntermediate(WorkingFiles& /*files*/) const override { return Outcome::done(); }

    void deleteIntermediate(WorkingFiles& /*files*/, ToolLog& /*log*/) const override {}

    Outcome openProcessed(WorkingFiles& /*files*/, FileJob& /*job*/) const override { return Outcome::done(); }

    Outcome beginProcessed(WorkingFiles& /*files*/, FileJob& /*job*/, const RunMode& /*mode*/) const override
    {
        return Outcome::done();
    }

    // The first pass's lines went nowhere: the second pass reads the input again, as the first pass would have
    // written it; the report is the one of a run.
    Outcome readBack(WorkingFiles& /*files*/, FileJob& job, const RunMode& mode, SecondPass& pass) const override
    {
        if (!job.input.openForReading(job.inputName)) {
            return Outcome::failure(Phase::File, "Could not open " + job.inputName + ": " + job.input.failure().reason);
        }
        Outcome outcome;
        if (mode.inPlace()) {
            // The first pass copied every byte: the input is what it wrote.
            job.input.setLineEnds(LineEnds::Kept);
            outcome = pass.over(job.input, job.input);
        } else {
            FirstPassLines<LineReader> lines(job.input, mode.keepSections);
            outcome = pass.over(lines, job.input);
        }
        job.input.close();
        return outcome;
    }

    Outcome finishProcessed(WorkingFiles& /*files*/, FileJob& /*job*/, const RunMode& /*mode*/) const override
    {
        return Outcome::done();
    }

    Outcome openMap(WorkingFiles& /*files*/, LineWriter& /*map*/, const std::string& /*name*/,
                    int& /*createdMark*/) const override
    {
        return Outcome::done();
    }

    Outcome openPlacement(LineReader& reader, LineWriter& /*stream*/, const std::string& name,
                          Phase phase) const override
    {
        if (!reader.openForUpdate(name)) {
            return Outcome::failure(phase, "Could not open " + name + ": " + reader.failure().reason);
        }
        return Outcome::done();
    }

    Outcome addToGroup(ReplacementGroup& /*group*/, LineWriter& /*stream*/, const std::string& /*name*/,
                       Phase /*phase*/, const ManifestEntry* /*sums*/) const override
    {
        return Outcome::done();
    }

    Outcome putInPlace(ReplacementGroup& /*group*/, Phase /*phase*/, const GroupWords& /*words*/) const override
    {
        return Outcome::done();
    }

    Outcome replaceAll(ReplacementGroup& /*group*/, const std::function<Outcome()>& /*addAll*/, Phase /*phase*/,
                       const GroupWords& /*words*/) const override
    {
        return Outcome::done();
    }
};

} // namespace

const ResultSink& resultSinkFor(const RunMode& mode)
{
    static const DrySink dry{};
    static const WritingSink writing{};
    if (mode.dryRun) {
        return dry;
    }
    return writing;
}
