// A folder's ID definitions for the tests of the ID ranges and of the report of them: given as (file, line, ID),
// in any order, and the bounds of free IDs from a minimum on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "ide/id_ranges.h"

namespace unit {

struct Definition {
    std::uint32_t file;
    std::uint32_t line;
    std::int32_t id;
};

inline UsedIds usedIds(std::initializer_list<Definition> definitions)
{
    IdDefinitions collected;
    for (const Definition& d : definitions) {
        collected.add(d.file, d.line, d.id);
    }
    return std::move(collected).sorted();
}

// Free IDs from `minimum` on, with no other bound.
inline IdBounds from(std::int32_t minimum) { return {minimum, kHighestId, {}}; }

} // namespace unit
