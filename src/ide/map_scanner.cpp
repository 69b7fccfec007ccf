// A state machine fed the file's bytes line by line, one small handler a state, which copies the bytes it passes to
// the sink and holds only the text of a value it may replace, at most kMaxHeldValue bytes.
#include "map_scanner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map_held_value.h"
#include "map_markup_bytes.h"
#include "map_skipped_markup.h"
#include "map_start_tag.h"

namespace {

constexpr std::string_view kTagOpen = "a tag that does not end";
constexpr std::string_view kValueOpen = "an attribute value that does not end";
constexpr std::string_view kLessThanInTag = "a \"<\" inside a tag";
constexpr std::string_view kLessThanNoTag = "a \"<\" that starts no tag";
constexpr std::string_view kNoValue = "an attribute without a value";
constexpr std::string_view kNoQuotes = "an attribute value without quotes";
constexpr std::string_view kNoName = "a value without an attribute name";
constexpr std::string_view kStraySlash = "a \"/\" inside a tag that does not end it";
constexpr std::string_view kElementOpen = "an element that does not end";
constexpr std::string_view kStrayEndTag = "an end tag without its element";
constexpr std::string_view kAttributeTwice = "a model attribute given twice in one element";

class MapScanner {
public:
    MapScanner(ByteSink* out, MapValueHandler& handler) : out_(out), value_(out, handler) {}

    std::optional<MapProblem> run(LineSource& map)
    {
        std::string_view line;
        while (map.nextLine(line)) {
            if (!feed(line)) {
                return problem_;
            }
        }
        return finish();
    }

private:
    enum class State : std::uint8_t {
        Text,          // outside the markup
        Open,          // after "<"
        Skipped,       // inside a comment, a CDATA section, an instruction or a declaration: skipped_ reads it
        EndTag,        // inside "</ ... >"
        TagName,       // the name of a start tag
        InTag,         // between the attributes of a start tag
        Slash,         // after a "/" in a start tag
        AttributeName, // the name of an attribute
        AfterName,     // after an attribute's name
        BeforeValue,   // after the "="
        Value,         // inside the quotes
    };

    bool fail(std::uint64_t line, std::string_view what)
    {
        problem_ = MapProblem{line, what};
        return false;
    }

    void put(std::string_view bytes) { putMapBytes(out_, bytes); }

