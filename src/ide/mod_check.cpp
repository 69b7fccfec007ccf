// The check's findings over lines. The definitions are kept in the order of their places, with an index sorted by
// ID for the lookups and the clashes and one of the names defined under several IDs; findings are made as asked.
#include "mod_check.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "id_search.h"
#include "integer_text.h"
#include "line_fields.h"

namespace {

// The size of the field array handed to splitFields; checkPlacementLine reads an inst line's LOD
// index from the last of these fields, and only when the line gives exactly this many.
constexpr std::size_t kUsualInstFields = 11;

} // namespace

// Looks the name up by the enum's numeric value, so the table must list its kFindingKinds names in
// the same order as FindingKind.
std::string_view kindName(FindingKind kind)
{
    static constexpr std::array<std::string_view, kFindingKinds> kNames = {
        "clash",    "name-twice", "undefined",     "other-name",     "2dfx-undefined",
        "past-max", "lod-index",  "unreadable-id", "outside-section"};
    return kNames[static_cast<std::size_t>(kind)];
}

// Every name is appended to the one string names_, and the caller keeps the returned offset and a
// size. The guard throws before any offset could pass UINT32_MAX. For example, with names_ at 10
// bytes, adding "abc" returns 10 and leaves 13 bytes.
std::uint32_t ModCheck::addName(std::string_view name)
{
    if (name.size() > UINT32_MAX - names_.size()) {
        throw std::length_error("the model names of the definitions pass 4 GiB");
    }
    const auto offset = static_cast<std::uint32_t>(names_.size());
    names_ += name;
    return offset;
}

void ModCheck::addDefinitionLine(std::uint32_t file, std::uint32_t line, const LineSection& section,
                                 std::string_view text, bool reported)
{
    // Lines of sections that neither define IDs nor are effect sections add nothing.
    const bool definition = section.definesId();
    if (!definition && !section.isEffect()) {
        return;
    }
    std::int32_t id = 0;
    std::string_view rest;
    const IntRead read = readLeadingInt(text, id, rest);
    // An effect line is kept only when its ID reads and the file is reported, for the
    // EffectUndefined check in findingsOf.
    if (!definition) {
        if (read == IntRead::Ok && reported) {
            effects_.push_back({id, {file, line}});
        }
        return;
    }
    // Of an unreadable definition, only the first field is kept as its text, with whether the
    // number ran out of range; like effects, only for reported files.
    if (read != IntRead::Ok) {
        if (reported) {
            std::string_view first;
            (void)splitFields(text, &first, 1);
            unreadable_.push_back(
                {{file, line}, addName(first), static_cast<std::uint32_t>(first.size()), read == IntRead::OutOfRange});
        }
        return;
    }
    // Each index must fit the uint32 field that Keyed entries carry.
    if (definitions_.size() == UINT32_MAX) {
        throw std::length_error("the definitions pass 4294967295");
    }
    const std::string_view name = modelNameOf(text);
    // Definitions are stored for unreported files too, so lookups and clashes see every file fed.
    definitions_.push_back({id, {file, line}, addName(name), static_cast<std::uint32_t>(name.size())});
}

// This only undoes the entries at the back of each list, so it can remove only the file fed last.
// Entries of that file that come before another file's are kept. Names were appended in line
// order, so the smallest dropped offset is where names_ is cut. For definitions that is the last
// one popped; for unreadable lines the minimum is taken.
void ModCheck::dropFile(std::uint32_t file)
{
    const auto ofFile = [file](const auto& each) { return each.place.file == file; };
    std::optional<std::uint32_t> namesFrom;
    while (!definitions_.empty() && ofFile(definitions_.back())) {
        namesFrom = definitions_.back().nameOffset;
        definitions_.pop_back();
    }
    while (!unreadable_.empty() && ofFile(unreadable_.back())) {
        namesFrom = std::min(namesFrom.value_or(UINT32_MAX), unreadable_.back().textOffset);
        unreadable_.pop_back();
    }
    while (!effects_.empty() && ofFile(effects_.back())) {
        effects_.pop_back();
    }
    if (namesFrom) {
        names_.resize(*namesFrom);
    }
}

// Returns the half-open range [first, last) of positions in byId_ that hold `id`, which is empty
// when none do. It needs settle() to have sorted byId_. For example, with keys 5,7,7,9 and id 7
// the result is {1,3}.
std::pair<std::uint32_t, std::uint32_t> ModCheck::definitionsOf(std::int32_t id) const
{
    const auto first = firstWithId(byId_.begin(), byId_.end(), id, [](const Keyed& k) { return k.key; });
    // Most IDs have one definition.
    const auto last = first == byId_.end() || first->key != id ? first
                      : std::next(first) == byId_.end() || std::next(first)->key != id
                          ? std::next(first)
                          : std::upper_bound(first, byId_.end(), id,
                                             [](std::int32_t value, const Keyed& k) { return value < k.key; });
    return {static_cast<std::uint32_t>(first - byId_.begin()), static_cast<std::uint32_t>(last - byId_.begin())};
}

