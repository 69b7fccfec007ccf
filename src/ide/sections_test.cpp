// Tests of keyword lines and of the section each line of a file belongs to.
// The fixtures are small files of every section, in both line ends and any letter case.
#include "ide/sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Sections, RecognisesKeywordLines)
{
    // keywordOf takes the word only from byte 0 and allows nothing after it but spaces, tabs and
    // CRs, so a vertical tab, a comma or a comment after "objs" makes the line no keyword line.
    const struct {
        const char* line;
        Keyword keyword;
    } cases[] = {
        {"objs", Keyword::Objs},
        {"OBJS", Keyword::Objs},
        {"Tobj", Keyword::Tobj},
        {"anim \t \r", Keyword::Anim},
        {"2dfx", Keyword::TwoDfx},
        {"2DFX\r", Keyword::TwoDfx},
        {"txdp", Keyword::Txdp},
        {"path", Keyword::Path},
        {"cars", Keyword::Cars},
        {"peds", Keyword::Peds},
        {"weap", Keyword::Weap},
        {"hier", Keyword::Hier},
        {"inst", Keyword::Inst},
        {"cull", Keyword::Cull},
        {"pick", Keyword::Pick},
        {"End", Keyword::End},
        {"tanm", Keyword::Unknown},
        {"zone2", Keyword::Unknown},
        // Not keyword lines: something before the word, after it, or inside it; numbers; lone bytes.
        {" objs", Keyword::None},
        {"\tobjs", Keyword::None},
        {"objs,", Keyword::None},
        {"objs # props", Keyword::None},
        {"objs\v", Keyword::None},
        {"ob js", Keyword::None},
        {"2dfx, 1", Keyword::None},
        {"2dfxx", Keyword::None},
        {"1234", Keyword::None},
        {"1234 \r", Keyword::None},
        {"2d", Keyword::None},
        {"2dfy", Keyword::None},
        {"0bjs", Keyword::None},
        {"9", Keyword::None},
        {"obj", Keyword::Unknown},
        {"en", Keyword::Unknown},
        {"ends", Keyword::Unknown},
        {"objs2", Keyword::Unknown},
        {"eNd \r", Keyword::End},
        {"end_of_it", Keyword::None},
        {"\xC3\xA9t\xC3\xA9", Keyword::None},
        {"", Keyword::None},
        {" \t\r", Keyword::None},
        {"#", Keyword::None},
    };
    // A word starting with a digit is a keyword only as "2dfx": "0bjs" and "9" are turned away at
    // once, "2d" and "2dfy" after the lookup. A word starting with a letter that names nothing is
    // Unknown, even past four bytes ("objs2"). The "_" in "end_of_it" and bytes above 127 end the
    // word before the line does, so those lines are None.
    for (const auto& c : cases) {
        EXPECT_EQ(keywordOf(c.line), c.keyword) << '"' << c.line << '"';
    }
}

TEST(Sections, TellsWhichSectionsDefineIds)
{
    // The three lists hold all sixteen Keyword values between them, so both predicates are checked
    // for every value; keywordName prints "" for None and Unknown in a failure message.
    const Keyword renumbered[] = {Keyword::Objs, Keyword::Tobj, Keyword::Anim};
    const Keyword countedOnly[] = {Keyword::Cars, Keyword::Peds, Keyword::Weap, Keyword::Hier};
    const Keyword neither[] = {Keyword::None, Keyword::TwoDfx, Keyword::Txdp, Keyword::Path,   Keyword::Inst,
                               Keyword::Cull, Keyword::Pick,   Keyword::End,  Keyword::Unknown};
    for (const Keyword k : renumbered) {
        EXPECT_TRUE(isRenumberedSection(k) && isIdDefiningSection(k)) << keywordName(k);
    }
    for (const Keyword k : countedOnly) {
        EXPECT_TRUE(!isRenumberedSection(k) && isIdDefiningSection(k)) << keywordName(k);
    }
    for (const Keyword k : neither) {
        EXPECT_TRUE(!isRenumberedSection(k) && !isIdDefiningSection(k)) << keywordName(k);
    }
}

// What the tracker makes of each line: K keyword line, # comment, _ blank, R renumbered, C counted only, E 2dfx,
// - any other content line.
std::string roles(std::string_view file, bool* sawSection = nullptr)
{
    // Lines are split at "\n" alone, so a CR stays at the end of each line as in a CRLF file, and
    // a final "\n" makes no empty last line because the loop stops once nothing is left.
    SectionTracker tracker;
    std::string out;
    while (!file.empty()) {
        const std::size_t newline = file.find('\n');
        const std::string_view line = file.substr(0, newline);
        file.remove_prefix(newline == std::string_view::npos ? file.size() : newline + 1);
        const LineSection s = tracker.next(line);
        switch (s.kind) {
        case LineKind::Keyword:
            out += 'K';
            break;
        case LineKind::Comment:
            out += '#';
            break;
        case LineKind::Blank:
            out += '_';
            break;
        case LineKind::Content:
            // isRenumbered is asked first because objs, tobj and anim define IDs too; in the other
            // order their lines would print as C.
            out += s.isRenumbered() ? 'R' : s.definesId() ? 'C' : s.isEffect() ? 'E' : '-';
            break;
        }
    }
    if (sawSection != nullptr) {
        *sawSection = tracker.sawSectionKeyword();
    }
    return out;
}

