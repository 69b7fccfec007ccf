// Letter case is folded for ASCII only: bytes above 127 are never letters.
// A known keyword inside a section opens its own section, as if the "end" before it had been left out.
#include "ide/sections.h"

#include <algorithm>
#include <array>
#include <cstddef>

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
char lowered(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool equalsFolded(std::string_view word, std::string_view lowerName)
{
    if (word.size() != lowerName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowered(word[i]) != lowerName[i]) {
            return false;
        }
    }
    return true;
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
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) {
        --end;
    }
    const std::string_view word = line.substr(0, end);
    if (word.empty()) {
        return Keyword::None;
    }
    if (!std::all_of(word.begin(), word.end(), [](char ch) { return isAsciiLetter(ch) || isAsciiDigit(ch); })) {
        return Keyword::None;
    }
    const auto* known = std::find_if(kKnown.begin(), kKnown.end(),
                                     [word](const NamedKeyword& k) { return equalsFolded(word, k.name); });
    if (known != kKnown.end()) {
        return known->keyword;
    }
    // A number alone is an ID, not a section: only "2dfx" of the keywords starts with a digit.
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

LineSection SectionTracker::next(std::string_view line)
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
