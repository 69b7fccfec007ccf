// Names are kept as defined in one buffer and compared in lower case (ASCII), as unsigned bytes; the runs are
// sorted and merged in place.
#include "renumbered_objects.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "id_search.h"
#include "line_fields.h"

void RenumberedObjects::add(std::int32_t oldId, std::string_view model, std::int32_t newId, ObjectPlace place)
{
    if (model.size() > std::numeric_limits<std::uint32_t>::max() - names_.size()) {
        throw std::length_error("the model names of the renumbered objects pass 4 GiB");
    }
    const auto offset = static_cast<std::uint32_t>(names_.size());
    names_ += model;
    entries_.push_back({oldId, newId, offset, static_cast<std::uint32_t>(model.size()), place});
    byName_.clear();
}

namespace {

// The order of the runs: by old ID, the objects of one ID in the order they were defined in, as the caller numbers
// its files in that order.
template <class Entry> bool definedBefore(const Entry& a, const Entry& b)
{
    return std::tie(a.oldId, a.place.file, a.place.line) < std::tie(b.oldId, b.place.file, b.place.line);
}

} // namespace

void RenumberedObjects::settleRunsAfterAdding() const
{
    const auto begin = entries_.begin();
    if (sortedEnd_ < entries_.size()) {
        // In place: sorting needs no memory beside the entries. A file's objects mostly come in the order of their IDs.
        const auto added = begin + static_cast<std::ptrdiff_t>(sortedEnd_);
        if (!std::is_sorted(added, entries_.end(), definedBefore<Entry>)) {
            std::sort(added, entries_.end(), definedBefore<Entry>);
        }
        runStarts_.push_back(sortedEnd_);
        sortedEnd_ = entries_.size();
        byName_.clear();
    }
    // A merge takes memory for the smaller of its two runs at most: never more than half the entries.
    while (runStarts_.size() >= 2) {
        const std::size_t last = runStarts_.back();
        const std::size_t before = runStarts_[runStarts_.size() - 2];
        const bool inOrder = !definedBefore(entries_[last], entries_[last - 1]);
        if (!inOrder && entries_.size() - last < last - before) {
            break;
        }
        if (!inOrder) {
            std::inplace_merge(begin + static_cast<std::ptrdiff_t>(before), begin + static_cast<std::ptrdiff_t>(last),
                               entries_.end(), definedBefore<Entry>);
        }
        runStarts_.pop_back();
    }
}

void RenumberedObjects::mergeRunsAfterAdding() const
{
    settleRuns();
    const auto begin = entries_.begin();
    while (runStarts_.size() >= 2) {
        const std::size_t last = runStarts_.back();
        std::inplace_merge(begin + static_cast<std::ptrdiff_t>(runStarts_[runStarts_.size() - 2]),
                           begin + static_cast<std::ptrdiff_t>(last), entries_.end(), definedBefore<Entry>);
        runStarts_.pop_back();
        byName_.clear();
    }
}