TEST(Sections, FollowsTheSectionsOfAFile)
{
    // In the first case each section's lines follow its keyword: 2dfx lines give E, txdp a plain
    // content line, path an empty section (KK), and cars, peds, weap and hier give C.
    const struct {
        const char* name;
        const char* file;
        const char* roles;
    } cases[] = {
        {"every section of an item definition file, some empty",
         "# harbour\n"
         "objs\n1200, barrel, props, 1, 100\n\n# crates\n1201, crate, props, 1, 100\nend\n"
         "tobj\n5200, lamp_night, lamps, 80, 0, 20, 6\nend\n"
         "anim\n5120, crane_arm, cranes, crane_anim, 150, 0\nend\n"
         "2dfx\n5200, 0.0, 0.0, 3.5, 255, 255, 200, 200, 0\nend\n"
         "txdp\nprops, shared\nend\npath\nend\ncars\n90, van\nend\npeds\n7, walker\nend\n"
         "weap\n321, bat\nend\nhier\n40, cutscene_door\nend\n",
         "#KR_#RKKRKKRKKEKK-KKKKCKKCKKCKKCK"},
        {"CRLF line ends and keywords in capitals", "OBJS\r\n1, a\r\nEND\r\n2DFX \r\n1, 0.5\r\nEnd\r\n3, x\r\n",
         "KRKKEK-"},
        {"the 2dfx keyword line is no object line, also in objs without an end", "objs\n1, a\n2dfx\n1, 0.5\nend\n",
         "KRKEK"},
        {"a section left without its end ends at the next known keyword", "objs\n1, a\ncars\n2, b\nend\n", "KRKCK"},
        {"an unknown word opens a section outside, and is just a line inside",
         "tanm\n9, anim_lamp\nend\nobjs\nlamp\n10, a\nend\n", "K-KKRRK"},
        {"comments and blank lines inside a section define nothing",
         "objs\n  # note\n\t#\n \t\r\n\n1, a # 2\n\t1, b\n%x\nend\n", "K##__RRRK"},
        {"an end outside any section", "end\n1, a\nEND\n", "K-K"},
        {"lines before any section and after the last end", "1, a\nobjs\nend\n2, b\n", "-KK-"},
        {"a placement file: inst and its neighbours", "inst\n5120, crane_arm, 0, 1, 2, 3\nend\ncull\n1, 2\nend\n",
         "K-KK-K"},
    };
    // A known keyword opens its section even inside another one left without its end (cars after
    // objs), while the unknown "lamp" inside objs is a renumbered line. A line before the first
    // section or after an "end" lies in no section and is plain content.
    for (const auto& c : cases) {
        EXPECT_EQ(roles(c.file), c.roles) << c.name;
    }
}

TEST(Sections, ReportsTheSectionOfKeywordLines)
{
    // A keyword line reports as its section the one it opens, and "end" reports the one it closes,
    // while current() is already None after it; the CR after "end" is allowed.
    SectionTracker tracker;
    const LineSection opened = tracker.next("Anim");
    EXPECT_EQ(opened.keyword, Keyword::Anim);
    EXPECT_EQ(opened.section, Keyword::Anim);
    EXPECT_EQ(tracker.current(), Keyword::Anim);
    const LineSection closed = tracker.next("end\r");
    EXPECT_EQ(closed.keyword, Keyword::End);
    EXPECT_EQ(closed.section, Keyword::Anim);
    EXPECT_EQ(tracker.current(), Keyword::None);
}

TEST(Sections, TellsWhetherAFileHadAnySectionKeyword)
{
    const struct {
        const char* file;
        // Only a known section keyword sets the flag: "end" alone and the unknown lone word
        // "notes" leave it false.
        bool saw;
    } cases[] = {
        {"", false},
        {"# ids in use\n1200\n1201, barrel\n", false},
        {"notes\n1200, barrel\n", false}, // an unknown lone word makes no item definition file
        {"end\n", false},
        {"txdp\nend\n", true},
        {"# x\n2dfx\n", true},
        {"INST\r\n", true},
    };
    for (const auto& c : cases) {
        // saw starts as the opposite of the expected answer, so the check also fails if roles
        // never writes it.
        bool saw = !c.saw;
        roles(c.file, &saw);
        EXPECT_EQ(saw, c.saw) << c.file;
    }
}

} // namespace
