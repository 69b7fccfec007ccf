// The objects renumbered in a run, and the rewriting of the lines that refer to them.
// Names are kept as defined and compared in lower case (ASCII), as unsigned bytes.
#include "references.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "id_search.h"
#include "integer_text.h"

namespace {

unsigned char lowered(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FU;

// Eight bytes of a line, the first in the lowest byte: the top bit of each byte that is no field break (neither
// below 0x21 nor a comma) set, every other bit clear. Each byte is told on its own: no sum carries into the next.
std::uint64_t fieldBytesOf(std::uint64_t word)
{
    const std::uint64_t atLeast21 = ((word & kLow7) + kOnes * (0x80 - 0x21)) | word;
    const std::uint64_t commas = word ^ (kOnes * ',');
    const std::uint64_t noComma = ((commas & kLow7) + kLow7) | commas;
    return atLeast21 & noComma & (kOnes << 7);
}

// The line's bytes from `at`, eight of them or as many as are left followed by zero bytes (field breaks).
std::uint64_t eightBytesAt(std::string_view line, std::size_t at)
{
    std::uint64_t word = 0;
    if (line.size() - at >= 8) {
        // A copy of a size known when compiling: one load.
        std::memcpy(&word, line.data() + at, 8);
    } else {
        std::memcpy(&word, line.data() + at, line.size() - at);
    }
    return word;
}

constexpr bool kWordsAtATime = std::endian::native == std::endian::little;

// The first field break at or after `from`, or the line's size.
std::size_t breakAtOrAfter(std::string_view line, std::size_t from)
{
    if constexpr (kWordsAtATime) {
        for (; from < line.size(); from += 8) {
            const std::uint64_t breaks = ~fieldBytesOf(eightBytesAt(line, from)) & (kOnes << 7);
            if (breaks != 0) {
                return std::min(line.size(), from + static_cast<std::size_t>(std::countr_zero(breaks)) / 8);
            }
        }
        return line.size();
    }
    while (from < line.size() && !isFieldBreak(line[from])) {
        ++from;
    }
    return from;
}

} // namespace

int compareFolded(std::string_view one, std::string_view other)
{
    const std::size_t common = std::min(one.size(), other.size());
    // Bytes that are equal are equal letters in any case: names mostly share a long start, passed over 8 at a time.
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, one.data() + i, 8);
        std::memcpy(&b, other.data() + i, 8);
        if (a != b) {
            break;
        }
    }
    for (; i < common; ++i) {
        const unsigned char a = lowered(one[i]);
        const unsigned char b = lowered(other[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return one.size() == other.size() ? 0 : (one.size() < other.size() ? -1 : 1);
}

bool equalsFolded(std::string_view one, std::string_view other)
{
    // Names are mostly written alike: bytes that are equal need no folding.
    return one.size() == other.size() &&
           (std::memcmp(one.data(), other.data(), one.size()) == 0 || compareFolded(one, other) == 0);
}

bool endsWithFolded(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && compareFolded(text.substr(text.size() - ending.size()), ending) == 0;
}

bool isFieldBreak(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte == ',' || byte <= ' ';
}

std::string_view fieldFrom(std::string_view line, std::size_t& from)
{
    while (from < line.size() && isFieldBreak(line[from])) {
        ++from;
    }
    const std::size_t start = from;
    from = breakAtOrAfter(line, from);
    return {line.data() + start, from - start};
}

std::string_view modelNameOf(std::string_view line)
{
    std::size_t from = 0;
    (void)fieldFrom(line, from);
    return fieldFrom(line, from);
}

std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t most)
{
    std::size_t count = 0;
    const auto field = [&](std::size_t start, std::size_t end) {
        if (count < most) {
            fields[count] = line.substr(start, end - start);
        }
        ++count;
    };
    if constexpr (kWordsAtATime) {
        // Eight bytes at a time: a field starts or ends where a byte is of the other kind than the one before.
        bool inField = false;
        std::size_t start = 0;
        for (std::size_t base = 0; base < line.size(); base += 8) {
            const std::uint64_t inFields = fieldBytesOf(eightBytesAt(line, base)) >> 7;
            for (std::uint64_t changes = inFields ^ ((inFields << 8) | (inField ? 1U : 0U)); changes != 0;
                 changes &= changes - 1) {
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(changes)) / 8;
                if (inField) {
                    field(start, at);
                } else {
                    start = at;
                }
                inField = !inField;
            }
        }
        if (inField) {
            field(start, line.size());
        }
        return count;
    }
    for (std::size_t from = 0;;) {
        const std::string_view next = fieldFrom(line, from);
        if (next.empty()) {
            return count;
        }
        field(static_cast<std::size_t>(next.data() - line.data()), from);
    }
}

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

