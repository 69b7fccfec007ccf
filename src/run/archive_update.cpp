// A span's write that fails is left in the stream: the walk stops at that entry's end, and the caller finds the
// failure there.
#include "run/archive_update.h"

#include <algorithm>

#include "ide/archive_directory.h"
#include "ide/binary_placements.h"
#include "os/os.h"

namespace {

// Warnings about the records of an archive's entry, as RecordWarnings says them with "ARCHIVE: ENTRY" as the name;
// the entry's bytes as the pass leaves them come through it, and the spans from a changed record's first byte to the
// last changed ID before a gap of 256 KiB, 1 MiB of span or the entry's end are written to `stream` at their place in
// the archive, so that one write carries the changes of many records. With `sums`, every byte that comes through goes
// to the new content's checksum.
class ArchiveRecords final : public BinaryPlacementReport, public ByteSink {
public:
    ArchiveRecords(RecordWarnings& warnings, LineWriter* stream, std::uint64_t entryAt, ArchiveSums* sums)
        : warnings_(warnings), stream_(stream), entryAt_(entryAt), sums_(sums)
    {
    }
    void warned(std::uint64_t record, const RewriteResult& result) override { warnings_.warned(record, result); }
    // Called before the record's bytes come through putBytes, with those of the records before it in its run: a
    // span that begins here leaves those out, and one that the gap before it ends is written first.
    void updated(std::uint64_t idAt, std::int32_t newId) override
    {
        (void)newId;
        if (open_ && idAt - kInstIdAt - changedEnd_ >= kMostGap) {
            writeSpan();
        }
        if (!open_) {
            open_ = true;
            spanAt_ = idAt - kInstIdAt;
            span_.clear();
        }
        changedEnd_ = idAt + 4;
    }
    void putBytes(std::string_view head, std::string_view tail) override
    {
        for (const std::string_view part : {head, tail}) {
            if (sums_ != nullptr) {
                sums_->newOnly(part);
            }
            if (open_) {
                const std::uint64_t before = spanAt_ > position_ ? spanAt_ - position_ : 0;
                span_ += part.substr(static_cast<std::size_t>(std::min<std::uint64_t>(before, part.size())));
            }
            position_ += part.size();
            if (open_ && (position_ - changedEnd_ >= kMostGap || span_.size() >= kMostSpan)) {
                writeSpan();
            }
        }
    }
    // The span in hand, written; at the entry's end.
    void writeSpan()
    {
        if (open_ && stream_ != nullptr) {
            (void)stream_->writeAt(entryAt_ + spanAt_,
                                   std::string_view(span_).substr(0, static_cast<std::size_t>(changedEnd_ - spanAt_)));
        }
        open_ = false;
    }

private:
    static constexpr std::uint64_t kMostGap = std::uint64_t{1} << 18;
    // A span is written once it holds this many bytes, so that memory does not grow with an entry.
    static constexpr std::size_t kMostSpan = std::size_t{1} << 20;

    RecordWarnings& warnings_;
    LineWriter* stream_;
    std::uint64_t entryAt_;
    ArchiveSums* sums_;
    std::uint64_t position_ = 0; // the entry's bytes that came through
    bool open_ = false;          // a span is in hand
    std::uint64_t spanAt_ = 0;
    std::uint64_t changedEnd_ = 0;
    std::string span_;
};

} // namespace

bool updateArchive(LineReader& reader, LineWriter* stream, const Numbering& numbering, const std::string& name,
                   PlacementCount& count, bool& changed, ArchiveSums* sums, os::Failure& failure)
{
    std::vector<ArchiveEntry> entries;
    if (os::Failure problem; !readArchiveEntries(reader, entries, problem, sums)) {
        failure = os::Failure::because("read", name, "the archive " + problem.text());
        return false;
    }
    if (reader.failure().happened()) {
        return true; // the stream's own failure says why the bytes ended
    }
    os::CloneWay way = os::CloneWay::Copied;
    if (stream != nullptr && !stream->startAsTheOldContent(way)) {
        return true;
    }
    count.entries = 0;
    std::string problem;
    eachBinaryEntry(
        reader, entries,
        [&](const ArchiveEntry& entry, const std::string& magic) {
            const FileWarnings said(numbering, name, name + ": " + entry.name);
            RecordWarnings warnings(said);
            ArchiveRecords records(warnings, stream, entry.offset, sums);
            BinaryPlacementPass pass(entry.size, numbering.objects, records);
            walkEntry(reader, entry, magic, pass, records, sums);
            const std::string entryProblem = pass.finish(records);
            records.writeSpan();
            if (!entryProblem.empty() && !reader.failure().happened()) {
                problem = "its entry '" + entry.name + "': " + entryProblem;
                return false;
            }
            said.sayLeftWithoutAvoid(pass.unknownElsewhere(), "binary placement");
            count.updated += pass.updated();
            *count.entries += pass.updated() != 0 ? 1 : 0;
            changed = changed || pass.changed();
            return !reader.failure().happened() && (stream == nullptr || !stream->failure().happened());
        },
        sums);
    if (!problem.empty()) {
        failure = os::Failure::because("read", name, std::move(problem));
        return false;
    }
    if (sums != nullptr) {
        readThrough(reader, UINT64_MAX, *sums);
    }
    return true;
}
