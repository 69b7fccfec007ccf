// A finding's place is its file and line from the check's list of files; a list of other places is cut after the
// first few, so that a model placed a thousand times still says its finding on one line.
#include "run/finding_text.h"

#include <algorithm>

#include "ide/integer_text.h"
#include "run/change_map.h"

namespace {

// "FILE:LINE"; a file as a whole (line 0) by its name alone.
std::string placeText(const IdPlace& place, const std::vector<std::string>& files)
{
    // `files` is indexed by `place.file` with `operator[]`, so every place must name an index
    // within `files`. With the test's list, {1, 4} gives "mod/b,c.ide:4" and {0, 0} gives
    // "mod/a.ide".
    return place.line == 0 ? files[place.file] : files[place.file] + ":" + std::to_string(place.line);
}

// A list names this many places at most; the rest are counted.
constexpr std::size_t kPlacesShown = 10;

// The other places of a finding, each as `placeText(index)` says it, ", " between them; past the first
// kPlacesShown, "…, and N more".
template <class PlaceText> std::string placesText(const OtherPlaces& places, PlaceText placeText)
{
    std::string text;
    // The shown count is the smaller of the list size and kPlacesShown. With 12 places, 10 are
    // shown and the tail says "and 2 more". With exactly 10, all are shown and there is no tail.
    const std::size_t shown = std::min(places.size(), kPlacesShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // The separator goes before every entry but the first, so the text never ends in ", ". The
        // callback gets only the index, so each caller decides whether to add an ID to a place.
        text += (i == 0 ? "" : ", ") + placeText(i);
    }
    if (places.size() > shown) {
        // The tail is added only when places were left out, and it counts just those: 12 − 10 = 2.
        text += ", \xE2\x80\xA6, and " + std::to_string(places.size() - shown) + " more"; // U+2026, the ellipsis
    }
    return text;
}

// Where an other-name's placed model is defined: "MODEL is defined at FILE:LINE as ID N".
std::string nameHint(const Finding& finding, const std::vector<std::string>& files)
{
    // `nameDefined` is dereferenced without a check. Both callers test it first. Its `first` is
    // the place of the definition and its `second` is the ID defined there.
    return finding.name + " is defined at " + placeText(finding.nameDefined->first, files) + " as ID " +
           decimalText(finding.nameDefined->second);
}

} // namespace

std::string findingPlace(const Finding& finding, const std::vector<std::string>& files)
{
    // For a record of a binary placement file, `place.line` is a record number, not a text line.
    // It is shown as "inst record N" rather than ":N", and 0 gets no special case.
    return finding.record ? files[finding.place.file] + ": inst record " + std::to_string(finding.place.line)
                          : placeText(finding.place, files);
}