namespace {

RewriteResult resultOf(std::int32_t oldId, Lookup lookup)
{
    switch (lookup.match) {
    case Match::One:
        return {LineRewrite::Replaced, oldId, lookup.newId};
    case Match::None:
        return {LineRewrite::NotRenumbered, oldId};
    case Match::Ambiguous:
        return {.outcome = LineRewrite::Ambiguous, .oldId = oldId, .places = std::move(lookup.places)};
    case Match::ModelDiffers:
        return {.outcome = LineRewrite::ModelDiffers, .oldId = oldId, .otherModel = lookup.otherModel};
    case Match::ModelUnderOtherId:
        return {LineRewrite::ModelUnderOtherId, oldId, 0, lookup.otherOldId};
    case Match::OneByIdAlone:
        return {.outcome = LineRewrite::ReplacedById,
                .oldId = oldId,
                .newId = lookup.newId,
                .otherModel = lookup.otherModel};
    case Match::DefinedElsewhere:
        return {LineRewrite::DefinedElsewhere, oldId};
    case Match::ElsewhereUnknown:
        return {LineRewrite::ElsewhereUnknown, oldId};
    }
    return {LineRewrite::NotRenumbered, oldId};
}

// "two renumbered objects (a.ide:3, b.ide:7)"
std::string objectsAt(const std::vector<ObjectPlace>& places, const std::vector<std::string>& files)
{
    static constexpr const char* kCounts[] = {"no",  "one",   "two",   "three", "four", "five",
                                              "six", "seven", "eight", "nine",  "ten"};
    std::string text = places.size() < std::size(kCounts) ? kCounts[places.size()] : std::to_string(places.size());
    text += " renumbered objects (";
    for (std::size_t i = 0; i < places.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += places[i].file < files.size() ? files[places[i].file] : "?";
        text += ':';
        text += std::to_string(places[i].line);
    }
    text += ')';
    return text;
}

} // namespace

RewriteResult rewriteEffectLine(std::string_view line, const RenumberedObjects& objects, std::string& out)
{
    std::int32_t oldId = 0;
    std::string_view rest;
    if (readLeadingInt(line, oldId, rest) != IntRead::Ok) {
        return {};
    }
    RewriteResult result = resultOf(oldId, objects.byOldId(oldId));
    if (result.outcome == LineRewrite::Replaced) {
        out.clear();
        appendDecimal(out, result.newId);
        out += rest;
    }
    return result;
}

RewriteResult rewritePlacementLine(std::string_view line, const RenumberedObjects& objects, std::string& out)
{
    std::size_t idStart = 0;
    while (idStart < line.size() && isFieldBreak(line[idStart])) {
        ++idStart;
    }
    std::int32_t oldId = 0;
    std::string_view rest;
    if (idStart == line.size() || readLeadingInt(line.substr(idStart), oldId, rest) != IntRead::Ok) {
        return {};
    }
    const std::size_t idEnd = line.size() - rest.size();
    std::size_t from = idEnd;
    const std::string_view model =
        rest.empty() || !isFieldBreak(rest.front()) ? std::string_view() : fieldFrom(line, from);
    if (model.empty()) {
        return {};
    }
    RewriteResult result = resultOf(oldId, objects.byIdAndModel(oldId, model));
    result.model = model;
    if (isRewritten(result.outcome)) {
        out.assign(line.substr(0, idStart));
        appendDecimal(out, result.newId);
        out += line.substr(idEnd);
    }
    return result;
}

RewriteResult lookUpById(std::int32_t oldId, const RenumberedObjects& objects)
{
    return resultOf(oldId, objects.byIdAlone(oldId));
}

bool isRewritten(LineRewrite outcome)
{
    return outcome == LineRewrite::Replaced || outcome == LineRewrite::ReplacedById;
}

bool isWarning(LineRewrite outcome)
{
    return outcome == LineRewrite::Ambiguous || outcome == LineRewrite::ModelDiffers ||
           outcome == LineRewrite::ModelUnderOtherId || outcome == LineRewrite::ReplacedById ||
           outcome == LineRewrite::DefinedElsewhere;
}

std::string whyKept(const RewriteResult& result, const std::vector<std::string>& files)
{
    const std::string id = decimalText(result.oldId);
    const std::string model(result.model);
    constexpr std::string_view kLeft = "; left as it is";
    switch (result.outcome) {
    case LineRewrite::Replaced:
        return "its ID " + id + " was renumbered to " + decimalText(result.newId);
    case LineRewrite::NoId:
        return "it has no readable ID";
    case LineRewrite::NotRenumbered:
        return "its ID " + id + " was not renumbered";
    case LineRewrite::Ambiguous:
        return "its ID " + id + (model.empty() ? "" : " and model " + model) + (model.empty() ? " fits " : " fit ") +
               objectsAt(result.places, files) + std::string(kLeft);
    case LineRewrite::ModelDiffers:
        return "its ID " + id + " belongs to " + std::string(result.otherModel) + ", not " + model +
               ", in the renumbered files" + std::string(kLeft);
    case LineRewrite::ModelUnderOtherId:
        return "its model " + model + " was renumbered from " + decimalText(result.otherOldId) + ", not " + id +
               std::string(kLeft);
    case LineRewrite::ReplacedById:
        return "its model " + model + " is not the " + std::string(result.otherModel) + " its ID " + id +
               " is defined with; updated by its ID, as the game places it";
    case LineRewrite::DefinedElsewhere:
        return "its ID " + id + " is also defined outside the renumbered files" + std::string(kLeft);
    case LineRewrite::ElsewhereUnknown:
        return "its ID " + id + " was renumbered, but the IDs defined outside the renumbered files are not known" +
               std::string(kLeft);
    }
    return {};
}
