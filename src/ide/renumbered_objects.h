// The table of the objects renumbered in a run (old ID, model name, new ID, where each was defined), and how a
// reference finds its object in it: by the old ID alone, or by the ID and the model name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "id_ranges.h"

// Where a renumbered object was defined: the caller's index of its file, and its line there (from 1).
struct ObjectPlace {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
    bool operator==(const ObjectPlace&) const = default;
};

enum class Match : std::uint8_t {
    One,               // exactly one renumbered object fits: newId holds its new ID
    None,              // the ID was not renumbered (nor, for a placement, its model under another ID)
    Ambiguous,         // two or more renumbered objects fit
    ModelDiffers,      // placements only: the ID was renumbered, but for objects of other model names
    OneByIdAlone,      // placements only: the ID was renumbered for one object of another model name, and no
                       // definition elsewhere has it: newId holds its new ID, otherModel its model
    ModelUnderOtherId, // placements only: the model was renumbered, under another old ID (otherOldId)
    DefinedElsewhere,  // by the ID alone: one object was renumbered from it, but a definition outside the run has
                       // it too
    ElsewhereUnknown,  // by the ID alone: it was renumbered, but which IDs definitions outside the run have is not
                       // known
};

struct Lookup {
    Match match = Match::None;
    std::int32_t newId = 0;            // for Match::One and Match::OneByIdAlone
    std::int32_t otherOldId = 0;       // for Match::ModelUnderOtherId: an old ID the model was renumbered from
    std::string_view otherModel{};     // for ModelDiffers and OneByIdAlone: the model of an object of that ID
    std::vector<ObjectPlace> places{}; // for Match::Ambiguous: where each object that fits was defined
};

// One entry per renumbered object, the model names in one shared buffer as defined. The entries lie in runs sorted
// by old ID: a lookup after adding sorts the entries added since into a run of their own, and merges the last runs
// while the last one is as large as the one before it (or follows it in order), so that a run that adds and looks
// up file by file sorts in O(n log n) in all and has a few runs to search; a lookup by model name merges them all.
// Add a file's objects before looking up its references. Not for use by two threads at once.
class RenumberedObjects {
public:
    // Entries are this many bytes each, plus the model name's bytes, plus 4 once looked up by model name.
    static constexpr std::size_t kEntryBytes = 24;

    // Throws std::length_error when the model names of the run pass 4 GiB.
    void add(std::int32_t oldId, std::string_view model, std::int32_t newId, ObjectPlace place = {});
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t objects) { entries_.reserve(objects); }

    // The IDs that definitions outside the run use (ascending, joined). Once they are known, an ID renumbered for
    // one object alone that none of them has is that object's, whatever model name a placement gives: the game
    // places by the ID. Until then the model name decides.
    void setIdsDefinedElsewhere(std::vector<IdRange> ids) { definedElsewhere_ = std::move(ids); }

    // By the old ID alone, as a 2dfx line refers to its object: One, None or Ambiguous.
    Lookup byOldId(std::int32_t oldId) const;
    // By the old ID and the model name, letter case ignored (ASCII), as a placement refers to its object; by the
    // old ID alone where it is the one object's (see setIdsDefinedElsewhere).
    Lookup byIdAndModel(std::int32_t oldId, std::string_view model) const;
    // By the old ID alone, as a record that names no model refers to its object: One only where exactly one object
    // was renumbered from it and no definition outside the run has it (see setIdsDefinedElsewhere); else None,
    // Ambiguous, DefinedElsewhere, or ElsewhereUnknown while those IDs are not known.
    Lookup byIdAlone(std::int32_t oldId) const;
    // byIdAlone's new ID where its answer is One, found without making the lookup; else none (byIdAlone says why).
    std::optional<std::int32_t> newIdByIdAlone(std::int32_t oldId) const;

private:
    struct Entry {
        std::int32_t oldId;
        std::int32_t newId;
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
        ObjectPlace place;
    };
    static_assert(sizeof(Entry) == kEntryBytes);

    using EntryIt = std::vector<Entry>::const_iterator;

    std::string_view nameOf(const Entry& entry) const { return {names_.data() + entry.nameOffset, entry.nameSize}; }
    // The run's first entry of the old ID (or where it would be) and the run's end; after settleRuns().
    std::pair<EntryIt, EntryIt> ofIdInRun(std::size_t run, std::int32_t oldId) const;
    // The entries added since the last lookup made a run, and the last runs merged as the class comment says.
    void settleRuns() const
    {
        if (sortedEnd_ != entries_.size() || runStarts_.size() > 1) {
            settleRunsAfterAdding();
        }
    }
    void settleRunsAfterAdding() const;
    // Every entry in one run.
    void mergeRuns() const
    {
        if (sortedEnd_ != entries_.size() || runStarts_.size() > 1) {
            mergeRunsAfterAdding();
        }
    }
    void mergeRunsAfterAdding() const;
    void sortByName() const;
    // Whether the ID is known to be the renumbered objects' alone.
    bool noneElsewhere(std::int32_t id) const;

    mutable std::vector<Entry> entries_; // runs sorted by old ID, then the entries added since, in the order added
    mutable std::vector<std::size_t> runStarts_; // where each run begins in entries_, the first at 0
    mutable std::size_t sortedEnd_ = 0;          // where the runs end: the entries added since follow
    mutable std::vector<std::uint32_t> byName_;  // indices into entries_ in model name order, built when first needed
    std::string names_;
    std::optional<std::vector<IdRange>> definedElsewhere_;
};
