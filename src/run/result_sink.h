// Where the files a run writes go, chosen once by the run's mode: one sink opens, replaces, puts in place and
// removes them; a dry run's opens only what the run reads and writes nothing, so that no step asks the mode.
#pragma once

#include <functional>
#include <string>

#include "ide/object_filter.h"
#include "run/line_reader.h"
#include "run/outcome.h"

struct FileJob;
struct GroupWords;
struct ManifestEntry;
class ReplacementGroup;
struct RunMode;
class ToolLog;
struct WorkingFiles;

// The renumbering pass over the lines its first pass kept, wherever the sink reads them back from; `stream`, which
// they come from, is checked after it.
class SecondPass {
public:
    // The lines as the first pass wrote them: the intermediate file, or an input whose every byte it copied.
    virtual Outcome over(LineReader& lines, const OpenedFile& stream) = 0;
    // The lines the first pass would have written, taken from the input again.
    virtual Outcome over(FirstPassLines<LineReader>& lines, const OpenedFile& stream) = 0;

protected:
    SecondPass() = default;
    ~SecondPass() = default;
    SecondPass(const SecondPass&) = default;
    SecondPass& operator=(const SecondPass&) = default;
};

class ResultSink {
public:
    // The log with its header, then the intermediate file unless the run needs none: start-up's end, once the
    // folder is locked and the tool's own files are checked.
    virtual Outcome openOwnFiles(WorkingFiles& files, bool withIntermediate) const = 0;
    // The intermediate file opened anew and emptied, for the first pass of a file after the run's first.
    virtual Outcome reopenIntermediate(WorkingFiles& files) const = 0;
    // The intermediate file deleted at the end of a file, said in `log`.
    virtual void deleteIntermediate(WorkingFiles& files, ToolLog& log) const = 0;
    // The processed file opened or created; one the run made is removed should the run end before it is whole.
    virtual Outcome openProcessed(WorkingFiles& files, FileJob& job) const = 0;
    // The processed file's new content begun beside it, with the header the mode gives it.
    virtual Outcome beginProcessed(WorkingFiles& files, FileJob& job, const RunMode& mode) const = 0;
    // The first pass's lines handed to `pass`: the intermediate file read back (the input is closed), or the input
    // read a second time where no intermediate file is written.
    virtual Outcome readBack(WorkingFiles& files, FileJob& job, const RunMode& mode, SecondPass& pass) const = 0;
    // The processed file closed: its new content takes its place. In place it stays open, whole, for the group.
    virtual Outcome finishProcessed(WorkingFiles& files, FileJob& job, const RunMode& mode) const = 0;
    // The map opened or created with its header; `createdMark` removes one the run made should the run end early.
    virtual Outcome openMap(WorkingFiles& files, LineWriter& map, const std::string& name, int& createdMark) const = 0;
    // A placement file opened to be read on `reader` and, to take its new content, on `stream`, its replacement
    // begun beside it; the run ends in `phase` when it can't. A dry run opens it for update on `reader` alone, as a
    // run does, so that a file the run could not update is said so; `stream` stays shut, and takes every byte and
    // keeps none.
    virtual Outcome openPlacement(LineReader& reader, LineWriter& stream, const std::string& name,
                                  Phase phase) const = 0;
    // `stream`, whose new content is whole, added to `group` (`sums` as KnownContent's, or null).
    virtual Outcome addToGroup(ReplacementGroup& group, LineWriter& stream, const std::string& name, Phase phase,
                               const ManifestEntry* sums) const = 0;
    // The group put in place (see putGroupInPlace).
    virtual Outcome putInPlace(ReplacementGroup& group, Phase phase, const GroupWords& words) const = 0;
    // A group that only writing makes: `addAll` adds its files, then it is put in place.
    virtual Outcome replaceAll(ReplacementGroup& group, const std::function<Outcome()>& addAll, Phase phase,
                               const GroupWords& words) const = 0;

protected:
    ResultSink() = default;
    ~ResultSink() = default;
    ResultSink(const ResultSink&) = default;
    ResultSink& operator=(const ResultSink&) = default;
};

// The sink of a run of `mode`: the one that writes, or for a dry run the one that writes nothing.
const ResultSink& resultSinkFor(const RunMode& mode);