    // Passes over the bytes up to `to`, counting their line ends.
    void skipTo(std::string_view line, std::size_t& at, std::size_t to)
    {
        line_ += static_cast<std::uint64_t>(std::count(line.begin() + static_cast<std::ptrdiff_t>(at),
                                                       line.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
        at = to;
    }

    // The byte in hand is read: on to the next one, counting a line end.
    bool next(char ch, std::size_t& at)
    {
        if (ch == '\n') {
            ++line_;
        }
        ++at;
        return true;
    }

    // A value looked at begins at `at`: the bytes of the line before it are written, and it is held from there.
    void startHolding(std::string_view line, std::size_t at, std::size_t& copyFrom)
    {
        put(line.substr(copyFrom, at - copyFrom));
        value_.start(valueLine_, tag_.element(), tag_.attribute());
        copyFrom = at;
    }

    // The bytes of `line` from `at` that belong to a value looked at, up to its closing quote or the line's end.
    void holdValue(std::string_view line, std::size_t& at, std::size_t to)
    {
        value_.hold(line.substr(at, to - at));
        skipTo(line, at, to);
    }

    bool feed(std::string_view line)
    {
        std::size_t copyFrom = 0; // the bytes of the line from here are not yet written
        std::size_t at = 0;
        while (at < line.size()) {
            if (!step(line, at, copyFrom)) {
                return false;
            }
        }
        if (!holding_) {
            put(line.substr(copyFrom));
        }
        return true;
    }

    // Reads on from `at` (at least one byte, or a change of state) in the state in hand: false at a problem.
    bool step(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        switch (state_) {
        case State::Text:
            return inText(line, at);
        case State::Open:
            return afterOpen(line[at], at);
        case State::Skipped:
            return inSkipped(line, at);
        case State::EndTag:
            return inEndTag(line, at);
        case State::TagName:
            return inTagName(line, at);
        case State::InTag:
            return inTag(line, at, copyFrom);
        case State::Slash:
            return afterSlash(line[at], at);
        case State::AttributeName:
            return inAttributeName(line, at);
        case State::AfterName:
            return afterName(line[at], at);
        case State::BeforeValue:
            return beforeValue(line, at, copyFrom);
        case State::Value:
            return inValue(line, at, copyFrom);
        }
        return next(line[at], at);
    }

    // On to the next "<", whatever the text before it.
    bool inText(std::string_view line, std::size_t& at)
    {
        const std::size_t open = std::min(line.find('<', at), line.size());
        skipTo(line, at, open);
        if (at < line.size()) {
            tagLine_ = line_;
            state_ = State::Open;
            ++at;
        }
        return true;
    }

    bool afterOpen(char ch, std::size_t& at)
    {
        if (ch == '!') {
            state_ = State::Skipped;
            skipped_ = SkippedMarkup::afterBang();
        } else if (ch == '?') {
            state_ = State::Skipped;
            skipped_ = SkippedMarkup::afterQuestionMark();
        } else if (ch == '/') {
            state_ = State::EndTag;
        } else if (startsName(ch)) {
            state_ = State::TagName;
            tag_.startName(ch);
        } else {
            return fail(tagLine_, kLessThanNoTag);
        }
        ++at;
        return true;
    }

    // The rest of the line at once, or up to the ">" that ends the markup.
    bool inSkipped(std::string_view line, std::size_t& at)
    {
        const std::size_t end = skipped_.endIn(line.substr(at));
        if (end == std::string_view::npos) {
            skipTo(line, at, line.size());
        } else {
            skipTo(line, at, at + end);
            state_ = State::Text;
        }
        return true;
    }

    bool inEndTag(std::string_view line, std::size_t& at)
    {
        const char ch = line[at];
        if (ch == '<') {
            return fail(line_, kLessThanInTag);
        }
        if (ch == '>') {
            if (openElements_.empty()) {
                return fail(tagLine_, kStrayEndTag);
            }
            openElements_.pop_back();
            state_ = State::Text;
            ++at;
            return true;
        }
        // The end tag's name and any space after it at once, their line ends counted.
        std::size_t end = at + 1;
        while (end < line.size() && line[end] != '<' && line[end] != '>') {
            ++end;
        }
        skipTo(line, at, end);
        return true;
    }

    // In a name, the rest of it at once: it never holds a line end, and the byte after it is read anew. False when
    // the byte in hand ends the name.
    bool nameGoesOn(std::string_view line, std::size_t& at)
    {
        if (!continuesName(line[at])) {
            return false;
        }
        const std::size_t end = nameEnd(line, at);
        tag_.appendName(line.substr(at, end - at));
        at = end;
        return true;
    }

    bool inTagName(std::string_view line, std::size_t& at)
    {
        if (!nameGoesOn(line, at)) {
            tag_.settleElement();
            state_ = State::InTag; // the byte is read in the new state
        }
        return true;
    }

    bool inAttributeName(std::string_view line, std::size_t& at)
    {
        if (nameGoesOn(line, at)) {
            return true;
        }
        if (!tag_.settleAttribute()) {
            return fail(line_, kAttributeTwice);
        }
        state_ = State::AfterName; // the byte is read in the new state
        return true;
    }

    bool inTag(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        const char ch = line[at];
        if (ch == '>') {
            state_ = State::Text;
            openElements_.push_back(tagLine_);
        } else if (ch == '/') {
            state_ = State::Slash;
        } else if (ch == '<') {
            return fail(line_, kLessThanInTag);
        } else if (ch == '=' || isQuote(ch)) {
            return fail(line_, kNoName);
        } else if (!isXmlSpace(ch)) {
            if (const Read read = attributeAtOnce(line, at, copyFrom); read != Read::NotAtOnce) {
                return read == Read::Done;
            }
            state_ = State::AttributeName;
            tag_.startName(ch);
        }
        return next(ch, at);
    }

    bool afterSlash(char ch, std::size_t& at)
    {
        if (ch != '>') {
            return fail(line_, ch == '<' ? kLessThanInTag : kStraySlash);
        }
        state_ = State::Text;
        return next(ch, at);
    }

    bool afterName(char ch, std::size_t& at)
    {
        if (ch == '=') {
            state_ = State::BeforeValue;
        } else if (ch == '<') {
            return fail(line_, kLessThanInTag);
        } else if (!isXmlSpace(ch)) {
            return fail(line_, kNoValue);
        }
        return next(ch, at);
    }

    bool beforeValue(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        const char ch = line[at];
        if (isQuote(ch)) {
            state_ = State::Value;
            quote_ = ch;
            valueLine_ = line_;
            ++at;
            if (tag_.lookedAt()) {
                startHolding(line, at, copyFrom);
                holding_ = true;
            }
            return true;
        }
        if (ch == '<') {
            return fail(line_, kLessThanInTag);
        }
        if (!isXmlSpace(ch)) {
            return fail(line_, kNoQuotes);
        }
        return next(ch, at);
    }

    // Up to the closing quote or the line's end at once: held when looked at, else passed over.
    bool inValue(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        const std::size_t close = quoteAt(line, at, quote_);
        if (holding_) {
            holdValue(line, at, close);
            copyFrom = at;
        } else {
            skipTo(line, at, close);
        }
        if (at < line.size()) {
            if (holding_) {
                value_.end();
                holding_ = false;
            }
            state_ = State::InTag;
            ++at; // the quote is written with the bytes that follow it
        }
        return true;
    }

    enum class Read : std::uint8_t {
        Done,      // read, and `at` past it
        Failed,    // the markup is not well-formed there: problem_ says how
        NotAtOnce, // nothing read: the bytes go through the states one by one
    };

    // An attribute of a start tag written name="value" (or with single quotes) whole on the line from `at` (a byte
    // that is no space), the common form, read at once: the same steps as the states take byte by byte, from
    // AttributeName to the byte after the closing quote in InTag.
    Read attributeAtOnce(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        const std::size_t equals = nameEnd(line, at + 1);
        if (equals + 1 >= line.size() || line[equals] != '=' || !isQuote(line[equals + 1])) {
            return Read::NotAtOnce;
        }
        const char quote = line[equals + 1];
        const std::size_t close = quoteAt(line, equals + 2, quote);
        if (close == line.size()) {
            return Read::NotAtOnce;
        }
        if (!tag_.settleAttribute(line.substr(at, equals - at))) {
            fail(line_, kAttributeTwice);
            return Read::Failed;
        }
        quote_ = quote;
        valueLine_ = line_;
        at = equals + 2;
        if (tag_.lookedAt()) {
            startHolding(line, at, copyFrom);
            holdValue(line, at, close);
            copyFrom = at;
            value_.end();
        } else {
            skipTo(line, at, close);
        }
        state_ = State::InTag;
        ++at; // the quote is written with the bytes that follow it
        return Read::Done;
    }

    std::optional<MapProblem> finish()
    {
        switch (state_) {
        case State::Text:
            if (!openElements_.empty()) {
                return MapProblem{openElements_.back(), kElementOpen};
            }
            return std::nullopt;
        case State::Value:
            if (holding_) {
                value_.end();
                holding_ = false;
            }
            return MapProblem{valueLine_, kValueOpen};
        case State::Skipped:
            return MapProblem{tagLine_, skipped_.unfinished()};
        case State::Open:
        case State::EndTag:
        case State::TagName:
        case State::InTag:
        case State::Slash:
        case State::AttributeName:
        case State::AfterName:
        case State::BeforeValue:
            return MapProblem{tagLine_, kTagOpen};
        }
        return std::nullopt;
    }

    ByteSink* out_;
    State state_ = State::Text;
    std::uint64_t line_ = 1;      // the line of the byte in hand
    std::uint64_t tagLine_ = 0;   // where the last "<" was
    std::uint64_t valueLine_ = 0; // where the last value began
    SkippedMarkup skipped_ = SkippedMarkup::afterBang();
    char quote_ = '"';
    MapStartTag tag_;
    std::vector<std::uint64_t> openElements_; // the lines of the start tags whose elements have not ended yet
    bool holding_ = false;                    // in the value of an attribute looked at, held in value_
    HeldMapValue value_;
    MapProblem problem_;
};

} // namespace

std::optional<MapProblem> scanMap(LineSource& map, ByteSink* out, MapValueHandler& handler)
{
    return MapScanner(out, handler).run(map);
}
