// The IDs a batch should hand out: up to a highest ID, and none of the reserved ones, which the engine uses for
// objects of its own; and what a block of IDs from a given start meets of the IDs it should not have.
#pragma once

#include <cstdint>
#include <vector>

#include "id_ranges.h"

// The highest ID of the object table by default.
inline constexpr std::int32_t kDefaultHighestId = 19999;

// The IDs reserved by default: those the engine gives uses of its own, some without a definition in any file.
std::vector<IdRange> builtInReservedIds();

// The default bounds: from 1 to the highest ID of the object table, the built-in reserved IDs left out.
IdBounds defaultIdBounds();

// What a block of IDs handed out from a start ID, one after another (after 2147483647 comes -2147483648),
// meets that it should not: each "first" is the first such ID in the order handed out.
struct BlockTrouble {
    bool passesMaximum = false; // an ID above the bounds' maximum
    bool goesBelowZero = false;
    std::uint64_t reservedMet = 0; // how many of its IDs are reserved
    std::int32_t firstReserved = 0;
    DefinedIn defined{}; // the IDs of `definitions` it meets: count, first and its place
    bool any() const { return passesMaximum || goesBelowZero || reservedMet > 0 || defined.count > 0; }
    bool operator==(const BlockTrouble&) const = default;
};

// Whether a block with this trouble is refused unless forced: it passes the maximum or hands out an ID that another
// definition holds, which would make a clash. IDs below 0 and reserved ones are only said.
bool refusesBlock(const BlockTrouble& trouble);

// A new ID of a block that another definition holds: the ID, the index of the object it goes to (0 for the block's
// first) and the first place of the other definition.
struct BlockClash {
    std::int32_t id;
    std::uint64_t index;
    IdPlace other;
    bool operator==(const BlockClash&) const = default;
};

// The first `limit` IDs of `count` from `start` that `definitions` hold, in the order handed out.
std::vector<BlockClash> blockClashes(std::int32_t start, std::uint64_t count, const UsedIds& definitions,
                                     std::size_t limit);

// The trouble of `count` IDs from `start` with the bounds' maximum and reserved IDs (not its minimum: the start is
// the user's) and, when given, with the IDs other definitions use.
BlockTrouble troubleOfBlock(std::int32_t start, std::uint64_t count, const IdBounds& bounds,
                            const UsedIds* definitions = nullptr);
