// Finding an ID among entries sorted by it. A mod's IDs lie in blocks with few gaps, so where an ID lies is first
// guessed from the IDs at both ends, as in a dictionary, before the halving search takes over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// The first entry of [begin, end) whose ID (idOf(entry)) is not below `id`, or `end`: std::lower_bound's answer.
// The first guess is from the IDs at both ends; each next one steps from the last as if every ID between had one
// entry. Four steps at most, then halving what is left: never much worse than std::lower_bound, and one or two
// reads where the IDs are dense, even beside a block far away (a game's IDs and a mod's).
template <class Iterator, class IdOf> Iterator firstWithId(Iterator begin, Iterator end, std::int32_t id, IdOf idOf)
{
    constexpr std::ptrdiff_t kFewLeft = 16;
    if (end - begin <= kFewLeft) {
        return std::partition_point(begin, end, [&](const auto& entry) { return idOf(entry) < id; });
    }
    const std::int64_t low = idOf(*begin);
    const std::int64_t high = idOf(*std::prev(end));
    if (id <= low) {
        return begin;
    }
    if (id > high) {
        return end;
    }
    // low < id <= high: the answer lies in [lo, hi], and each guess in [lo, hi] short of `end`.
    Iterator lo = std::next(begin);
    Iterator hi = end;
    const double share = static_cast<double>(id - low) / static_cast<double>(high - low);
    Iterator probe =
        begin + std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(share * static_cast<double>(end - begin - 1)), 1,
                                           end - begin - 1);
    for (int round = 0; round < 4; ++round) {
        const std::int64_t found = idOf(*probe);
        if (found < id) {
            lo = std::next(probe);
            if (hi - lo <= kFewLeft) {
                break;
            }
            probe = lo + static_cast<std::ptrdiff_t>(std::min<std::int64_t>(id - found - 1, (hi - lo) - 1));
            continue;
        }
        if (probe == lo) {
            return probe;
        }
        const std::int64_t before = idOf(*std::prev(probe));
        if (before < id) {
            return probe;
        }
        hi = std::prev(probe);
        if (hi - lo <= kFewLeft) {
            break;
        }
        probe = hi - static_cast<std::ptrdiff_t>(std::min<std::int64_t>(before - id, hi - lo));
    }
    return std::partition_point(lo, hi, [&](const auto& entry) { return idOf(entry) < id; });
}
