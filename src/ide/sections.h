// Section keywords of item definition and placement files, and which section each line of a file belongs to.
// A keyword line is the keyword alone (any letter case, then only spaces, tabs or a CR); "end" closes a section.
#pragma once

#include <cstdint>
#include <string_view>

enum class Keyword : std::uint8_t {
    None, // not a keyword line
    Objs,
    Tobj,
    Anim,
    TwoDfx, // "2dfx"
    Txdp,
    Path,
    Cars,
    Peds,
    Weap,
    Hier,
    Inst,
    Cull,
    Pick,
    End,
    Unknown, // a lone word of ASCII letters and digits starting with a letter that names no section above
};

// The keyword of a keyword line, or Keyword::None. Nothing may come before the keyword, not even white space;
// after it only spaces, tabs and CRs. A byte-order mark belongs to no line: the caller strips it.
Keyword keywordOf(std::string_view line);

// The keyword as it is written in lower case; "" for Keyword::None and Keyword::Unknown.
std::string_view keywordName(Keyword keyword);

// Sections whose lines define an object by the ID in their first field and are renumbered: objs, tobj, anim.
bool isRenumberedSection(Keyword section);
// Sections whose lines define an ID by their first field: the renumbered ones and cars, peds, weap, hier.
bool isIdDefiningSection(Keyword section);

enum class LineKind : std::uint8_t {
    Keyword, // a keyword line
    Comment, // "#" after nothing but spaces and tabs
    Blank,   // empty, or only spaces, tabs and CRs
    Content, // any other line: an object, a reference, a placement, or text a reader would stumble on
};

LineKind kindOf(std::string_view line);

// What a line of a file is, as SectionTracker sees it. Only content lines define or refer to anything.
struct LineSection {
    LineKind kind = LineKind::Content;
    Keyword keyword = Keyword::None; // the line's keyword when it is a keyword line
    Keyword section = Keyword::None; // the section it lies in (for a keyword line: the one it opens or closes)

    bool isKeywordLine() const { return kind == LineKind::Keyword; }
    // A content line inside objs, tobj or anim: it is renumbered (or, without a readable ID, skipped).
    bool isRenumbered() const { return kind == LineKind::Content && isRenumberedSection(section); }
    // A content line inside a section that defines IDs: its first field counts as a used ID.
    bool definesId() const { return kind == LineKind::Content && isIdDefiningSection(section); }
    // A content line inside 2dfx: its leading ID refers to an object.
    bool isEffect() const { return kind == LineKind::Content && section == Keyword::TwoDfx; }
};

// Follows the sections of one file, fed its lines in order. Outside a section, any keyword line but "end" opens one;
// inside, "end" closes it and a keyword line of another known section opens that one (the "end" was left out), while
// an unknown lone word is just a line of the section. An "end" outside any section is a keyword line and changes
// nothing.
class SectionTracker {
public:
    LineSection next(std::string_view line)
    {
        // Most lines start with an ID: a digit, and only the keyword "2dfx" starts with one.
        if (!line.empty() && line.front() >= '0' && line.front() <= '9' && line.front() != '2') {
            return {LineKind::Content, Keyword::None, current_};
        }
        return nextOfAnyKind(line);
    }

    // True once a known section keyword has opened a section: the file is an item definition or placement file.
    // Unknown words open sections too but don't count here, so that a note with a lone word is not taken for one.
    bool sawSectionKeyword() const { return sawSectionKeyword_; }
    // The section the next line would be in, unless it is a keyword line.
    Keyword current() const { return current_; }

private:
    LineSection nextOfAnyKind(std::string_view line);

    Keyword current_ = Keyword::None;
    bool sawSectionKeyword_ = false;
};
