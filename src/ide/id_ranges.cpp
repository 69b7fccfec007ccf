// The IDs that the item definition files of a folder define, as sorted runs.
// Bounds are computed in 64 bits, so that 2147483647 + 1 and -2147483648 - 1 don't overflow.
#include "id_ranges.h"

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

std::vector<IdRange> joinedRanges(std::vector<IdRange> ranges)
{
    // Once sorted by first ID, each range either overlaps or touches the last joined one or starts
    // a new one: {1,3}, {4,6}, {9,9} give {1,6}, {9,9}.
    std::sort(ranges.begin(), ranges.end(),
              [](const IdRange& a, const IdRange& b) { return std::tie(a.first, a.last) < std::tie(b.first, b.last); });
    std::vector<IdRange> joined;
    for (const IdRange& range : ranges) {
        if (!joined.empty() && std::int64_t{range.first} <= std::int64_t{joined.back().last} + 1) {
            // max keeps the end of a range that wholly holds the next one.
            joined.back().last = std::max(joined.back().last, range.last);
        } else {
            joined.push_back(range);
        }
    }
    return joined;
}

std::vector<IdRange> withoutIds(const std::vector<IdRange>& ranges, std::vector<IdRange> taken)
{
    // Joined, the taken ranges are sorted and apart, which lets `next` move only forward.
    taken = joinedRanges(std::move(taken));
    std::vector<IdRange> left;
    // `next` is kept across ranges, so taken ranges wholly below one range are skipped for every
    // later range as well.
    auto next = taken.begin();
    for (const IdRange& range : ranges) {
        std::int64_t from = range.first; // the lowest ID of the range not yet known to be taken
        while (next != taken.end() && next->last < from) {
            ++next;
        }
        // Each taken range reaching into this one cuts off the free IDs before it: {1,20} without
        // {2,3}, {5,6}, {10,10} leaves {1,1}, {4,4}, {7,9}, {11,20}.
        for (auto t = next; t != taken.end() && t->first <= range.last; ++t) {
            if (t->first > from) {
                left.push_back({static_cast<std::int32_t>(from), t->first - 1});
            }
            // 64 bits hold a last of the highest ID plus one.
            from = std::max<std::int64_t>(from, std::int64_t{t->last} + 1);
        }
        if (from <= range.last) {
            left.push_back({static_cast<std::int32_t>(from), range.last});
        }
    }
    return left;
}

// Callable only on an rvalue, such as std::move(definitions).sorted(); the runs move into the
// result.
UsedIds IdDefinitions::sorted() && { return UsedIds(std::move(runs_)); }

UsedIds::UsedIds(std::vector<IdDefinitions::Run> runs) : runs_(std::move(runs))
{
    // Order by first ID is what forEachMerged and clashes need; file and line break ties.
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
        // A run joins while it starts at or before one past the range's end; the visitor gets the
        // merged range and the half-open positions of its runs, and every ID of the range lies in
        // one of them.
        while (end < runs_.size() && std::int64_t{runs_[end].first} <= std::int64_t{range.last} + 1) {
            range.last = std::max(range.last, runs_[end].last);
            ++end;
        }
        visit(range, begin, end);
        begin = end;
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
        // Each file is listed once, in ascending order.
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
        // One Clash is made per ID, each with its places ordered by file, then line.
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
        // Runs ending before the new pos leave the active set; pos is 64 bits as it may reach the
        // highest ID plus one.
        std::erase_if(active, [pos](const IdDefinitions::Run* run) { return run->last < pos; });
    }
    return found;
}

std::vector<IdRange> UsedIds::definedRanges() const
{
    std::vector<IdRange> ranges;
    forEachMerged([&](const IdRange& ids, std::size_t, std::size_t) { ranges.push_back(ids); });
    return ranges;
}

std::vector<IdRange> UsedIds::freeRanges(const IdBounds& bounds) const
{
    // A minimum above the maximum gives no free range.
    if (bounds.minimum > bounds.maximum) {
        return {};
    }
    std::vector<IdRange> taken = definedRanges();
    taken.insert(taken.end(), bounds.reserved.begin(), bounds.reserved.end());
    return withoutIds({{bounds.minimum, bounds.maximum}}, std::move(taken));
}

