// The IDs a batch should hand out, and the trouble of a block from a given start. A block that wraps past
// 2147483647 is two ranges, each looked at in turn; bounds are computed in 64 bits.
#include "id_rules.h"

#include <algorithm>

std::vector<IdRange> builtInReservedIds() { return {{2, 3}, {290, 319}, {374, 399}}; }

IdBounds defaultIdBounds() { return {1, kDefaultHighestId, builtInReservedIds()}; }

namespace {

constexpr std::uint64_t kAllIds = std::uint64_t{1} << 32U;

// The block's IDs in the order handed out: one range, or two when it wraps past the highest ID.
std::vector<IdRange> blockRanges(std::int32_t start, std::uint64_t count)
{
    if (count == 0) {
        return {};
    }
    const std::uint64_t ids = std::min(count, kAllIds);
    const std::int64_t last = std::int64_t{start} + static_cast<std::int64_t>(ids) - 1;
    if (last <= kHighestId) {
        return {{start, static_cast<std::int32_t>(last)}};
    }
    std::vector<IdRange> ranges{{start, kHighestId}};
    if (start > kLowestId) {
        const std::int64_t wrapped = last - kHighestId; // IDs after the wrap
        ranges.push_back({kLowestId, static_cast<std::int32_t>(std::min<std::int64_t>(
                                         std::int64_t{kLowestId} + wrapped - 1, std::int64_t{start} - 1))});
    }
    return ranges;
}

} // namespace

BlockTrouble troubleOfBlock(std::int32_t start, std::uint64_t count, const IdBounds& bounds, const UsedIds* definitions)
{
    BlockTrouble trouble;
    for (const IdRange& range : blockRanges(start, count)) {
        trouble.passesMaximum = trouble.passesMaximum || range.last > bounds.maximum;
        trouble.goesBelowZero = trouble.goesBelowZero || range.first < 0;
        for (const IdRange& reserved : bounds.reserved) {
            const std::int32_t first = std::max(reserved.first, range.first);
            const std::int32_t last = std::min(reserved.last, range.last);
            if (first <= last) {
                trouble.firstReserved = trouble.reservedMet == 0 ? first : trouble.firstReserved;
                trouble.reservedMet += IdRange{first, last}.count();
            }
        }
        if (definitions != nullptr) {
            const DefinedIn defined = definitions->definedIn(range);
            if (trouble.defined.count == 0) {
                trouble.defined = defined;
            } else {
                trouble.defined.count += defined.count;
            }
        }
    }
    return trouble;
}

bool refusesBlock(const BlockTrouble& trouble) { return trouble.passesMaximum || trouble.defined.count > 0; }

std::vector<BlockClash> blockClashes(std::int32_t start, std::uint64_t count, const UsedIds& definitions,
                                     std::size_t limit)
{
    std::vector<BlockClash> clashes;
    for (const IdRange& range : blockRanges(start, count)) {
        for (const auto& [id, place] : definitions.firstDefinedIn(range, limit - clashes.size())) {
            // The index counts from the start, around the wrap past 2147483647 too.
            const auto index =
                static_cast<std::uint32_t>(static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(start));
            clashes.push_back({id, index, place});
        }
    }
    return clashes;
}
