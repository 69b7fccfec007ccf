// One scanner for both passes: a state machine fed the file's bytes line by line, which copies the bytes it passes
// to the sink (when there is one) and holds only the text of a value it may replace, at most kMaxHeldValue bytes.
#include "map_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "integer_text.h"

namespace {

constexpr std::string_view kTagOpen = "a tag that does not end";
constexpr std::string_view kValueOpen = "an attribute value that does not end";
constexpr std::string_view kCommentOpen = "a comment that does not end";
constexpr std::string_view kCdataOpen = "a CDATA section that does not end";
constexpr std::string_view kInstructionOpen = "a processing instruction (<?...?>) that does not end";
constexpr std::string_view kDeclarationOpen = "a declaration (<!...>) that does not end";
constexpr std::string_view kLessThanInTag = "a \"<\" inside a tag";
constexpr std::string_view kLessThanNoTag = "a \"<\" that starts no tag";
constexpr std::string_view kNoValue = "an attribute without a value";
constexpr std::string_view kNoQuotes = "an attribute value without quotes";
constexpr std::string_view kNoName = "a value without an attribute name";
constexpr std::string_view kStraySlash = "a \"/\" inside a tag that does not end it";
constexpr std::string_view kElementOpen = "an element that does not end";
constexpr std::string_view kStrayEndTag = "an end tag without its element";
constexpr std::string_view kAttributeTwice = "a model attribute given twice in one element";

// XML's white space.
constexpr bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
constexpr bool isQuote(char ch) { return ch == '"' || ch == '\''; }
// A byte that can start a tag's name: a letter, "_", ":" or any byte of a UTF-8 sequence.
bool startsName(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':' || byte >= 0x80;
}
// A byte of a name after its first: anything but white space and the bytes of the markup. Told by a table: a
// file's names are most of what the scanner reads byte by byte.
constexpr std::array<bool, 256> nameBytes()
{
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const auto ch = static_cast<char>(byte);
        table[byte] = !isSpace(ch) && ch != '<' && ch != '>' && ch != '/' && ch != '=' && !isQuote(ch);
    }
    return table;
}
constexpr std::array<bool, 256> kNameBytes = nameBytes();
bool continuesName(char ch) { return kNameBytes[static_cast<unsigned char>(ch)]; }
// Where the name whose bytes go on at `from` ends in `line`: at the first byte that ends it, or the line's end.
std::size_t nameEnd(std::string_view line, std::size_t from)
{
    while (from < line.size() && continuesName(line[from])) {
        ++from;
    }
    return from;
}
// The first `quote` at or after `from` in `line`, or the line's end. Values are short: looked for byte by byte
// rather than by a call of find.
std::size_t quoteAt(std::string_view line, std::size_t from, char quote)
{
    while (from < line.size() && line[from] != quote) {
        ++from;
    }
    return from;
}

bool holdsDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) { return isDigit(static_cast<unsigned char>(ch)); });
}

// One character of a value as the server's XML reader sees it, from a byte of `text`: the byte itself, or a character
// or entity reference decoded. `ch` is the character (-1 for one beyond ASCII, none of those an ID holds) and `size`
// the bytes it takes as written; 0 for a "&" that starts no reference XML knows.
struct ValueChar {
    int ch = -1;
    std::size_t size = 0;
};
ValueChar valueCharAt(std::string_view text, std::size_t at)
{
    if (text[at] != '&') {
        return {static_cast<unsigned char>(text[at]), 1};
    }
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) {
        return {};
    }
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const std::size_t size = end + 1 - at;
    for (const auto& [entity, ch] : {std::pair{"lt", '<'}, std::pair{"gt", '>'}, std::pair{"amp", '&'},
                                     std::pair{"apos", '\''}, std::pair{"quot", '"'}}) {
        if (name == entity) {
            return {ch, size};
        }
    }
    const bool hex = name.starts_with("#x");
    const std::size_t digitsFrom = hex ? 2 : 1;
    if (name.size() <= digitsFrom || name.front() != '#') {
        return {};
    }
    constexpr std::uint32_t kLastCharacter = 0x10FFFF;
    std::uint32_t code = 0;
    for (const char digit : name.substr(digitsFrom)) {
        const auto byte = static_cast<unsigned char>(digit);
        const int value = isDigit(byte)                       ? byte - '0'
                          : hex && byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
                          : hex && byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                                              : -1;
        if (value < 0) {
            return {};
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        if (code > kLastCharacter) {
            return {};
        }
    }
    return {code < 0x80 ? static_cast<int>(code) : -1, size};
}

