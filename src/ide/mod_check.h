// The check of a mod: what the game would stumble on in its item definition and placement files (IDs and model
// names defined twice, references to nothing, LOD indices out of the file), found from their lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/id_ranges.h"
#include "ide/sections.h"

enum class FindingKind : std::uint8_t {
    Clash,           // an ID defined at more than one place
    NameTwice,       // a model name (letter case ignored) defined under two or more IDs
    Undefined,       // an inst line whose ID no definition has
    OtherName,       // an inst line whose model name is not the one its ID is defined with
    EffectUndefined, // a 2dfx line whose ID no definition has
    PastMax,         // a definition above the highest ID
    LodIndex,        // an inst line whose LOD index is no other inst line of its file
    UnreadableId,    // a line of a section that defines IDs whose ID can't be read
};
inline constexpr std::size_t kFindingKinds = 8;

// The kind as the CSV names it: "clash", "name-twice", ... "unreadable-id".
std::string_view kindName(FindingKind kind);

struct Finding {
    FindingKind kind = FindingKind::Clash;
    IdPlace place{};
    std::int32_t id = 0; // the line's ID, unless UnreadableId
    std::string name{};  // the line's model name (for UnreadableId: its first field), as written
    // Clash: every other place of the ID; NameTwice: the places of the name under other IDs (otherIds beside them);
    // OtherName: the definition of the ID.
    std::vector<IdPlace> others{};
    std::vector<std::int32_t> otherIds{};
    std::string otherName{};     // OtherName: the model name the ID is defined with
    bool outOfRange = false;     // UnreadableId: digits beyond the 32-bit range, not something else
    std::int32_t lodIndex = 0;   // LodIndex: the index the line gives
    std::uint32_t instLines = 0; // LodIndex: how many inst lines its file has (for a record: its area's file)
    // A record of a binary placement file: `place.line` is its number among the inst records (from 1), the name
    // is empty, and a LodIndex's `others` holds the area's text file (line 0).
    bool record = false;
    bool mapValue = false; // UnreadableId: a map file's model value that holds a digit, `name` the value as shown
};

// The text placement file a binary placement file's LOD indices point into: "AREA_streamN.ipl" (any letter case, N
// one or more digits) belongs to "AREA.ipl". Empty for a name of another form.
std::string areaFileName(std::string_view binaryFileName);

// The definitions of every file (those of the folders checked and of the --against folders), one entry per
// definition with its model name, and the findings of the checked files' definition lines. Feed each definition
// file's lines, then settle(), then check the placement files' lines.
class ModCheck {
public:
    explicit ModCheck(std::int32_t maximum) : maximum_(maximum) {}

    // A line of a definition file, after the SectionTracker saw it. Findings are kept for `reported` files only.
    void addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section, std::string_view text,
                           bool reported);
    // Drops what the lines of the last file fed gave: a file that could not be read whole.
    void dropFile(std::uint32_t file);

    // Once every definition file is fed: the findings of the definition files, by file, then line.
    std::vector<Finding> settle();

    // A line of a placement file, after the SectionTracker saw it: `instIndex` is its place among the file's inst
    // lines (from 0) and `instLines` how many the file has. Adds its findings to `found`. After settle().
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
    struct Definition {
        std::int32_t id;
        IdPlace place;
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
        bool reported;
    };
    struct Effect {
        std::int32_t id;
        IdPlace place;
    };
    std::string_view nameOf(const Definition& d) const { return {names_.data() + d.nameOffset, d.nameSize}; }
    // The definitions of the ID, in file and line order, after settle().
    std::pair<const Definition*, const Definition*> definitionsOf(std::int32_t id) const;
    void findClashes(std::vector<Finding>& found) const;
    void findNamesTwice(std::vector<Finding>& found) const;

    std::int32_t maximum_;
    std::vector<Definition> definitions_; // in the order fed; after settle(), by ID, then file and line
    std::vector<Effect> effects_;         // the 2dfx lines of the reported files
    std::vector<Finding> lineFindings_;   // what the definition lines alone tell
    std::string names_;
};
