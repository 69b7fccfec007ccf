// The XML map files of multiplayer servers (.map): the model IDs of their object and removeWorldObject elements
// follow the renumbered objects; every other byte of the file is copied as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lines.h"
#include "references.h"

// What is read: the markup, as far as needed to know where each tag, attribute value, comment, CDATA section,
// processing instruction (<?...?>) and declaration (<!...>) begins and ends, carried from line to line, so that an
// element or a value may span lines and memory stays bounded. Elements are not matched with their end tags, and
// text between tags is not looked at.
// What is looked at: the `model` and `lodModel` attributes of `object` and `removeWorldObject` elements, names
// matched exactly (letter case counts, as in XML). Other elements' `model` attributes (vehicles, peds) are other
// kinds of models, which the tool never renumbers, and stay. A value is read as an ID as the server's XML reader
// hands it over: its character references (&#53; and &#x35;) and the five named entities (&lt; &gt; &amp; &apos;
// &quot;) decoded, it is optional white space, an optional sign, decimal digits and optional white space, within the
// signed 32-bit range, and it is at most kMaxHeldValue bytes long as written. A new ID is written as the tool writes
// IDs (no sign, no leading zeros) in place of the sign, the digits and the references among them: the white space
// around them (as written), the quotes and everything around them stay.
//
// Where the markup is not well-formed, the file is refused with a MapProblem, one of these clauses:
//   at the file's end: "a tag that does not end", "an attribute value that does not end", "a comment that does
//   not end", "a CDATA section that does not end", "a processing instruction (<?...?>) that does not end", "a
//   declaration (<!...>) that does not end" (each with the line where it began);
//   at a byte: "a \"<\" inside a tag" (outside its values), "a \"<\" that starts no tag" (not followed by a name,
//   "/", "!" or "?"), "an attribute without a value" (no "=" after its name), "an attribute value without quotes",
//   "a value without an attribute name" (a "=" or a quote where a name goes), "a \"/\" inside a tag that does not end
//   it", "an end tag without its element", "a model attribute given twice in one element" (a model or lodModel of an
//   element looked at, which the game would read one of) (with the line of that byte); and at the file's end, "an
//   element that does not end" (with the line of the innermost one's start tag: a file cut short). End tags are
//   counted against start tags, not matched by name.

enum class MapElement : std::uint8_t {
    Object,            // <object ...>
    RemoveWorldObject, // <removeWorldObject ...>
};
enum class MapAttribute : std::uint8_t {
    Model,    // model="..."
    LodModel, // lodModel="..."
};
// As written in the file: "object", "removeWorldObject"; "model", "lodModel".
std::string_view elementName(MapElement element);
std::string_view attributeName(MapAttribute attribute);

// The longest value of a model attribute that is read as an ID, in bytes as written between the quotes; a longer one
// is left as it is.
inline constexpr std::size_t kMaxHeldValue = 64;

// A model or lodModel value of an object or removeWorldObject element, as handed to a report or a visitor: its
// text is valid during that call only.
struct MapValue {
    std::uint64_t line = 0; // where the value begins (its opening quote), from 1
    MapElement element = MapElement::Object;
    MapAttribute attribute = MapAttribute::Model;
    bool readable = false; // an ID, as the header says
    std::int32_t id = 0;   // the value read, when readable
    std::string_view text; // the value between the quotes as written, its first kMaxHeldValue bytes when longer
    bool whole = true;     // false when the value is longer than kMaxHeldValue bytes (then never readable)
    bool digit = false;    // a decimal digit is among its bytes as written (also past the first kMaxHeldValue)
    // When readable: where in `text` its sign and digits begin and where they end, as written (references included).
    std::size_t idFrom = 0;
    std::size_t idTo = 0;
};

// The value as a message shows it: as written, or its first kMaxHeldValue bytes and "..." when it is longer.
std::string valueAsShown(const MapValue& value);

// Where the markup of a map file is not well-formed: the tool can't tell tags, values and comments apart beyond it.
struct MapProblem {
    std::uint64_t line = 0;  // from 1: where the unfinished thing began, or where the wrong byte is
    std::string_view what{}; // a clause, for example "a tag that does not end" (see mapProblemText)
    bool operator==(const MapProblem&) const = default;
};
// "line 7: a tag that does not end".
std::string mapProblemText(const MapProblem& problem);

// What the update pass reports: each value that may refer to a renumbered object but was left as it is
// (isWarning: Ambiguous, DefinedElsewhere), and each value that holds a digit but is no ID.
class MapReport {
public:
    virtual ~MapReport() = default;
    // `result` says why (see whyKept); `value` where, and which attribute of which element.
    virtual void warned(const MapValue& value, const RewriteResult& result) = 0;
    // A value that is not readable but has a digit: it may name a model the tool can't tell, and stays.
    virtual void notAnId(const MapValue& value) = 0;
};

struct MapUpdate {
    std::uint64_t updated = 0;          // values that got a new ID
    std::uint64_t elsewhereUnknown = 0; // values left as they are: renumbered, but the IDs defined outside the run
                                        // are not known (ElsewhereUnknown); for the caller's one warning per file
    bool changed = false;               // a byte of the output differs from the input
    std::optional<MapProblem> problem;  // the first, where the pass stopped: the output is unfinished, to be
                                        // thrown away (run checkMapFile first to refuse the file before writing)
};

// Reads `map` to its end, each line with its line end (LineEnds::Kept), and writes every byte to `out`, each model
// and lodModel value of an object or removeWorldObject element that lookUpById says was renumbered (Replaced) with
// its new ID. Line numbers count the "\n" bytes read. A source that fails ends the pass as its end would: the
// caller asks the source first.
MapUpdate updateMapFile(LineSource& map, ByteSink& out, const RenumberedObjects& objects, MapReport& report);

// Every model and lodModel value of an object or removeWorldObject element, readable or not, in the order of the
// file.
class MapValueVisitor {
public:
    virtual ~MapValueVisitor() = default;
    virtual void value(const MapValue& value) = 0;
};

// Reads `map` as updateMapFile does, writing nothing: hands each value to `visitor`, and returns the problem
// updateMapFile would stop at (the values before it are handed out), or none.
std::optional<MapProblem> readMapValues(LineSource& map, MapValueVisitor& visitor);

// The check before an update: readMapValues with no visitor.
std::optional<MapProblem> checkMapFile(LineSource& map);
