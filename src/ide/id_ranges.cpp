// The IDs that the item definition files of a folder define, as sorted runs.
// Bounds are computed in 64 bits, so that 2147483647 + 1 and -2147483648 - 1 don't overflow.
#include "ide/id_ranges.h"

#include <algorithm>
#include <tuple>
#include <utility>

void IdDefinitions::add(std::uint32_t file, std::uint32_t line, std::int32_t id)
{
    if (!runs_.empty()) {
        Run& run = runs_.back();
        const std::int64_t idsAfterFirst = std::int64_t{run.last} - std::int64_t{run.first};
        const bool nextLine = std::int64_t{run.line} + idsAfterFirst + 1 == std::int64_t{line};
        if (run.file == file && std::int64_t{run.last} + 1 == std::int64_t{id} && nextLine) {
            run.last = id;
            return;
        }
    }
    runs_.push_back({id, id, file, line});
}

UsedIds IdDefinitions::sorted() && { return UsedIds(std::move(runs_)); }

UsedIds::UsedIds(std::vector<IdDefinitions::Run> runs) : runs_(std::move(runs))
{
    std::sort(runs_.begin(), runs_.end(), [](const IdDefinitions::Run& a, const IdDefinitions::Run& b) {
        return std::tie(a.first, a.file, a.line) < std::tie(b.first, b.file, b.line);
    });
}

template <class Visit> void UsedIds::forEachMerged(Visit visit) const
{
    std::size_t begin = 0;
    while (begin < runs_.size()) {
        IdRange range{runs_[begin].first, runs_[begin].last};
        std::size_t end = begin + 1;
        while (end < runs_.size() && std::int64_t{runs_[end].first} <= std::int64_t{range.last} + 1) {
            range.last = std::max(range.last, runs_[end].last);
            ++end;
        }
        visit(range, begin, end);
        begin = end;
    }
}

template <class Visit> void UsedIds::forEachFree(std::int32_t minimum, Visit visit) const
{
    std::int64_t from = minimum; // the lowest ID not yet known to be used
    bool more = true;
    forEachMerged([&](const IdRange& used, std::size_t, std::size_t) {
        if (!more || used.last < from) {
            return;
        }
        if (used.first > from) {
            more = visit(IdRange{static_cast<std::int32_t>(from), used.first - 1});
        }
        from = std::int64_t{used.last} + 1;
    });
    if (more && from <= kHighestId) {
        visit(IdRange{static_cast<std::int32_t>(from), kHighestId});
    }
}

std::vector<UsedRange> UsedIds::usedRanges() const
{
    std::vector<UsedRange> ranges;
    forEachMerged([&](const IdRange& ids, std::size_t begin, std::size_t end) {
        UsedRange used{ids, {}};
        for (std::size_t i = begin; i < end; ++i) {
            used.files.push_back(runs_[i].file);
        }
        std::sort(used.files.begin(), used.files.end());
        used.files.erase(std::unique(used.files.begin(), used.files.end()), used.files.end());
        ranges.push_back(std::move(used));
    });
    return ranges;
}

std::vector<Clash> UsedIds::clashes() const
{
    // A sweep over the IDs: `active` holds the runs that cover `pos`; where two or more do, each ID up to the next
    // change of that set clashes.
    std::vector<Clash> found;
    std::vector<const IdDefinitions::Run*> active;
    std::size_t next = 0;
    std::int64_t pos = 0;
    while (next < runs_.size() || !active.empty()) {
        if (active.empty()) {
            pos = runs_[next].first;
        }
        while (next < runs_.size() && runs_[next].first == pos) {
            active.push_back(&runs_[next++]);
        }
        std::int64_t segmentEnd = active.front()->last;
        for (const IdDefinitions::Run* run : active) {
            segmentEnd = std::min<std::int64_t>(segmentEnd, run->last);
        }
        if (next < runs_.size()) {
            segmentEnd = std::min<std::int64_t>(segmentEnd, std::int64_t{runs_[next].first} - 1);
        }
        if (active.size() >= 2) {
            for (std::int64_t id = pos; id <= segmentEnd; ++id) {
                Clash clash{static_cast<std::int32_t>(id), {}};
                for (const IdDefinitions::Run* run : active) {
                    clash.places.push_back({run->file, static_cast<std::uint32_t>(run->line + (id - run->first))});
                }
                std::sort(clash.places.begin(), clash.places.end(), [](const IdPlace& a, const IdPlace& b) {
                    return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                });
                found.push_back(std::move(clash));
            }
        }
        pos = segmentEnd + 1;
        std::erase_if(active, [pos](const IdDefinitions::Run* run) { return run->last < pos; });
    }
    return found;
}

std::vector<IdRange> UsedIds::freeRanges(std::int32_t minimum) const
{
    std::vector<IdRange> ranges;
    forEachFree(minimum, [&](const IdRange& range) {
        ranges.push_back(range);
        return true;
    });
    return ranges;
}

std::optional<std::int32_t> UsedIds::lowestFreeStart(std::int32_t minimum, std::uint64_t count) const
{
    if (count == 0) {
        return minimum;
    }
    std::optional<std::int32_t> start;
    forEachFree(minimum, [&](const IdRange& range) {
        if (range.count() >= count) {
            start = range.first;
        }
        return !start.has_value();
    });
    return start;
}

std::vector<FileRun> UsedIds::fileRuns() const
{
    std::vector<IdDefinitions::Run> byFile = runs_;
    std::sort(byFile.begin(), byFile.end(), [](const IdDefinitions::Run& a, const IdDefinitions::Run& b) {
        return std::tie(a.file, a.first, a.line) < std::tie(b.file, b.first, b.line);
    });
    std::vector<FileRun> runs;
    for (const IdDefinitions::Run& run : byFile) {
        if (!runs.empty() && runs.back().file == run.file &&
            std::int64_t{run.first} <= std::int64_t{runs.back().ids.last} + 1) {
            runs.back().ids.last = std::max(runs.back().ids.last, run.last);
        } else {
            runs.push_back({run.file, {run.first, run.last}, run.line});
        }
    }
    std::sort(runs.begin(), runs.end(), [](const FileRun& a, const FileRun& b) {
        return std::tie(a.ids.first, a.file) < std::tie(b.ids.first, b.file);
    });
    return runs;
}