std::vector<IdRange> UsedIds::unusedReserved(const std::vector<IdRange>& reserved) const
{
    return withoutIds(reserved, definedRanges());
}

std::optional<std::int32_t> UsedIds::lowestFreeStart(const IdBounds& bounds, std::uint64_t count) const
{
    // A count of 0 gives the minimum without looking at the free ranges.
    if (count == 0) {
        return bounds.minimum;
    }
    const std::vector<IdRange> free = freeRanges(bounds);
    // Free ranges come in ascending order, so the first large enough has the lowest start.
    const auto large = std::find_if(free.begin(), free.end(), [count](const IdRange& r) { return r.count() >= count; });
    return large == free.end() ? std::nullopt : std::optional<std::int32_t>(large->first);
}

DefinedIn UsedIds::definedIn(const IdRange& range) const
{
    DefinedIn found;
    forEachMerged([&](const IdRange& used, std::size_t begin, std::size_t end) {
        const std::int64_t first = std::max(used.first, range.first);
        const std::int64_t last = std::min(used.last, range.last);
        if (first > last) {
            return;
        }
        // Only the first merged range meeting `range` sets the first ID and its place: among the
        // runs covering that ID, the lowest file, then line, wins.
        if (found.count == 0) {
            found.first = static_cast<std::int32_t>(first);
            bool placed = false;
            for (std::size_t i = begin; i < end; ++i) {
                const IdDefinitions::Run& run = runs_[i];
                const IdPlace place{run.file, static_cast<std::uint32_t>(run.line + (first - run.first))};
                if (run.first <= first && first <= run.last &&
                    (!placed || std::tie(place.file, place.line) < std::tie(found.place.file, found.place.line))) {
                    found.place = place;
                    placed = true;
                }
            }
        }
        // Every ID of the overlap counts once, however many runs hold it.
        found.count += static_cast<std::uint64_t>(last - first) + 1;
    });
    return found;
}

std::vector<std::pair<std::int32_t, IdPlace>> UsedIds::firstDefinedIn(const IdRange& range, std::size_t limit) const
{
    std::vector<std::pair<std::int32_t, IdPlace>> found;
    forEachMerged([&](const IdRange& used, std::size_t begin, std::size_t end) {
        const std::int64_t last = std::min(used.last, range.last);
        // Stops after `limit` IDs; later merged ranges are still visited but add nothing.
        for (std::int64_t id = std::max(used.first, range.first); id <= last && found.size() < limit; ++id) {
            std::optional<IdPlace> first;
            for (std::size_t i = begin; i < end; ++i) {
                const IdDefinitions::Run& run = runs_[i];
                const IdPlace place{run.file, static_cast<std::uint32_t>(run.line + (id - run.first))};
                // Of the runs covering the ID, the place with the lowest file, then line, is kept.
                if (run.first <= id && id <= run.last &&
                    (!first || std::tie(place.file, place.line) < std::tie(first->file, first->line))) {
                    first = place;
                }
            }
            if (first) {
                found.emplace_back(static_cast<std::int32_t>(id), *first);
            }
        }
    });
    return found;
}

std::vector<FileRun> UsedIds::fileRuns() const
{
    // Sorting a copy by file leaves runs_ in its ID order.
    std::vector<IdDefinitions::Run> byFile = runs_;
    std::sort(byFile.begin(), byFile.end(), [](const IdDefinitions::Run& a, const IdDefinitions::Run& b) {
        return std::tie(a.file, a.first, a.line) < std::tie(b.file, b.first, b.line);
    });
    std::vector<FileRun> runs;
    for (const IdDefinitions::Run& run : byFile) {
        // Runs of one file that overlap or touch join; the joined run keeps the line of its first
        // run.
        if (!runs.empty() && runs.back().file == run.file &&
            std::int64_t{run.first} <= std::int64_t{runs.back().ids.last} + 1) {
            runs.back().ids.last = std::max(runs.back().ids.last, run.last);
        } else {
            runs.push_back({run.file, {run.first, run.last}, run.line});
        }
    }
    // The result is ordered by first ID, then file.
    std::sort(runs.begin(), runs.end(), [](const FileRun& a, const FileRun& b) {
        return std::tie(a.ids.first, a.file) < std::tie(b.ids.first, b.file);
    });
    return runs;
}
