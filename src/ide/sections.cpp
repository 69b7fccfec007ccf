// Letter case is folded for ASCII only: bytes above 127 are never letters.
// A known keyword inside a section opens its own section, as if the "end" before it had been left out.
#include "sections.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

struct NamedKeyword {
    std::string_view name;
    Keyword keyword;
};

constexpr std::array kKnown = {
    NamedKeyword{"objs", Keyword::Objs},   NamedKeyword{"tobj", Keyword::Tobj}, NamedKeyword{"anim", Keyword::Anim},
    NamedKeyword{"2dfx", Keyword::TwoDfx}, NamedKeyword{"txdp", Keyword::Txdp}, NamedKeyword{"path", Keyword::Path},
    NamedKeyword{"cars", Keyword::Cars},   NamedKeyword{"peds", Keyword::Peds}, NamedKeyword{"weap", Keyword::Weap},
    NamedKeyword{"hier", Keyword::Hier},   NamedKeyword{"inst", Keyword::Inst}, NamedKeyword{"cull", Keyword::Cull},
    NamedKeyword{"pick", Keyword::Pick},   NamedKeyword{"end", Keyword::End},
};

bool isAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool isAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isTrailingSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// A word of up to four ASCII letters and digits as one number, a byte each, the first in the lowest: setting bit 5
// of each byte lowers the letters and leaves the digits as they are, and no byte is 0, so two words are equal
// letter case aside exactly when their numbers are.
constexpr std::uint32_t packed(std::string_view word)
{
    std::uint32_t value = 0;
    for (std::size_t i = word.size(); i-- > 0;) {
        value = (value << 8) | (static_cast<unsigned char>(word[i]) | 0x20U);
    }
    return value;
}

// The kind of a line that is no keyword line.
LineKind plainKindOf(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return LineKind::Blank;
    }
    return line[first] == '#' && line.find_first_not_of(" \t") == first ? LineKind::Comment : LineKind::Content;
}

} // namespace

Keyword keywordOf(std::string_view line)
{
    // Most lines start with an ID: a number is no keyword, and only "2dfx" of the keywords starts with a digit.
    if (line.empty() || (isAsciiDigit(line.front()) && line.front() != '2')) {
        return Keyword::None;
    }
    std::size_t end = 0;
    while (end < line.size() && (isAsciiLetter(line[end]) || isAsciiDigit(line[end]))) {
        ++end;
    }
    if (end == 0 || !std::all_of(line.begin() + static_cast<std::ptrdiff_t>(end), line.end(), isTrailingSpace)) {
        return Keyword::None;
    }
    const std::string_view word = line.substr(0, end);
    if (word.size() <= 4) {
        const std::uint32_t folded = packed(word);
        const auto* known = std::find_if(kKnown.begin(), kKnown.end(),
                                         [folded](const NamedKeyword& k) { return packed(k.name) == folded; });
        if (known != kKnown.end()) {
            return known->keyword;
        }
    }
    // A number alone is an ID, not a section.
    return isAsciiLetter(word.front()) ? Keyword::Unknown : Keyword::None;
}

std::string_view keywordName(Keyword keyword)
{
    const auto* known =
        std::find_if(kKnown.begin(), kKnown.end(), [keyword](const NamedKeyword& k) { return k.keyword == keyword; });
    return known != kKnown.end() ? known->name : std::string_view();
}

bool isRenumberedSection(Keyword section)
{
    return section == Keyword::Objs || section == Keyword::Tobj || section == Keyword::Anim;
}

bool isIdDefiningSection(Keyword section)
{
    return isRenumberedSection(section) || section == Keyword::Cars || section == Keyword::Peds ||
           section == Keyword::Weap || section == Keyword::Hier;
}

LineKind kindOf(std::string_view line)
{
    return keywordOf(line) == Keyword::None ? plainKindOf(line) : LineKind::Keyword;
}

LineSection SectionTracker::nextOfAnyKind(std::string_view line)
{
    const Keyword keyword = keywordOf(line);
    if (keyword == Keyword::None || (keyword == Keyword::Unknown && current_ != Keyword::None)) {
        const LineKind kind = keyword == Keyword::None ? plainKindOf(line) : LineKind::Content;
        return {kind, Keyword::None, current_};
    }
    if (keyword == Keyword::End) {
        const Keyword closed = current_;
        current_ = Keyword::None;
        return {LineKind::Keyword, keyword, closed};
    }
    if (keyword != Keyword::Unknown) {
        sawSectionKeyword_ = true;
    }
    current_ = keyword;
    return {LineKind::Keyword, keyword, keyword};
}
