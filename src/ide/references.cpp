// The objects renumbered in a run, and the rewriting of the lines that refer to them.
// Names are kept lower case (ASCII) and compared as unsigned bytes, the order std::string_view sorts them in.
#include "ide/references.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "ide/integer_text.h"

namespace {

unsigned char lowered(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Compares a lower-case stored name with a name in any letter case: negative, zero or positive.
int compareFolded(std::string_view stored, std::string_view other)
{
    const std::size_t common = std::min(stored.size(), other.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(stored[i]);
        const unsigned char b = lowered(other[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return stored.size() == other.size() ? 0 : (stored.size() < other.size() ? -1 : 1);
}

bool isFieldSpace(char ch) { return ch == ' ' || ch == '\t'; }

} // namespace

std::string_view modelNameOf(std::string_view line)
{
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return {};
    }
    std::string_view field = line.substr(comma + 1);
    field = field.substr(0, field.find(','));
    while (!field.empty() && isFieldSpace(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && (isFieldSpace(field.back()) || field.back() == '\r')) {
        field.remove_suffix(1);
    }
    return field;
}

void RenumberedObjects::add(std::int32_t oldId, std::string_view model, std::int32_t newId)
{
    if (model.size() > std::numeric_limits<std::uint32_t>::max() - names_.size()) {
        throw std::length_error("the model names of the renumbered objects pass 4 GiB");
    }
    const auto offset = static_cast<std::uint32_t>(names_.size());
    for (const char ch : model) {
        names_ += static_cast<char>(lowered(ch));
    }
    if (sortedById_ && !entries_.empty() && entries_.back().oldId > oldId) {
        sortedById_ = false;
    }
    entries_.push_back({oldId, newId, offset, static_cast<std::uint32_t>(model.size())});
    byName_.clear();
}

void RenumberedObjects::sortById() const
{
    if (!sortedById_) {
        // In place: sorting needs no memory beside the entries.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.oldId < b.oldId; });
        sortedById_ = true;
        byName_.clear();
    }
}

void RenumberedObjects::sortByName() const
{
    sortById();
    if (byName_.size() == entries_.size()) {
        return;
    }
    byName_.resize(entries_.size());
    for (std::size_t i = 0; i < byName_.size(); ++i) {
        byName_[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(byName_.begin(), byName_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return nameOf(entries_[a]) < nameOf(entries_[b]); });
}

Lookup RenumberedObjects::byOldId(std::int32_t oldId) const
{
    sortById();
    const auto first =
        std::partition_point(entries_.begin(), entries_.end(), [oldId](const Entry& e) { return e.oldId < oldId; });
    if (first == entries_.end() || first->oldId != oldId) {
        return {};
    }
    if (std::next(first) != entries_.end() && std::next(first)->oldId == oldId) {
        return {Match::Ambiguous};
    }
    return {Match::One, first->newId};
}

Lookup RenumberedObjects::byIdAndModel(std::int32_t oldId, std::string_view model) const
{
    sortById();
    auto entry =
        std::partition_point(entries_.begin(), entries_.end(), [oldId](const Entry& e) { return e.oldId < oldId; });
    if (entry != entries_.end() && entry->oldId == oldId) {
        Lookup found{Match::ModelDiffers};
        for (; entry != entries_.end() && entry->oldId == oldId; ++entry) {
            if (compareFolded(nameOf(*entry), model) == 0) {
                if (found.match == Match::One) {
                    return {Match::Ambiguous};
                }
                found = {Match::One, entry->newId};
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

namespace {

RewriteResult resultOf(std::int32_t oldId, const Lookup& lookup)
{
    switch (lookup.match) {
    case Match::One:
        return {LineRewrite::Replaced, oldId, lookup.newId};
    case Match::None:
        return {LineRewrite::NotRenumbered, oldId};
    case Match::Ambiguous:
        return {LineRewrite::Ambiguous, oldId};
    case Match::ModelDiffers:
        return {LineRewrite::ModelDiffers, oldId};
    case Match::ModelUnderOtherId:
        return {LineRewrite::ModelUnderOtherId, oldId, 0, lookup.otherOldId};
    }
    return {LineRewrite::NotRenumbered, oldId};
}

} // namespace

RewriteResult rewriteEffectLine(std::string_view line, const RenumberedObjects& objects, std::string& out)
{
    std::int32_t oldId = 0;
    std::string_view rest;
    if (readLeadingInt(line, oldId, rest) != IntRead::Ok) {
        return {};
    }
    const RewriteResult result = resultOf(oldId, objects.byOldId(oldId));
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
    while (idStart < line.size() && isFieldSpace(line[idStart])) {
        ++idStart;
    }
    std::int32_t oldId = 0;
    std::string_view rest;
    if (idStart == line.size() || isIntSpace(static_cast<unsigned char>(line[idStart])) ||
        readLeadingInt(line.substr(idStart), oldId, rest) != IntRead::Ok) {
        return {};
    }
    const std::size_t idEnd = line.size() - rest.size();
    std::size_t comma = idEnd;
    while (comma < line.size() && isFieldSpace(line[comma])) {
        ++comma;
    }
    if (comma == line.size() || line[comma] != ',') {
        return {};
    }
    const RewriteResult result = resultOf(oldId, objects.byIdAndModel(oldId, modelNameOf(line)));
    if (result.outcome == LineRewrite::Replaced) {
        out.assign(line.substr(0, idStart));
        appendDecimal(out, result.newId);
        out += line.substr(idEnd);
    }
    return result;
}

bool isWarning(LineRewrite outcome)
{
    return outcome == LineRewrite::Ambiguous || outcome == LineRewrite::ModelDiffers ||
           outcome == LineRewrite::ModelUnderOtherId;
}

std::string whyKept(const RewriteResult& result)
{
    const std::string id = decimalText(result.oldId);
    switch (result.outcome) {
    case LineRewrite::Replaced:
        return "its ID " + id + " was renumbered to " + decimalText(result.newId);
    case LineRewrite::NoId:
        return "it has no readable ID";
    case LineRewrite::NotRenumbered:
        return "its ID " + id + " was not renumbered";
    case LineRewrite::Ambiguous:
        return "it fits more than one renumbered object of ID " + id;
    case LineRewrite::ModelDiffers:
        return "its ID " + id + " was renumbered for another model";
    case LineRewrite::ModelUnderOtherId:
        return "its model was renumbered from ID " + decimalText(result.otherOldId) + ", not " + id;
    }
    return {};
}