namespace {

// FNV-1a over the name's bytes, letters in lower case (ASCII).
std::int32_t foldedHash(std::string_view name)
{
    // These are the standard 32-bit FNV offset basis and prime. Folding only A–Z gives names that
    // differ only in ASCII case the same hash.
    std::uint32_t hash = 2166136261U;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        hash = (hash ^ (byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte)) * 16777619U;
    }
    // The hash is cast to int32 to fit the signed key of Keyed.
    return static_cast<std::int32_t>(hash);
}

} // namespace

// This rebuilds named_ and namedTwice_ from definitions_. Definitions with an empty model name
// take no part.
void ModCheck::groupNames()
{
    // The definitions grouped by name: ordered by a hash of the name in lower case, then the name (only where two
    // hashes are equal), then the ID and the place, which a group keeps.
    named_.clear();
    namedTwice_.assign(definitions_.size(), false);
    for (std::uint32_t i = 0; i < definitions_.size(); ++i) {
        if (definitions_[i].nameSize > 0) {
            named_.push_back({foldedHash(nameOf(definitions_[i])), i});
        }
    }
    // Sorting by hash first keeps compareFolded off most pairs. Equal names then run in order of
    // ID, and then by index, which definitionsNamed and findingsOfDefinition rely on.
    std::sort(named_.begin(), named_.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        const Definition& x = definitions_[a.definition];
        const Definition& y = definitions_[b.definition];
        const int order = compareFolded(nameOf(x), nameOf(y));
        return order != 0 ? order < 0 : std::tie(x.id, a.definition) < std::tie(y.id, b.definition);
    });
    // A name of one definition, most of them, is told by the next hash alone: its definition is not read again.
    const auto ofName = [&](const Keyed& a, const Keyed& b) {
        return a.key == b.key && equalsFolded(nameOf(definitions_[a.definition]), nameOf(definitions_[b.definition]));
    };
    // Each pass takes one group of case-folded equal names, [group, end).
    for (auto group = named_.begin(); group != named_.end();) {
        const auto end =
            std::find_if(std::next(group), named_.end(), [&](const Keyed& n) { return !ofName(n, *group); });
        // The group is sorted by ID, so its first and last IDs differ exactly when the name is
        // defined under two or more IDs. Every member is then marked. For example, "Tree" under 5
        // and "tree" under 9 are both marked, while "tree" twice under 5 is not.
        if (definitions_[group->definition].id != definitions_[std::prev(end)->definition].id) {
            for (auto n = group; n != end; ++n) {
                namedTwice_[n->definition] = true;
            }
        }
        group = end;
    }
}

// The two partition points follow the sort order of groupNames: first is the first entry not below
// (hash, name), and last ends the run that shares both. It needs groupNames to have run.
std::pair<std::vector<ModCheck::Keyed>::const_iterator, std::vector<ModCheck::Keyed>::const_iterator>
ModCheck::definitionsNamed(std::string_view name) const
{
    const std::int32_t hash = foldedHash(name);
    const auto first = std::partition_point(named_.begin(), named_.end(), [&](const Keyed& k) {
        return k.key < hash || (k.key == hash && compareFolded(nameOf(definitions_[k.definition]), name) < 0);
    });
    const auto last = std::partition_point(first, named_.end(), [&](const Keyed& k) {
        return k.key == hash && equalsFolded(nameOf(definitions_[k.definition]), name);
    });
    return {first, last};
}

// This must run after the last addDefinitionLine or dropFile and before any lookup or finding,
// since it rebuilds byId_, clashes_, named_ and namedTwice_.
void ModCheck::settle()
{
    // The files' definitions mostly come in the order of their IDs already, but for a few files fed last (those
    // of other folders): those are sorted alone and merged in. Equal IDs stay in the order of their places.
    byId_.clear();
    byId_.reserve(definitions_.size());
    for (std::uint32_t i = 0; i < definitions_.size(); ++i) {
        byId_.push_back({definitions_[i].id, i});
    }
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    // The sorted prefix is left alone. For example, keys 1,4,6,3,8 stop being sorted at 3, the
    // tail 3,8 is sorted alone, and the merge gives 1,3,4,6,8. Both steps are stable, so equal IDs
    // stay in index order.
    const auto inOrder = std::is_sorted_until(byId_.begin(), byId_.end(), byKey);
    if (inOrder != byId_.end()) {
        std::stable_sort(inOrder, byId_.end(), byKey);
        std::inplace_merge(byId_.begin(), inOrder, byId_.end(), byKey);
    }
    clashes_.assign(definitions_.size(), false);
    // Adjacent equal keys mark both entries, so a run of three marks all three.
    for (std::size_t i = 1; i < byId_.size(); ++i) {
        if (byId_[i].key == byId_[i - 1].key) {
            clashes_[byId_[i].definition] = true;
            clashes_[byId_[i - 1].definition] = true;
        }
    }
    groupNames();
}

