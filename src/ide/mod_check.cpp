// The check's findings over lines. Definitions are sorted once by ID for the placements' lookups; the names are
// compared through an index sorted by name, built and dropped within settle().
#include "ide/mod_check.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "ide/id_search.h"
#include "ide/integer_text.h"
#include "ide/references.h"

namespace {

constexpr std::size_t kUsualInstFields = 11;

bool placedBefore(const IdPlace& a, const IdPlace& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); }

} // namespace

std::string_view kindName(FindingKind kind)
{
    static constexpr std::array<std::string_view, kFindingKinds> kNames = {
        "clash", "name-twice", "undefined", "other-name", "2dfx-undefined", "past-max", "lod-index", "unreadable-id"};
    return kNames[static_cast<std::size_t>(kind)];
}

void ModCheck::addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section,
                                 std::string_view text, bool reported)
{
    const bool definition = section.definesId();
    if (!definition && !section.isEffect()) {
        return;
    }
    std::int32_t id = 0;
    std::string_view rest;
    const IntRead read = readLeadingInt(text, id, rest);
    if (!definition) {
        if (read == IntRead::Ok && reported) {
            effects_.push_back({id, {file, line}});
        }
        return;
    }
    if (read != IntRead::Ok) {
        if (reported) {
            std::string_view first;
            (void)splitFields(text, &first, 1);
            Finding finding{.kind = FindingKind::UnreadableId, .place = {file, line}, .name = std::string(first)};
            finding.outOfRange = read == IntRead::OutOfRange;
            lineFindings_.push_back(std::move(finding));
        }
        return;
    }
    const std::string_view name = modelNameOf(text);
    if (name.size() > UINT32_MAX - names_.size()) {
        throw std::length_error("the model names of the definitions pass 4 GiB");
    }
    definitions_.push_back({id,
                            {file, line},
                            static_cast<std::uint32_t>(names_.size()),
                            static_cast<std::uint32_t>(name.size()),
                            reported});
    names_ += name;
    if (reported && id > maximum_) {
        lineFindings_.push_back(
            {.kind = FindingKind::PastMax, .place = {file, line}, .id = id, .name = std::string(name)});
    }
}

void ModCheck::dropFile(std::uint32_t file)
{
    const auto ofFile = [file](const auto& each) { return each.place.file == file; };
    while (!definitions_.empty() && ofFile(definitions_.back())) {
        names_.resize(definitions_.back().nameOffset);
        definitions_.pop_back();
    }
    while (!effects_.empty() && ofFile(effects_.back())) {
        effects_.pop_back();
    }
    while (!lineFindings_.empty() && ofFile(lineFindings_.back())) {
        lineFindings_.pop_back();
    }
}

std::pair<const ModCheck::Definition*, const ModCheck::Definition*> ModCheck::definitionsOf(std::int32_t id) const
{
    const auto first =
        firstWithId(definitions_.begin(), definitions_.end(), id, [](const Definition& d) { return d.id; });
    // Most IDs have one definition.
    const auto last = first == definitions_.end() || first->id != id ? first
                      : std::next(first) == definitions_.end() || std::next(first)->id != id
                          ? std::next(first)
                          : std::upper_bound(first, definitions_.end(), id,
                                             [](std::int32_t value, const Definition& d) { return value < d.id; });
    return {definitions_.data() + (first - definitions_.begin()), definitions_.data() + (last - definitions_.begin())};
}

void ModCheck::findClashes(std::vector<Finding>& found) const
{
    for (auto group = definitions_.begin(); group != definitions_.end();) {
        const auto end =
            std::find_if(group, definitions_.end(), [&](const Definition& d) { return d.id != group->id; });
        if (end - group > 1) {
            for (auto d = group; d != end; ++d) {
                if (!d->reported) {
                    continue;
                }
                Finding finding{
                    .kind = FindingKind::Clash, .place = d->place, .id = d->id, .name = std::string(nameOf(*d))};
                for (auto other = group; other != end; ++other) {
                    if (other != d) {
                        finding.others.push_back(other->place);
                    }
                }
                found.push_back(std::move(finding));
            }
        }
        group = end;
    }
}

namespace {

// FNV-1a over the name's bytes, letters in lower case (ASCII).
std::uint32_t foldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261U;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        hash = (hash ^ (byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte)) * 16777619U;
    }
    return hash;
}

} // namespace

void ModCheck::findNamesTwice(std::vector<Finding>& found) const
{
    // The definitions grouped by name: ordered by a hash of the name in lower case, then the name (only where
    // two hashes are equal), then the order the definitions already have (by ID, then place), which a group keeps.
    // Which group comes first does not matter: the findings are put in the order of their places at the end.
    struct Named {
        std::uint32_t hash;
        std::uint32_t index;
    };
    std::vector<Named> named;
    for (std::uint32_t i = 0; i < definitions_.size(); ++i) {
        if (definitions_[i].nameSize > 0) {
            named.push_back({foldedHash(nameOf(definitions_[i])), i});
        }
    }
    std::sort(named.begin(), named.end(), [&](const Named& a, const Named& b) {
        if (a.hash != b.hash) {
            return a.hash < b.hash;
        }
        const int order = compareFolded(nameOf(definitions_[a.index]), nameOf(definitions_[b.index]));
        return order != 0 ? order < 0 : a.index < b.index;
    });
    // A name of one definition, most of them, is told by the next hash alone: its definition is not read again.
    const auto ofName = [&](const Named& a, const Named& b) {
        return a.hash == b.hash && equalsFolded(nameOf(definitions_[a.index]), nameOf(definitions_[b.index]));
    };
    for (auto group = named.begin(); group != named.end();) {
        const auto end =
            std::find_if(std::next(group), named.end(), [&](const Named& n) { return !ofName(n, *group); });
        const bool severalIds =
            end - group > 1 && definitions_[group->index].id != definitions_[std::prev(end)->index].id;
        for (auto d = group; severalIds && d != end; ++d) {
            const Definition& here = definitions_[d->index];
            if (!here.reported) {
                continue;
            }
            Finding finding{
                .kind = FindingKind::NameTwice, .place = here.place, .id = here.id, .name = std::string(nameOf(here))};
            for (auto other = group; other != end; ++other) {
                if (definitions_[other->index].id != here.id) {
                    finding.others.push_back(definitions_[other->index].place);
                    finding.otherIds.push_back(definitions_[other->index].id);
                }
            }
            found.push_back(std::move(finding));
        }
        group = end;
    }
}

