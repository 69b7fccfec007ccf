// Finding an ID among entries sorted by it. A mod's IDs lie in blocks with few gaps, so where an ID lies is first
// guessed from the IDs at both ends, as in a dictionary, before the halving search takes over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// The first entry of [begin, end) whose ID (idOf(entry)) is not below `id`, or `end`: std::lower_bound's answer.
// Three guesses at most, each from the IDs at the ends of what is left, then halving: never much worse than
// std::lower_bound, and one or two reads where the IDs are dense.
template <class Iterator, class IdOf> Iterator firstWithId(Iterator begin, Iterator end, std::int32_t id, IdOf idOf)
{
    constexpr std::ptrdiff_t kFewLeft = 16;
    for (int guess = 0; guess < 3 && end - begin > kFewLeft; ++guess) {
        const std::int64_t low = idOf(*begin);
        const std::int64_t high = idOf(*std::prev(end));
        if (id <= low) {
            return begin;
        }
        if (id > high) {
            return end;
        }
        // low < id <= high: the guess lies within [begin, end), past begin.
        const double share = static_cast<double>(id - low) / static_cast<double>(high - low);
        const auto span = static_cast<double>(end - begin - 1);
        const auto offset = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(share * span), 1, end - begin - 1);
        const Iterator probe = begin + offset;
        if (idOf(*probe) < id) {
            begin = std::next(probe);
        } else if (idOf(*std::prev(probe)) < id) {
            return probe;
        } else {
            end = std::prev(probe);
        }
    }
    return std::partition_point(begin, end, [&](const auto& entry) { return idOf(entry) < id; });
}