// readValue for a value that is not plain: decoded character by character, white space, the number, white space.
bool readDecodedValue(std::string_view text, std::int32_t& id, std::size_t& from, std::size_t& to)
{
    enum class Part : std::uint8_t {
        Before,
        Number,
        After
    };
    Part part = Part::Before;
    std::array<char, kMaxHeldValue> number{};
    std::size_t size = 0;
    bool digits = false;
    for (std::size_t at = 0; at < text.size();) {
        const ValueChar decoded = valueCharAt(text, at);
        const char ch = static_cast<char>(decoded.ch);
        if (decoded.size == 0 || size == number.size()) {
            return false;
        }
        if (decoded.ch >= 0 && isSpace(ch)) {
            part = part == Part::Before ? Part::Before : Part::After;
        } else if (part == Part::Before && (ch == '+' || ch == '-' || isDigit(decoded.ch))) {
            part = Part::Number;
            from = at;
            number[size++] = ch;
        } else if (part == Part::Number && isDigit(decoded.ch)) {
            number[size++] = ch;
        } else {
            return false;
        }
        at += decoded.size;
        if (isDigit(decoded.ch)) {
            digits = true;
            to = at;
        }
    }
    std::string_view rest;
    return digits && scanLeadingInt(std::string_view(number.data(), size), id, rest) == IntRead::Ok;
}

// Whether `text` (at most kMaxHeldValue bytes) is an ID as the header has it: its value, and where its sign and
// digits are as written. The common value, an optional sign and digits as they are, is read at once.
bool readValue(std::string_view text, std::int32_t& id, std::size_t& from, std::size_t& to)
{
    const std::size_t digitsFrom = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    if (text.size() == digitsFrom || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digitsFrom), text.end(),
                                                  [](char ch) { return isDigit(static_cast<unsigned char>(ch)); })) {
        return readDecodedValue(text, id, from, to);
    }
    from = 0;
    to = text.size();
    std::string_view rest;
    return scanLeadingInt(text, id, rest) == IntRead::Ok;
}

// What the scanner does with each value it finds: returns the text to write in its place, or none to keep it.
class ValueHandler {
public:
    virtual ~ValueHandler() = default;
    virtual std::optional<std::string_view> replacement(const MapValue& value) = 0;
};

class MapScanner {
public:
    MapScanner(ByteSink* out, ValueHandler& handler) : out_(out), handler_(handler) {}