// Without a check, the places are the list held in own_. With one, they are read through named_ or
// byId_ as byName_ picks, at the position that skips the excluded run.
IdPlace OtherPlaces::place(std::size_t i) const
{
    if (check_ == nullptr) {
        return own_[i];
    }
    const auto& index = byName_ ? check_->named_ : check_->byId_;
    return check_->definitions_[index[position(i)].definition].place;
}

std::int32_t OtherPlaces::id(std::size_t i) const
{
    if (check_ == nullptr) {
        return ownIds_[i];
    }
    const auto& index = byName_ ? check_->named_ : check_->byId_;
    return check_->definitions_[index[position(i)].definition].id;
}

// The range from first_ is read with the positions [skipFrom_, skipTo_) left out. For example,
// with first_ 4, skipFrom_ 6 and skipTo_ 7, i of 0, 1 and 2 map to 4, 5 and 7.
std::uint32_t OtherPlaces::position(std::size_t i) const
{
    const auto at = first_ + static_cast<std::uint32_t>(i);
    return at < skipFrom_ ? at : at + (skipTo_ - skipFrom_);
}

// This gives up to three findings for one definition, in this order: clash, name twice, past the
// maximum. It needs settle().
void ModCheck::findingsOfDefinition(std::uint32_t index, const std::function<void(const Finding&)>& each) const
{
    const Definition& d = definitions_[index];
    const std::string_view name = nameOf(d);
    if (clashes_[index]) {
        const auto [first, last] = definitionsOf(d.id);
        // Its own place among its ID's: by place, which is the order of the indices.
        const auto self = static_cast<std::uint32_t>(
            std::lower_bound(byId_.begin() + first, byId_.begin() + last, index,
                             [](const Keyed& k, std::uint32_t value) { return k.definition < value; }) -
            byId_.begin());
        each({.kind = FindingKind::Clash,
              .place = d.place,
              .id = d.id,
              .name = std::string(name),
              .others = OtherPlaces(*this, false, first, self, self + 1, last)});
    }
    if (namedTwice_[index]) {
        const auto [from, to] = definitionsNamed(name);
        // Its ID's own definitions of the name are no other places.
        const auto idOf = [&](const Keyed& k) { return definitions_[k.definition].id; };
        // Within a name's range, entries run by ID, so all of d's own ID forms one run [sameFrom,
        // sameTo), itself included, and that run is skipped.
        const auto sameFrom = std::partition_point(from, to, [&](const Keyed& k) { return idOf(k) < d.id; });
        const auto sameTo = std::partition_point(sameFrom, to, [&](const Keyed& k) { return idOf(k) == d.id; });
        const auto at = [&](auto it) { return static_cast<std::uint32_t>(it - named_.begin()); };
        each({.kind = FindingKind::NameTwice,
              .place = d.place,
              .id = d.id,
              .name = std::string(name),
              .others = OtherPlaces(*this, true, at(from), at(sameFrom), at(sameTo), at(to))});
    }
    if (d.id > maximum_) {
        each({.kind = FindingKind::PastMax, .place = d.place, .id = d.id, .name = std::string(name)});
    }
}

void ModCheck::findingsOf(std::uint32_t file, const std::function<void(const Finding&)>& each) const
{
    // Three lists in the order of their places, the file's part of each merged by line: a line is a definition, an
    // unreadable one or a 2dfx line, never two of them.
    const auto partOf = [file](const auto& all) {
        const auto first =
            std::partition_point(all.begin(), all.end(), [&](const auto& e) { return e.place.file < file; });
        return std::pair{first,
                         std::partition_point(first, all.end(), [&](const auto& e) { return e.place.file == file; })};
    };
    auto [definition, definitionsEnd] = partOf(definitions_);
    auto [unreadable, unreadableEnd] = partOf(unreadable_);
    auto [effect, effectsEnd] = partOf(effects_);
    // UINT64_MAX marks a used-up list. It is wider than any uint32 line, so it never ties with a
    // real one.
    const auto lineOf = [](auto at, auto end) { return at == end ? UINT64_MAX : std::uint64_t{at->place.line}; };
    while (definition != definitionsEnd || unreadable != unreadableEnd || effect != effectsEnd) {
        const std::uint64_t line = std::min(
            {lineOf(definition, definitionsEnd), lineOf(unreadable, unreadableEnd), lineOf(effect, effectsEnd)});
        if (lineOf(definition, definitionsEnd) == line) {
            findingsOfDefinition(static_cast<std::uint32_t>(definition - definitions_.begin()), each);
            ++definition;
        } else if (lineOf(unreadable, unreadableEnd) == line) {
            each({.kind = FindingKind::UnreadableId,
                  .place = unreadable->place,
                  .name = names_.substr(unreadable->textOffset, unreadable->textSize),
                  .outOfRange = unreadable->outOfRange});
            ++unreadable;
        } else {
            // An effect is reported only when no definition in any file has its ID.
            if (const auto [first, last] = definitionsOf(effect->id); first == last) {
                each({.kind = FindingKind::EffectUndefined, .place = effect->place, .id = effect->id});
            }
            ++effect;
        }
    }
}

