// A lookup's answer becomes the line's outcome; a rewritten line is the new ID's text with every other byte of the
// line as it was.
#include "references.h"

#include <iterator>
#include <utility>

#include "integer_text.h"

namespace {

// Maps each kind of lookup match to the outcome of the same meaning and fills only the fields that
// outcome uses. The places of an ambiguous match are moved out of the lookup, which is taken by
// value. A match value outside the switch falls through to NotRenumbered.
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
        // Positional fields: newId stays 0, and otherOldId is the ID under which the model was
        // renumbered.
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
    // Counts below eleven are spelled out, so two places give "two"; eleven or more are written in
    // digits, as "11".
    static constexpr const char* kCounts[] = {"no",  "one",   "two",   "three", "four", "five",
                                              "six", "seven", "eight", "nine",  "ten"};
    std::string text = places.size() < std::size(kCounts) ? kCounts[places.size()] : std::to_string(places.size());
    text += " renumbered objects (";
    for (std::size_t i = 0; i < places.size(); ++i) {
        text += i == 0 ? "" : ", ";
        // A file index past the end of `files` is written as "?", so with whyKept's default empty
        // list a place reads "?:3".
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
    // A line whose start does not read as an int32 gets the default result, NoId, and `out` is
    // left untouched.
    if (readLeadingInt(line, oldId, rest) != IntRead::Ok) {
        return {};
    }
    RewriteResult result = resultOf(oldId, objects.byOldId(oldId));
    // `out` is cleared and refilled only on Replaced, so on any other outcome the caller's buffer
    // still holds the text of an earlier line.
    if (result.outcome == LineRewrite::Replaced) {
        out.clear();
        appendDecimal(out, result.newId);
        out += rest;
    }
    return result;
}

// The leading field breaks are skipped but their bytes are kept. For example, " 5121 ,\tCRANE_HOOK
// , 0" gives idStart 1 and rest " ,\tCRANE_HOOK , 0", so idEnd is 5. Rewritten to 501, it comes
// out as " " + "501" + " ,\tCRANE_HOOK , 0".
RewriteResult rewritePlacementLine(std::string_view line, const RenumberedObjects& objects, std::string& out)
{
    std::size_t idStart = 0;
    while (idStart < line.size() && isFieldBreak(line[idStart])) {
        ++idStart;
    }
    std::int32_t oldId = 0;
    std::string_view rest;
    // A line made only of field breaks, or one whose first field does not read as an int32, is
    // NoId.
    if (idStart == line.size() || readLeadingInt(line.substr(idStart), oldId, rest) != IntRead::Ok) {
        return {};
    }
    const std::size_t idEnd = line.size() - rest.size();
    std::size_t from = idEnd;
    // The ID must be followed directly by a field break. Otherwise, or when the next field is
    // empty, the line has no model and is NoId.
    const std::string_view model =
        rest.empty() || !isFieldBreak(rest.front()) ? std::string_view() : fieldFrom(line, from);
    if (model.empty()) {
        return {};
    }
    RewriteResult result = resultOf(oldId, objects.byIdAndModel(oldId, model));
    // `model` is a view into `line`, so the result's model is valid only while the caller's line
    // is.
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

// Builds the warning text from the fields that the outcome fills. The Replaced, NoId and
// NotRenumbered texts carry no "left as it is", and ReplacedById says the line was updated.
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
        // With a model the subject is "ID and model" and the verb is plural, as in "its ID 7 and
        // model tree fit two renumbered objects (a.ide:4, b.ide:2)"; without one the verb is
        // "fits".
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
    // An outcome value outside the switch gives an empty text.
    return {};
}