    // Feeds every line of `map` to the scanner, then its end: the first problem, or none.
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
        Bang,          // after "<!"
        BangDash,      // after "<!-"
        CdataStart,    // inside "<![CDATA[", `matched_` bytes of it read
        Comment,       // inside "<!-- ... -->", `run_` the "-" bytes just before
        Cdata,         // inside "<![CDATA[ ... ]]>", `run_` the "]" bytes just before
        Instruction,   // inside "<? ... ?>", `run_` 1 after a "?"
        Declaration,   // inside "<! ... >", `run_` the depth of "[" brackets
        EndTag,        // inside "</ ... >"
        TagName,       // the name of a start tag
        InTag,         // between the attributes of a start tag
        Slash,         // after a "/" in a start tag
        AttributeName, // the name of an attribute
        AfterName,     // after an attribute's name
        BeforeValue,   // after the "="
        Value,         // inside the quotes
    };
    static constexpr std::size_t kMaxName = 32; // longer names are none of those looked at
    static constexpr std::string_view kCdataStart = "[CDATA[";

    bool fail(std::uint64_t line, std::string_view what)
    {
        problem_ = MapProblem{line, what};
        return false;
    }

    void put(std::string_view bytes)
    {
        if (out_ != nullptr && !bytes.empty()) {
            out_->putBytes(bytes);
        }
    }

    // Passes over the bytes up to `to`, counting their line ends.
    void skipTo(std::string_view line, std::size_t& at, std::size_t to)
    {
        line_ += static_cast<std::uint64_t>(std::count(line.begin() + static_cast<std::ptrdiff_t>(at),
                                                       line.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
        at = to;
    }

    static void appendName(std::string& name, bool& tooLong, std::string_view bytes)
    {
        const std::size_t room = kMaxName - std::min(name.size(), kMaxName);
        name.append(bytes.substr(0, room));
        tooLong = tooLong || bytes.size() > room;
    }

    void settleElement()
    {
        element_.reset();
        const std::string_view name = name_;
        if (!nameTooLong_) {
            if (name == "object") {
                element_ = MapElement::Object;
            } else if (name == "removeWorldObject") {
                element_ = MapElement::RemoveWorldObject;
            }
        }
    }

    // `name` is the attribute's whole name: a longer one than kMaxName is none of those looked at.
    void settleAttribute(std::string_view name)
    {
        attribute_.reset();
        if (element_) {
            if (name == "model") {
                attribute_ = MapAttribute::Model;
            } else if (name == "lodModel") {
                attribute_ = MapAttribute::LodModel;
            }
        }
    }

    // A value looked at ends (or the file does, inside it): hands it out, and writes it or what replaces it.
    void endValue()
    {
        MapValue value{valueLine_, *element_, *attribute_, false, 0, held_, !valueTooLong_};
        value.readable = value.whole && readValue(held_, value.id, value.idFrom, value.idTo);
        value.digit = value.readable || digitBeyond_ || holdsDigit(held_);
        const std::optional<std::string_view> replacement = handler_.replacement(value);
        if (!valueTooLong_) {
            put(replacement ? *replacement : std::string_view(held_));
        }
        held_.clear();
    }

    // The bytes of `line` from `at` that belong to a value looked at, up to its closing quote or the line's end.
    void holdValue(std::string_view line, std::size_t& at, std::size_t to)
    {
        const std::string_view bytes = line.substr(at, to - at);
        if (!valueTooLong_ && held_.size() + bytes.size() > kMaxHeldValue) {
            valueTooLong_ = true;
            put(held_); // what is held stays, the start of the text for the visitor
        }
        if (valueTooLong_) {
            put(bytes);
            const std::size_t room = kMaxHeldValue - held_.size();
            held_.append(bytes.substr(0, room));
            const std::string_view beyond = bytes.substr(std::min(room, bytes.size()));
            digitBeyond_ = digitBeyond_ || holdsDigit(beyond);
        } else {
            held_.append(bytes);
        }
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

    // Reads on from `at` (at least one byte, or a change of state).
    bool step(std::string_view line, std::size_t& at, std::size_t& copyFrom)
    {
        const char ch = line[at];
        switch (state_) {
        case State::Text: {
            const std::size_t open = std::min(line.find('<', at), line.size());
            skipTo(line, at, open);
            if (at < line.size()) {
                tagLine_ = line_;
                state_ = State::Open;
                ++at;
            }
            return true;
        }
        case State::Open:
            if (ch == '!') {
                state_ = State::Bang;
            } else if (ch == '?') {
                state_ = State::Instruction;
                run_ = 0;
            } else if (ch == '/') {
                state_ = State::EndTag;
            } else if (startsName(ch)) {
                state_ = State::TagName;
                name_.assign(1, ch);
                nameTooLong_ = false;
            } else {
                return fail(tagLine_, kLessThanNoTag);
            }
            ++at;
            return true;
        case State::Bang:
            if (ch == '-') {
                state_ = State::BangDash;
                ++at;
            } else if (ch == '[') {
                state_ = State::CdataStart;
                matched_ = 1;
                ++at;
            } else {
                toDeclaration();
            }
            return true;
        case State::BangDash:
            if (ch == '-') {
                state_ = State::Comment;
                run_ = 0;
                ++at;
            } else {
                toDeclaration();
            }
            return true;
        case State::CdataStart:
            if (ch == kCdataStart[matched_]) {
                ++at;
                if (++matched_ == kCdataStart.size()) {
                    state_ = State::Cdata;
                    run_ = 0;
                }
            } else {
                toDeclaration();
            }
            return true;
        case State::Comment:
            endOn(ch, '-', run_ >= 2);
            break;
        case State::Cdata:
            endOn(ch, ']', run_ >= 2);
            break;
        case State::Instruction:
            endOn(ch, '?', run_ >= 1);
            break;
        case State::Declaration:
            if (ch == '[') {
                ++run_;
            } else if (ch == ']' && run_ > 0) {
                --run_;
            } else if (ch == '>' && run_ == 0) {
                state_ = State::Text;
            }
            break;
        case State::EndTag:
            if (ch != '<' && ch != '>') {
                // The end tag's name and any space after it at once, their line ends counted.
                std::size_t end = at + 1;
                while (end < line.size() && line[end] != '<' && line[end] != '>') {
                    ++end;
                }
                skipTo(line, at, end);
                return true;
            }
            if (ch == '<') {
                return fail(line_, kLessThanInTag);
            }
            if (ch == '>') {
                if (openElements_.empty()) {
                    return fail(tagLine_, kStrayEndTag);
                }
                openElements_.pop_back();
                state_ = State::Text;
            }
            break;
        case State::TagName:
        case State::AttributeName:
            if (continuesName(ch)) {
                // The rest of the name at once: it never holds a line end, and the byte after it is read anew.
                const std::size_t end = nameEnd(line, at);
                appendName(name_, nameTooLong_, line.substr(at, end - at));
                at = end;
                return true;
            }
            if (state_ == State::TagName) {
                settleElement();
                seen_ = {};
                state_ = State::InTag;
            } else {
                settleAttribute(nameTooLong_ ? std::string_view() : std::string_view(name_));
                // The game would read one of the two: which one the tool can't tell, so it changes neither.
                if (attribute_ && seen_[static_cast<std::size_t>(*attribute_)]) {
                    return fail(line_, kAttributeTwice);
                }
                if (attribute_) {
                    seen_[static_cast<std::size_t>(*attribute_)] = true;
                }
                state_ = State::AfterName;
            }
            return true; // the byte is read in the new state
        case State::InTag:
            if (ch == '>') {
                state_ = State::Text;
                openElements_.push_back(tagLine_);
            } else if (ch == '/') {
                state_ = State::Slash;
            } else if (ch == '<') {
                return fail(line_, kLessThanInTag);
            } else if (ch == '=' || isQuote(ch)) {
                return fail(line_, kNoName);
            } else if (!isSpace(ch)) {
                if (const Read read = attributeAtOnce(line, at, copyFrom); read != Read::NotAtOnce) {
                    return read == Read::Done;
                }
                state_ = State::AttributeName;
                name_.assign(1, ch);
                nameTooLong_ = false;
            }
            break;
        case State::Slash:
            if (ch != '>') {
                return fail(line_, ch == '<' ? kLessThanInTag : kStraySlash);
            }
            state_ = State::Text;
            break;
        case State::AfterName:
            if (ch == '=') {
                state_ = State::BeforeValue;
            } else if (ch == '<') {
                return fail(line_, kLessThanInTag);
            } else if (!isSpace(ch)) {
                return fail(line_, kNoValue);
            }
            break;
        case State::BeforeValue:
            if (isQuote(ch)) {
                state_ = State::Value;
                quote_ = ch;
                valueLine_ = line_;
                ++at;
                if (attribute_) {
                    put(line.substr(copyFrom, at - copyFrom));
                    holding_ = true;
                    valueTooLong_ = false;
                    digitBeyond_ = false;
                    held_.clear();
                    copyFrom = at;
                }
                return true;
            }
            if (ch == '<') {
                return fail(line_, kLessThanInTag);
            }
            if (!isSpace(ch)) {
                return fail(line_, kNoQuotes);
            }
            break;
        case State::Value: {
            const std::size_t close = quoteAt(line, at, quote_);
            if (holding_) {
                holdValue(line, at, close);
                copyFrom = at;
            } else {
                skipTo(line, at, close);
            }
            if (at < line.size()) {
                if (holding_) {
                    endValue();
                    holding_ = false;
                }
                state_ = State::InTag;
                ++at; // the quote is written with the bytes that follow it
            }
            return true;
        }
        }
        if (ch == '\n') {
            ++line_;
        }
        ++at;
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
        settleAttribute(line.substr(at, equals - at));
        if (attribute_ && seen_[static_cast<std::size_t>(*attribute_)]) {
            return fail(line_, kAttributeTwice) ? Read::Done : Read::Failed;
        }
        quote_ = quote;
        valueLine_ = line_;
        at = equals + 2;
        if (attribute_) {
            seen_[static_cast<std::size_t>(*attribute_)] = true;
            put(line.substr(copyFrom, at - copyFrom));
            valueTooLong_ = false;
            digitBeyond_ = false;
            held_.clear();
            holdValue(line, at, close);
            copyFrom = at;
            endValue();
        } else {
            skipTo(line, at, close);
        }
        state_ = State::InTag;
        ++at; // the quote is written with the bytes that follow it
        return Read::Done;
    }

    void toDeclaration()
    {
        state_ = State::Declaration;
        run_ = 0;
    }

    // Inside a comment, a CDATA section or an instruction: counts the bytes `mark` that come in a row, and goes
    // back to the text at a ">" once `ended` (there are enough of them).
    void endOn(char ch, char mark, bool ended)
    {
        if (ch == '>' && ended) {
            state_ = State::Text;
        } else if (ch == mark) {
            ++run_;
        } else {
            run_ = 0;
        }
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
                endValue();
                holding_ = false;
            }
            return MapProblem{valueLine_, kValueOpen};
        case State::Comment:
            return MapProblem{tagLine_, kCommentOpen};
        case State::Cdata:
            return MapProblem{tagLine_, kCdataOpen};
        case State::Instruction:
            return MapProblem{tagLine_, kInstructionOpen};
        case State::Bang:
        case State::BangDash:
        case State::CdataStart:
        case State::Declaration:
            return MapProblem{tagLine_, kDeclarationOpen};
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
    ValueHandler& handler_;
    State state_ = State::Text;
    std::uint64_t line_ = 1;      // the line of the byte in hand
    std::uint64_t tagLine_ = 0;   // where the last "<" was
    std::uint64_t valueLine_ = 0; // where the last value began
    std::size_t run_ = 0;
    std::size_t matched_ = 0;
    char quote_ = '"';
    std::string name_; // of the tag or the attribute in hand, at most kMaxName bytes
    bool nameTooLong_ = false;
    std::optional<MapElement> element_;       // the start tag in hand is one looked at
    std::array<bool, 2> seen_{};              // its model and lodModel attributes read so far
    std::vector<std::uint64_t> openElements_; // the lines of the start tags whose elements have not ended yet
    std::optional<MapAttribute> attribute_;   // and its attribute in hand too
    bool holding_ = false;                    // in the value of such an attribute, held in held_
    bool valueTooLong_ = false;               // which is longer than kMaxHeldValue: written as it goes
    bool digitBeyond_ = false;                // and has a digit past the bytes held
    std::string held_;
    MapProblem problem_;
};

class Updater final : public ValueHandler {
public:
    Updater(const RenumberedObjects& objects, MapReport& report, MapUpdate& update)
        : objects_(objects), report_(report), update_(update)
    {
    }
    std::optional<std::string_view> replacement(const MapValue& value) override
    {
        if (!value.readable) {
            if (value.digit) {
                report_.notAnId(value);
            }
            return std::nullopt;
        }
        // Most values follow their objects: the full lookup is made for those that don't.
        if (const std::optional<std::int32_t> newId = objects_.newIdByIdAlone(value.id)) {
            return replacedBy(*newId, value);
        }
        const RewriteResult result = lookUpById(value.id, objects_);
        if (isWarning(result.outcome)) {
            report_.warned(value, result);
        }
        if (result.outcome == LineRewrite::ElsewhereUnknown) {
            ++update_.elsewhereUnknown;
        }
        if (result.outcome != LineRewrite::Replaced) {
            return std::nullopt;
        }
        return replacedBy(result.newId, value);
    }

private:
    // A value whose object keeps its ID stays as written, and is not counted.
    std::optional<std::string_view> replacedBy(std::int32_t newId, const MapValue& value)
    {
        if (newId == value.id) {
            return std::nullopt;
        }
        ++update_.updated;
        newId_.emplace(newId);
        std::string_view text = newId_->text();
        if (value.idFrom != 0 || value.idTo != value.text.size()) {
            written_.assign(value.text.substr(0, value.idFrom)).append(text).append(value.text.substr(value.idTo));
            text = written_;
        }
        update_.changed = update_.changed || text != value.text;
        return text;
    }

    const RenumberedObjects& objects_;
    MapReport& report_;
    MapUpdate& update_;
    std::optional<Decimal> newId_;
    std::string written_; // a new value with the white space around its ID
};

class Visiting final : public ValueHandler {
public:
    explicit Visiting(MapValueVisitor* visitor) : visitor_(visitor) {}
    std::optional<std::string_view> replacement(const MapValue& value) override
    {
        if (visitor_ != nullptr) {
            visitor_->value(value);
        }
        return std::nullopt;
    }

private:
    MapValueVisitor* visitor_;
};

} // namespace

std::string_view elementName(MapElement element)
{
    return element == MapElement::Object ? "object" : "removeWorldObject";
}

std::string_view attributeName(MapAttribute attribute)
{
    return attribute == MapAttribute::Model ? "model" : "lodModel";
}

std::string valueAsShown(const MapValue& value) { return std::string(value.text) + (value.whole ? "" : "..."); }

std::string mapProblemText(const MapProblem& problem)
{
    return "line " + std::to_string(problem.line) + ": " + std::string(problem.what);
}

MapUpdate updateMapFile(LineSource& map, ByteSink& out, const RenumberedObjects& objects, MapReport& report)
{
    MapUpdate update;
    Updater updater(objects, report, update);
    update.problem = MapScanner(&out, updater).run(map);
    return update;
}

std::optional<MapProblem> readMapValues(LineSource& map, MapValueVisitor& visitor)
{
    Visiting visiting(&visitor);
    return MapScanner(nullptr, visiting).run(map);
}

std::optional<MapProblem> checkMapFile(LineSource& map)
{
    Visiting visiting(nullptr);
    return MapScanner(nullptr, visiting).run(map);
}
