// The check of a mod: what the game would stumble on in its item definition and placement files (IDs and model
// names defined twice, references to nothing, LOD indices out of the file), found from their lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "id_ranges.h"
#include "sections.h"

enum class FindingKind : std::uint8_t {
    Clash,           // an ID defined at more than one place
    NameTwice,       // a model name (letter case ignored) defined under two or more IDs
    Undefined,       // an inst line whose ID no definition has
    OtherName,       // an inst line whose model name is not the one its ID is defined with
    EffectUndefined, // a 2dfx line whose ID no definition has
    PastMax,         // a definition above the highest ID
    LodIndex,        // an inst line whose LOD index is no other inst line of its file
    UnreadableId,    // a line of a section that defines IDs whose ID can't be read
    OutsideSection,  // a placement-like line of a text placement file outside any section, which the game skips
};
inline constexpr std::size_t kFindingKinds = 9;

// The kind as the CSV names it: "clash", "name-twice", ... "unreadable-id".
std::string_view kindName(FindingKind kind);

class ModCheck;

// The other places a finding names, in order: a clash's other definitions of its ID, a name-twice's definitions of
// its name under other IDs (with those IDs), where an other-name's ID is defined, a record's area file. Those of a
// definition are read where the check holds them, so that a finding costs the same however many there are; the
// others are places of its own.
class OtherPlaces {
public:
    OtherPlaces() = default;
    OtherPlaces(std::initializer_list<IdPlace> places) : own_(places) {}
    OtherPlaces(std::vector<IdPlace> places, std::vector<std::int32_t> ids)
        : own_(std::move(places)), ownIds_(std::move(ids))
    {
    }

    std::size_t size() const { return check_ == nullptr ? own_.size() : (last_ - first_) - (skipTo_ - skipFrom_); }
    bool empty() const { return size() == 0; }
    IdPlace place(std::size_t i) const;
    std::int32_t id(std::size_t i) const; // the ID defined at that place (of a name-twice)

private:
    friend class ModCheck;
    // The positions [first, last) of the check's definitions by ID (or by name), but for [skipFrom, skipTo).
    OtherPlaces(const ModCheck& check, bool byName, std::uint32_t first, std::uint32_t skipFrom, std::uint32_t skipTo,
                std::uint32_t last)
        : check_(&check), byName_(byName), first_(first), skipFrom_(skipFrom), skipTo_(skipTo), last_(last)
    {
    }
    std::uint32_t position(std::size_t i) const;

    const ModCheck* check_ = nullptr;
    bool byName_ = false;
    std::uint32_t first_ = 0;
    std::uint32_t skipFrom_ = 0;
    std::uint32_t skipTo_ = 0;
    std::uint32_t last_ = 0;
    std::vector<IdPlace> own_{};
    std::vector<std::int32_t> ownIds_{};
};

struct Finding {
    FindingKind kind = FindingKind::Clash;
    IdPlace place{};
    std::int32_t id = 0; // the line's ID, unless UnreadableId
    std::string name{};  // the line's model name (for UnreadableId: its first field), as written
    OtherPlaces others{};
    std::string otherName{}; // OtherName: the model name the ID is defined with
    // OtherName: the first definition of the placed model name (by ID, then place), when it has one.
    std::optional<std::pair<IdPlace, std::int32_t>> nameDefined{};
    bool outOfRange = false;     // UnreadableId: digits beyond the 32-bit range, not something else
    std::int32_t lodIndex = 0;   // LodIndex: the index the line gives
    std::uint32_t instLines = 0; // LodIndex: how many inst lines its file has (for a record: its area's file)
    // A record of a binary placement file: `place.line` is its number among the inst records (from 1), the name
    // is empty, and a LodIndex's `others` holds the area's text file (line 0).
    bool record = false;
    bool mapValue = false; // UnreadableId: a map file's model value that holds a digit, `name` the value as shown
};

// Whether a line a SectionTracker saw is an inst line: a content line of an inst section.
inline bool isInstLine(const LineSection& section)
{
    return section.kind == LineKind::Content && section.section == Keyword::Inst;
}

