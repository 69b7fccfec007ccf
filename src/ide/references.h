// The objects renumbered in a run (old ID, model name, new ID), and the rewriting of the lines that refer to them:
// 2dfx lines by their leading ID, placement (inst) lines by their ID and model name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "id_ranges.h"

// Fields of object and placement lines are split as the game splits them: at every comma and every byte up to a
// space (control bytes, CR and tab included), a run of them counting as one, leading ones skipped.
bool isFieldBreak(char ch);

// Compares two names with their letters in lower case (ASCII), as unsigned bytes: negative, zero or positive.
int compareFolded(std::string_view one, std::string_view other);
// Whether two names are equal, letters in any case (ASCII).
bool equalsFolded(std::string_view one, std::string_view other);
// Whether `text` ends in `ending`, letters in any case (ASCII): a name's extension.
bool endsWithFolded(std::string_view text, std::string_view ending);

// The model name of an object or placement line: its second field. Empty when the line has fewer fields.
std::string_view modelNameOf(std::string_view line);
// The field of `line` that starts at or after `from`, the breaks before it skipped; `from` is moved past it. Empty
// when no field is left.
std::string_view fieldFrom(std::string_view line, std::size_t& from);

// The fields of a line as the game splits them: the first `most` of them go to `fields`; returns how many the line
// has in all.
std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t most);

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

enum class LineRewrite : std::uint8_t {
    Replaced,          // `out` holds the line with the new ID
    NoId,              // the line has no readable ID where the ID goes: left as it is, no warning
    NotRenumbered,     // no renumbered object fits: left as it is, no warning
    Ambiguous,         // two renumbered objects fit: left as it is
    ModelDiffers,      // placements: the ID was renumbered for another model
    ReplacedById,      // placements: `out` holds the line with the new ID of the one object of its old ID, which
                       // has another model name (otherModel)
    ModelUnderOtherId, // placements: the model was renumbered under another ID
    DefinedElsewhere,  // by the ID alone: a definition outside the run has the ID too
    ElsewhereUnknown,  // by the ID alone: the ID was renumbered, but the IDs defined outside the run are not known
};

struct RewriteResult {
    LineRewrite outcome = LineRewrite::NoId;
    std::int32_t oldId = 0;            // the ID read from the line, unless NoId
    std::int32_t newId = 0;            // for Replaced and ReplacedById
    std::int32_t otherOldId = 0;       // for ModelUnderOtherId
    std::string_view model{};          // placements: the line's model name, unless NoId
    std::string_view otherModel{};     // for ModelDiffers and ReplacedById
    std::vector<ObjectPlace> places{}; // for Ambiguous
};

// A 2dfx line: its leading ID becomes the new ID of the one object renumbered from it, written as the tool writes
// object IDs (white space, "+" and leading zeros before the ID go); the rest of the line is kept byte for byte.
// `out` is written only on LineRewrite::Replaced; its buffer is reused from line to line.
RewriteResult rewriteEffectLine(std::string_view line, const RenumberedObjects& objects, std::string& out);

// A placement (inst) line: when its ID and model name fit exactly one renumbered object, or its ID alone does (see
// RenumberedObjects::byIdAndModel), its ID's text (sign and digits) is replaced by the new ID and every other byte
// stays, white space, fields and a final CR alike.
// The ID must be the whole first field (see isFieldBreak), and a model name must follow.
RewriteResult rewritePlacementLine(std::string_view line, const RenumberedObjects& objects, std::string& out);

// A reference by the ID alone (see RenumberedObjects::byIdAlone): Replaced with the new ID, NotRenumbered,
// Ambiguous (with the places), DefinedElsewhere or ElsewhereUnknown.
RewriteResult lookUpById(std::int32_t oldId, const RenumberedObjects& objects);

// Whether the line got a new ID in `out`: Replaced and ReplacedById.
bool isRewritten(LineRewrite outcome);
// Whether a line deserves a warning to the user: left as it is (Ambiguous, ModelDiffers, ModelUnderOtherId,
// DefinedElsewhere) or updated by its ID alone (ReplacedById). ElsewhereUnknown is for the caller to count.
bool isWarning(LineRewrite outcome);
// Why a line was left as it is or updated by its ID alone, for that warning, for example "its model crane_arm was
// renumbered from 5120, not 5121; left as it is"; `files` are the names of the places' files by their index.
std::string whyKept(const RewriteResult& result, const std::vector<std::string>& files = {});