std::string findingText(const Finding& finding, const std::vector<std::string>& files, std::int32_t maximum)
{
    // The ID text is made once for every kind. UnreadableId is the only kind that does not use it.
    const std::string id = decimalText(finding.id);
    switch (finding.kind) {
    case FindingKind::Clash:
        return "the ID " + id + " is also defined at " +
               placesText(finding.others, [&](std::size_t i) { return placeText(finding.others.place(i), files); });
    case FindingKind::NameTwice:
        // The wording depends on the count. One other gives "under the ID 1300 at …" and more give
        // "under other IDs: 2 at …, 3 at …". `others.id(i)` and `others.place(i)` share an index.
        return "the model " + finding.name + " of the ID " + id + " is also defined under " +
               (finding.others.size() == 1 ? "the ID " : "other IDs: ") +
               placesText(finding.others, [&](std::size_t i) {
                   return decimalText(finding.others.id(i)) + " at " + placeText(finding.others.place(i), files);
               });
    case FindingKind::Undefined:
        // The model name is added in parentheses only when it is not empty.
        return "the placed ID " + id + (finding.name.empty() ? "" : " (" + finding.name + ")") + " is defined nowhere";
    case FindingKind::OtherName:
        // The ID's own definition is read from `others.place(0)`, so a finding of this kind must
        // hold at least one other place. The hint is added only when `nameDefined` holds a value.
        return "the placed model " + finding.name + " is not " + finding.otherName + ", which its ID " + id +
               " is defined with at " + placeText(finding.others.place(0), files) + "; the game places " +
               finding.otherName + (finding.nameDefined ? " (" + nameHint(finding, files) + ")" : "");
    case FindingKind::EffectUndefined:
        return "the ID " + id + " of this 2dfx line is defined nowhere";
    case FindingKind::PastMax:
        // `maximum` is used by this kind alone.
        return "the ID " + id + " (" + finding.name + ") is above the highest ID " + decimalText(maximum) + " (--max)";
    case FindingKind::LodIndex: {
        const std::string index = decimalText(finding.lodIndex);
        // A binary record with an index of 0 or more is measured against the inst lines of the
        // file at `others.place(0)`. When `instLines` is 0 the text says "(it has none)";
        // otherwise it names the last index, `instLines - 1`.
        if (finding.record && finding.lodIndex >= 0) {
            return "its LOD index " + index + " is past the last inst line of " +
                   placeText(finding.others.place(0), files) +
                   (finding.instLines == 0 ? " (it has none)"
                                           : " (index " + std::to_string(finding.instLines - 1) + ")");
        }
        // The cast comes only after the negative case is ruled out, so the comparison is unsigned.
        // With 3 inst lines, index 1 is "the line itself", while 3 and 7 are past the last line,
        // "(index 2)".
        return finding.lodIndex < 0 ? "its LOD index " + index + " is no inst line (-1 stands for none)"
               : static_cast<std::uint32_t>(finding.lodIndex) < finding.instLines
                   ? "its LOD index " + index + " is the line itself"
                   : "its LOD index " + index + " is past the last inst line of the file (index " +
                         std::to_string(finding.instLines - 1) + ")";
    }
    case FindingKind::OutsideSection:
        return "this placement of the ID " + id + " (" + finding.name + ") lies outside any section: the game skips it";
    case FindingKind::UnreadableId:
        // The flags are tested in order: mapValue, then outOfRange, then an empty name. A finding
        // with both mapValue and outOfRange set gets the map-value wording.
        return finding.mapValue       ? "its value '" + finding.name + "' is not an ID the tool can update"
               : finding.outOfRange   ? "its ID " + finding.name + " lies beyond the 32-bit range the game reads"
               : finding.name.empty() ? "it has no ID the game can read"
                                      : "its ID " + finding.name + " is not a number the game can read";
    }
    // Reached only for a kind value that none of the cases names.
    return {};
}

void findingRows(const Finding& finding, const std::vector<std::string>& files,
                 const std::function<void(std::string_view)>& each)
{
    // The columns are kind, file, line, ID, name and a trailing comma, so the other-place column
    // follows. A record's line gets "record " before it. The ID column is left empty for an
    // unreadable ID. The file and name pass through `csvField`.
    const std::string start = std::string(kindName(finding.kind)) + "," + csvField(files[finding.place.file]) + "," +
                              (finding.record ? "record " : "") + std::to_string(finding.place.line) + "," +
                              (finding.kind == FindingKind::UnreadableId ? "" : decimalText(finding.id)) + "," +
                              csvField(finding.name) + ",";
    // The leading comma closes the other-place column. The hint column stays empty unless
    // `nameDefined` holds a value.
    std::string end = ",";
    if (finding.nameDefined) {
        end += csvField(nameHint(finding, files));
    }
    end += "\r\n";
    // A finding with no other places still gets one row, with an empty other-place column.
    if (finding.others.empty()) {
        each(start + end);
        return;
    }
    // Every other place gets its own row. Unlike the text, the rows are not cut after
    // kPlacesShown.
    for (std::size_t i = 0; i < finding.others.size(); ++i) {
        std::string row = start;
        row += csvField(placeText(finding.others.place(i), files));
        row += end;
        each(row);
    }
}

std::string findingSummary(const std::array<std::uint64_t, kFindingKinds>& counts)
{
    // The kinds appear in enum order, from index 0 up to kFindingKinds − 1.
    std::string text = "Findings:";
    std::uint64_t all = 0;
    for (std::size_t kind = 0; kind < kFindingKinds; ++kind) {
        // The first entry follows the colon after a space, and every later one after ", ".
        text += (kind == 0 ? " " : ", ") + std::to_string(counts[kind]) + " " +
                std::string(kindName(static_cast<FindingKind>(kind)));
        // The total is summed in 64 bits. For the counts {1, 0, 2, 0, 0, 0, 0, 4, 3} it is 10.
        all += counts[kind];
    }
    return text + "; " + std::to_string(all) + " in all";
}