// The text placement file a binary placement file's LOD indices point into: "AREA_streamN.ipl" (any letter case, N
// one or more digits) belongs to "AREA.ipl". Empty for a name of another form.
std::string areaFileName(std::string_view binaryFileName);

// The definitions of every file (those of the folders checked and of the --against folders), one entry of 36 bytes
// per definition (and two bits) with its model name, and what the lines of the checked files tell alone (unreadable
// IDs, 2dfx lines). Feed each definition file's lines, then settle(), then take each checked file's findings in turn: a
// definition file's from findingsOf, a placement file's from its lines. Nothing is held per finding.
class ModCheck {
public:
    explicit ModCheck(std::int32_t maximum) : maximum_(maximum) {}

    // A line of a definition file, after the SectionTracker saw it; the files are fed in the order of their indices.
    // What only the line itself tells (an unreadable ID, a 2dfx line) is kept for `reported` files only.
    void addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section, std::string_view text,
                           bool reported);
    // Drops what the lines of the last file fed gave: a file that could not be read whole.
    void dropFile(std::uint32_t file);

    // Once every definition file is fed: sorts the definitions by ID and groups their names.
    void settle();

    // The findings of the lines of the definition file `file`, in line order (by kind on one line), each given to
    // `each` as it is found. After settle().
    void findingsOf(std::uint32_t file, const std::function<void(const Finding&)>& each) const;

    // A line of a text placement file, after the SectionTracker saw it: `instIndex` is its place among the file's
    // inst lines (from 0) and `instLines` how many the file has. Adds its findings to `found`. After settle().
    void checkPlacementLine(std::uint32_t file, std::uint32_t line, const LineSection& section, std::string_view text,
                            std::uint32_t instIndex, std::uint32_t instLines, std::vector<Finding>& found) const;

    // A model ID a placement names without a model name (a value of a map file, a binary record: `record`, see
    // Finding): a finding when no definition has it. After settle().
    void checkPlacedId(IdPlace place, std::int32_t id, bool record, std::vector<Finding>& found) const;
    // An inst record of a binary placement file: its ID and its LOD index, which points among the inst lines of
    // the area's text file (`areaFile`, with `areaInstLines` of them) when that file was found. After settle().
    void checkRecord(std::uint32_t file, std::uint32_t record, std::int32_t id, std::int32_t lodIndex,
                     const std::optional<std::pair<std::uint32_t, std::uint32_t>>& area,
                     std::vector<Finding>& found) const;

private:
    friend class OtherPlaces;
    // In the order fed, which is that of the places.
    struct Definition {
        std::int32_t id;
        IdPlace place;
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
    };
    // A definition by its index, sorted by a key: its ID, or a hash of its name.
    struct Keyed {
        std::int32_t key;
        std::uint32_t definition;
    };
    struct Unreadable {
        IdPlace place;
        std::uint32_t textOffset; // its first field, among the names
        std::uint32_t textSize;
        bool outOfRange;
    };
    struct Effect {
        std::int32_t id;
        IdPlace place;
    };
    std::string_view nameOf(const Definition& d) const { return {names_.data() + d.nameOffset, d.nameSize}; }
    std::uint32_t addName(std::string_view name);
    // The positions in byId_ of the definitions of the ID.
    std::pair<std::uint32_t, std::uint32_t> definitionsOf(std::int32_t id) const;
    void groupNames();
    // The definitions of the model name (any letter case): positions in named_.
    std::pair<std::vector<Keyed>::const_iterator, std::vector<Keyed>::const_iterator>
    definitionsNamed(std::string_view name) const;
    void findingsOfDefinition(std::uint32_t index, const std::function<void(const Finding&)>& each) const;

    std::int32_t maximum_;
    std::vector<Definition> definitions_;
    std::vector<Keyed> byId_;  // after settle(): every definition, by ID, then place
    std::vector<Keyed> named_; // after settle(): the definitions with a model name, by the name's hash, the name
                               // (letter case ignored), the ID and the place
    // After settle(), by definition: whether its ID has other definitions, whether its name has other IDs.
    std::vector<bool> clashes_;
    std::vector<bool> namedTwice_;
    std::vector<Unreadable> unreadable_;
    std::vector<Effect> effects_; // the 2dfx lines of the reported files
    std::string names_;
};