void ModCheck::checkPlacementLine(std::uint32_t file, std::uint32_t line, const LineSection& section,
                                  std::string_view text, std::uint32_t instIndex, std::uint32_t instLines,
                                  std::vector<Finding>& found) const
{
    // Content lines outside any section are checked too, but only to be reported as
    // OutsideSection.
    const bool outside = section.kind == LineKind::Content && section.section == Keyword::None;
    if (!isInstLine(section) && !outside) {
        return;
    }
    std::array<std::string_view, kUsualInstFields> fields{};
    const std::size_t count = splitFields(text, fields.data(), fields.size());
    std::int32_t id = 0;
    std::string_view rest;
    // Lines with no fields, or whose first field is not an integer, give no findings.
    if (count == 0 || readLeadingInt(fields[0], id, rest) != IntRead::Ok) {
        return;
    }
    // When the line has one field, fields[1] is the empty view the array was value-initialised
    // with.
    const std::string_view name = fields[1];
    if (outside) {
        // A placement by its look: a model name after the ID, which begins with a letter or "_".
        const char first = name.empty() ? '\0' : name.front();
        if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_') {
            found.push_back(
                {.kind = FindingKind::OutsideSection, .place = {file, line}, .id = id, .name = std::string(name)});
        }
        return;
    }
    const auto [first, last] = definitionsOf(id);
    const auto definitionAt = [&](std::uint32_t at) -> const Definition& { return definitions_[byId_[at].definition]; };
    if (first == last) {
        found.push_back({.kind = FindingKind::Undefined, .place = {file, line}, .id = id, .name = std::string(name)});
    } else if (!name.empty() && std::none_of(byId_.begin() + first, byId_.begin() + last, [&](const Keyed& k) {
                   return equalsFolded(nameOf(definitions_[k.definition]), name);
               })) {
        Finding finding{.kind = FindingKind::OtherName,
                        .place = {file, line},
                        .id = id,
                        .name = std::string(name),
                        .others = {definitionAt(first).place},
                        .otherName = std::string(nameOf(definitionAt(first)))};
        // The first entry of the name's range, its lowest ID, is offered as where the name is
        // defined.
        if (const auto [named, namedEnd] = definitionsNamed(name); named != namedEnd) {
            const Definition& elsewhere = definitions_[named->definition];
            finding.nameDefined = std::pair{elsewhere.place, elsewhere.id};
        }
        found.push_back(std::move(finding));
    }
    std::int32_t lod = 0;
    // A LOD index of -1 means none. Any other value is reported when it is negative, at or past
    // instLines, or equal to the line's own index. For example, with instLines 3 and instIndex 1,
    // the values 1, 3 and -2 are reported, and 2 and -1 are not.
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

// `record` stands in the place's line field, and the findings are marked as records. area->second
// is the count its LOD index is checked against, and area->first is the file named as the other
// place. This check, unlike the text one, does not test for a self reference.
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

// This maps "<stem>_stream<digits>.ipl" to "<stem>.ipl", with the suffix and "_stream" matched
// without regard to case. The result always ends in lower-case ".ipl". For example,
// "Road_STREAM12.IPL" becomes "Road.ipl". Any other form gives an empty string.
std::string areaFileName(std::string_view binaryFileName)
{
    constexpr std::string_view kStream = "_stream";
    constexpr std::string_view kExtension = ".ipl";
    if (binaryFileName.size() <= kExtension.size() || !endsWithFolded(binaryFileName, kExtension)) {
        return {};
    }
    std::string_view stem = binaryFileName.substr(0, binaryFileName.size() - kExtension.size());
    // When the stem is all digits, find_last_not_of yields npos, and npos + 1 wraps to 0, so
    // digits is the whole stem. The size test below then rejects it.
    const std::size_t digits = stem.size() - (stem.find_last_not_of("0123456789") + 1);
    // At least one digit is needed, plus "_stream", plus at least one byte before it, so
    // "_stream1.ipl" gives nothing.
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