std::vector<Finding> ModCheck::settle()
{
    // The files' definitions mostly come in the order of their IDs already, but for a few files fed last (those
    // of other folders): those are sorted alone and merged in, which keeps the order of equal IDs as a stable sort.
    const auto byId = [](const Definition& a, const Definition& b) { return a.id < b.id; };
    const auto inOrder = std::is_sorted_until(definitions_.begin(), definitions_.end(), byId);
    if (inOrder != definitions_.end()) {
        std::stable_sort(inOrder, definitions_.end(), byId);
        std::inplace_merge(definitions_.begin(), inOrder, definitions_.end(), byId);
    }
    std::vector<Finding> found = std::move(lineFindings_);
    lineFindings_ = {};
    findClashes(found);
    findNamesTwice(found);
    for (const Effect& effect : effects_) {
        const auto [first, last] = definitionsOf(effect.id);
        if (first == last) {
            found.push_back({.kind = FindingKind::EffectUndefined, .place = effect.place, .id = effect.id});
        }
    }
    effects_ = {};
    std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
        return placedBefore(a.place, b.place) || (a.place == b.place && a.kind < b.kind);
    });
    return found;
}

void ModCheck::checkPlacementLine(std::uint32_t file, std::uint32_t line, const LineSection& section,
                                  std::string_view text, std::uint32_t instIndex, std::uint32_t instLines,
                                  std::vector<Finding>& found) const
{
    if (section.kind != LineKind::Content || section.section != Keyword::Inst) {
        return;
    }
    std::array<std::string_view, kUsualInstFields> fields{};
    const std::size_t count = splitFields(text, fields.data(), fields.size());
    std::int32_t id = 0;
    std::string_view rest;
    if (count == 0 || readLeadingInt(fields[0], id, rest) != IntRead::Ok) {
        return;
    }
    const std::string_view name = fields[1];
    const auto [first, last] = definitionsOf(id);
    if (first == last) {
        found.push_back({.kind = FindingKind::Undefined, .place = {file, line}, .id = id, .name = std::string(name)});
    } else if (!name.empty() &&
               std::none_of(first, last, [&](const Definition& d) { return equalsFolded(nameOf(d), name); })) {
        found.push_back({.kind = FindingKind::OtherName,
                         .place = {file, line},
                         .id = id,
                         .name = std::string(name),
                         .others = {first->place},
                         .otherName = std::string(nameOf(*first))});
    }
    std::int32_t lod = 0;
    if (count == kUsualInstFields && readLeadingInt(fields[kUsualInstFields - 1], lod, rest) == IntRead::Ok &&
        lod != -1 &&
        (lod < 0 || static_cast<std::uint32_t>(lod) >= instLines || static_cast<std::uint32_t>(lod) == instIndex)) {
        Finding finding{.kind = FindingKind::LodIndex, .place = {file, line}, .id = id, .name = std::string(name)};
        finding.lodIndex = lod;
        finding.instLines = instLines;
        found.push_back(std::move(finding));
    }
}

void ModCheck::checkPlacedId(IdPlace place, std::int32_t id, bool record, std::vector<Finding>& found) const
{
    if (const auto [first, last] = definitionsOf(id); first == last) {
        Finding finding{.kind = FindingKind::Undefined, .place = place, .id = id};
        finding.record = record;
        found.push_back(std::move(finding));
    }
}

void ModCheck::checkRecord(std::uint32_t file, std::uint32_t record, std::int32_t id, std::int32_t lodIndex,
                           const std::optional<std::pair<std::uint32_t, std::uint32_t>>& area,
                           std::vector<Finding>& found) const
{
    checkPlacedId({file, record}, id, true, found);
    if (area && lodIndex != -1 && (lodIndex < 0 || static_cast<std::uint32_t>(lodIndex) >= area->second)) {
        Finding finding{.kind = FindingKind::LodIndex, .place = {file, record}, .id = id, .record = true};
        finding.lodIndex = lodIndex;
        finding.instLines = area->second;
        finding.others = {{area->first, 0}};
        found.push_back(std::move(finding));
    }
}

std::string areaFileName(std::string_view binaryFileName)
{
    constexpr std::string_view kStream = "_stream";
    constexpr std::string_view kExtension = ".ipl";
    if (binaryFileName.size() <= kExtension.size() || !endsWithFolded(binaryFileName, kExtension)) {
        return {};
    }
    std::string_view stem = binaryFileName.substr(0, binaryFileName.size() - kExtension.size());
    const std::size_t digits = stem.size() - (stem.find_last_not_of("0123456789") + 1);
    if (digits == 0 || stem.size() < digits + kStream.size() + 1) {
        return {};
    }
    stem.remove_suffix(digits);
    if (compareFolded(stem.substr(stem.size() - kStream.size()), kStream) != 0) {
        return {};
    }
    stem.remove_suffix(kStream.size());
    return std::string(stem) + std::string(kExtension);
}