void RenumberedObjects::sortByName() const
{
    mergeRuns();
    if (byName_.size() == entries_.size()) {
        return;
    }
    byName_.resize(entries_.size());
    for (std::size_t i = 0; i < byName_.size(); ++i) {
        byName_[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(byName_.begin(), byName_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return compareFolded(nameOf(entries_[a]), nameOf(entries_[b])) < 0;
    });
}

bool RenumberedObjects::noneElsewhere(std::int32_t id) const
{
    if (!definedElsewhere_) {
        return false;
    }
    const auto range = std::partition_point(definedElsewhere_->begin(), definedElsewhere_->end(),
                                            [id](const IdRange& r) { return r.last < id; });
    return range == definedElsewhere_->end() || range->first > id;
}

std::pair<RenumberedObjects::EntryIt, RenumberedObjects::EntryIt> RenumberedObjects::ofIdInRun(std::size_t run,
                                                                                               std::int32_t oldId) const
{
    const auto end = run + 1 < runStarts_.size() ? entries_.begin() + static_cast<std::ptrdiff_t>(runStarts_[run + 1])
                                                 : entries_.end();
    return {firstWithId(entries_.begin() + static_cast<std::ptrdiff_t>(runStarts_[run]), end, oldId,
                        [](const Entry& e) { return e.oldId; }),
            end};
}

Lookup RenumberedObjects::byOldId(std::int32_t oldId) const
{
    settleRuns();
    // The runs in the order they were made, so that the places of one ID come in the order they were defined in.
    Lookup found;
    ObjectPlace firstPlace;
    for (std::size_t run = 0; run < runStarts_.size(); ++run) {
        for (auto [entry, end] = ofIdInRun(run, oldId); entry != end && entry->oldId == oldId; ++entry) {
            if (found.match == Match::None) {
                found.match = Match::One;
                found.newId = entry->newId;
                firstPlace = entry->place;
                continue;
            }
            // Rare: only for an ID of two or more objects are the places gathered.
            if (found.match == Match::One) {
                found = {Match::Ambiguous};
                found.places.push_back(firstPlace);
            }
            found.places.push_back(entry->place);
        }
    }
    return found;
}

Lookup RenumberedObjects::byIdAndModel(std::int32_t oldId, std::string_view model) const
{
    mergeRuns();
    auto entry = firstWithId(entries_.begin(), entries_.end(), oldId, [](const Entry& e) { return e.oldId; });
    if (entry != entries_.end() && entry->oldId == oldId) {
        const auto first = entry;
        std::size_t fitting = 0;
        std::int32_t newId = 0;
        for (; entry != entries_.end() && entry->oldId == oldId; ++entry) {
            if (equalsFolded(nameOf(*entry), model)) {
                ++fitting;
                newId = entry->newId;
            }
        }
        if (fitting == 0) {
            if (std::next(first) == entry && noneElsewhere(oldId)) {
                return {.match = Match::OneByIdAlone, .newId = first->newId, .otherModel = nameOf(*first)};
            }
            return {.match = Match::ModelDiffers, .otherModel = nameOf(*first)};
        }
        if (fitting == 1) {
            return {Match::One, newId};
        }
        // Rare: only here are the places gathered.
        Lookup found{Match::Ambiguous};
        for (auto place = first; place != entry; ++place) {
            if (equalsFolded(nameOf(*place), model)) {
                found.places.push_back(place->place);
            }
        }
        return found;
    }
    sortByName();
    const auto named = std::partition_point(byName_.begin(), byName_.end(), [this, model](std::uint32_t i) {
        return compareFolded(nameOf(entries_[i]), model) < 0;
    });
    if (named != byName_.end() && compareFolded(nameOf(entries_[*named]), model) == 0) {
        return {Match::ModelUnderOtherId, 0, entries_[*named].oldId};
    }
    return {};
}

std::optional<std::int32_t> RenumberedObjects::newIdByIdAlone(std::int32_t oldId) const
{
    if (!definedElsewhere_) {
        return std::nullopt;
    }
    settleRuns();
    std::optional<std::int32_t> newId;
    for (std::size_t run = 0; run < runStarts_.size(); ++run) {
        for (auto [entry, end] = ofIdInRun(run, oldId); entry != end && entry->oldId == oldId; ++entry) {
            if (newId) {
                return std::nullopt; // two objects of the ID
            }
            newId = entry->newId;
        }
    }
    return newId && noneElsewhere(oldId) ? newId : std::nullopt;
}

Lookup RenumberedObjects::byIdAlone(std::int32_t oldId) const
{
    Lookup found = byOldId(oldId);
    if (found.match != Match::None && !definedElsewhere_) {
        return {Match::ElsewhereUnknown};
    }
    if (found.match == Match::One && !noneElsewhere(oldId)) {
        return {Match::DefinedElsewhere, found.newId};
    }
    return found;
}
