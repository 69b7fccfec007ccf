// The IDs that the item definition files of a folder define: used ranges across files, clashes, free ranges and
// the lowest free block for a start ID within bounds. Kept as runs of consecutive IDs on consecutive lines, never
// as a bitmap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline constexpr std::int32_t kLowestId = -2147483647 - 1;
inline constexpr std::int32_t kHighestId = 2147483647;

struct IdPlace {
    std::uint32_t file; // the caller's index of the file
    std::uint32_t line; // the line number in it
    bool operator==(const IdPlace&) const = default;
};

struct IdRange {
    std::int32_t first;
    std::int32_t last;
    std::uint64_t count() const { return static_cast<std::uint64_t>(std::int64_t{last} - first) + 1; }
    bool operator==(const IdRange&) const = default;
};

// The IDs that count as free: from `minimum` to `maximum`, none of the `reserved` ones (ascending, joined).
struct IdBounds {
    std::int32_t minimum = 1;
    std::int32_t maximum = kHighestId;
    std::vector<IdRange> reserved{};
};

// The ranges in ascending order, those that overlap or touch joined into one.
std::vector<IdRange> joinedRanges(std::vector<IdRange> ranges);

// The IDs of `ranges` (ascending, joined) that none of `taken` holds; `taken` may be in any order and overlap.
std::vector<IdRange> withoutIds(const std::vector<IdRange>& ranges, std::vector<IdRange> taken);

// IDs next to each other merged across files, with every file defining IDs in them (ascending, once each).
struct UsedRange {
    IdRange ids;
    std::vector<std::uint32_t> files;
    bool operator==(const UsedRange&) const = default;
};

// An ID defined more than once, also twice in one file: every place, ordered by file and line.
struct Clash {
    std::int32_t id;
    std::vector<IdPlace> places;
    bool operator==(const Clash&) const = default;
};

// A run of consecutive IDs that one file defines, in any order of its lines; line is that of the run's first ID.
struct FileRun {
    std::uint32_t file;
    IdRange ids;
    std::uint32_t line;
    bool operator==(const FileRun&) const = default;
};

class UsedIds;

// Collects the definitions of a folder's files. Definitions may come in any order; memory grows by one run
// whenever a definition does not continue the previous one (same file, next line, next ID).
class IdDefinitions {
public:
    void add(std::uint32_t file, std::uint32_t line, std::int32_t id);
    std::size_t runCount() const { return runs_.size(); }
    // Drops every definition added since runCount() was `runs`: those of a file that could not be read whole.
    void dropFrom(std::size_t runs) { runs_.resize(std::min(runs, runs_.size())); }

    // Sorts the runs once; the collection is spent.
    UsedIds sorted() &&;

private:
    friend class UsedIds;
    struct Run {
        std::int32_t first;
        std::int32_t last;
        std::uint32_t file;
        std::uint32_t line; // of first; each next ID is on the next line
    };
    std::vector<Run> runs_;
};

// How many IDs of a range definitions use, and the lowest of them with its first place (by file, then line).
struct DefinedIn {
    std::uint64_t count = 0;
    std::int32_t first = 0;
    IdPlace place{};
    bool operator==(const DefinedIn&) const = default;
};

// The sorted definitions and what they tell. All results are in ascending order of IDs.
class UsedIds {
public:
    std::vector<UsedRange> usedRanges() const;
    // The IDs that definitions use, as joined ranges.
    std::vector<IdRange> definedRanges() const;
    std::vector<Clash> clashes() const;
    // The IDs within the bounds that no definition uses.
    std::vector<IdRange> freeRanges(const IdBounds& bounds = {}) const;
    // The parts of the reserved ranges (ascending, joined) that no definition uses.
    std::vector<IdRange> unusedReserved(const std::vector<IdRange>& reserved) const;
    // The lowest start of `count` consecutive free IDs within the bounds; the minimum itself for a count of 0;
    // nothing when no free range is that large.
    std::optional<std::int32_t> lowestFreeStart(const IdBounds& bounds, std::uint64_t count) const;
    DefinedIn definedIn(const IdRange& range) const;
    // The first `limit` IDs of the range that definitions use, ascending, each with its first place (by file, then
    // line).
    std::vector<std::pair<std::int32_t, IdPlace>> firstDefinedIn(const IdRange& range, std::size_t limit) const;
    // Every file's runs, ordered by first ID, then file.
    std::vector<FileRun> fileRuns() const;

private:
    friend class IdDefinitions;
    explicit UsedIds(std::vector<IdDefinitions::Run> runs);

    // Calls visit(range, firstRun, endRun) for each merged used range, with the runs it is made of.
    template <class Visit> void forEachMerged(Visit visit) const;

    std::vector<IdDefinitions::Run> runs_; // by first ID, then file, then line
};
