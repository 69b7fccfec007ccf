// Tests of the map file pass: which model values of object and removeWorldObject elements get new IDs, which are
// kept with a warning, that every other byte comes through as it was, and which files are refused with what problem.
#include "ide/map_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "unit/kept_lines.h"

namespace {

// Collects each report as one line of text, in the order the pass makes them, so a test can
// compare every warning at once with a single string. The list given to whyKept names file index 0
// "a.ide" and index 1 "b.ide". So ID 7, added at {0, 4} and {1, 2}, is shown as "(a.ide:4,
// b.ide:2)".
class Warnings final : public MapReport {
public:
    // A value kept as it is gives its line, element and attribute, then the reason whyKept words
    // from the result, e.g. "3 removeWorldObject lodModel: its ID 90 is also defined outside the
    // renumbered files; left as it is".
    void warned(const MapValue& value, const RewriteResult& result) override
    {
        text += std::to_string(value.line) + " " + std::string(elementName(value.element)) + " " +
                std::string(attributeName(value.attribute)) + ": " + whyKept(result, {"a.ide", "b.ide"}) + "\n";
    }
    void notAnId(const MapValue& value) override
    {
        text += std::to_string(value.line) + " " + std::string(attributeName(value.attribute)) + ": not an ID [" +
                valueAsShown(value) + "]\n";
    }
    // Every report so far, each ending in a newline; it stays empty when nothing was reported.
    std::string text;
};

// 5120 and 5121 renumbered once, 7 twice (two objects fit), 90 once but defined outside the run too.
RenumberedObjects runObjects(bool elsewhereKnown)
{
    // The first argument is the ID as maps hold it, the third the ID it gets, and the last the
    // file index and line the object is defined at. So 5120 becomes 500 and 5121 becomes 501.
    RenumberedObjects objects;
    objects.add(5120, "crane_arm", 500, {0, 2});
    objects.add(5121, "crane_arm_lod", 501, {0, 3});
    // A second object with the old ID 7, so a map value of 7 fits both and is kept with a warning
    // rather than renumbered.
    objects.add(7, "tree", 502, {0, 4});
    objects.add(7, "tree", 503, {1, 2});
    objects.add(90, "barrel", 504, {1, 3});
    // Without this call the IDs defined outside the run stay unknown, and the third test shows
    // nothing is renumbered then. 90 falls in the first range, so its value is kept with a
    // warning; 1000 to 1999 hold no renumbered object here.
    if (elsewhereKnown) {
        objects.setIdsDefinedElsewhere({{90, 90}, {1000, 1999}});
    }
    return objects;
}

// One whole-file case: the bytes in, the bytes expected out, the warnings as Warnings writes them,
// and the counts the MapUpdate must carry.
struct Case {
    const char* what;
    std::string input;
    std::string output;
    std::string warnings;
    std::uint64_t updated;
    // Left at 0 by every case of the first test, which runs with the outside IDs known.
    std::uint64_t elsewhereUnknown = 0;
};

// Runs the update pass over `input` held in memory and hands back, through the out-parameters, the
// bytes written and the warnings' text, so tests compare plain strings.
MapUpdate update(const std::string& input, const RenumberedObjects& objects, std::string& output, std::string& warnings)
{
    unit::KeptLines in(input);
    unit::KeptLines out;
    Warnings report;
    const MapUpdate result = updateMapFile(in, out, objects, report);
    output = out.written;
    warnings = report.text;
    return result;
}

TEST(MapFiles, UpdatesModelValuesOfObjectsAndKeepsEveryOtherByte)
{
    const std::string crane = R"x(<object id="object (crane) (1)" model="5120" interior="0" dimension="0" )x"
                              R"x(posX="102.5" posY="-33.25" posZ="12" rotX="0" rotY="0" rotZ="90"></object>)x";
    const std::string removal = R"x(<removeWorldObject id="removeWorldObject (crane) (1)" radius="0.25" )x"
                                R"x(interior="0" model="5120" lodModel="5121" posX="1" posY="2" posZ="3">)x"
                                R"x(</removeWorldObject>)x";
    // Builds the expected output by swapping quoted "5120" for "500" and quoted "5121" for "501".
    // In `file` the only quoted 5120 and 5121 are the three model values, which is why the first
    // case expects `updated` to be 3.
    auto renumbered = [](std::string text) {
        for (const auto& [from, to] : {std::pair{"\"5120\"", "\"500\""}, std::pair{"\"5121\"", "\"501\""}}) {
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
                text.replace(at, std::string_view(from).size(), to);
            }
        }
        return text;
    };
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map edf:definitions=\"editor_main\">\n" +
                             crane + "\n" + removal + "\n</map>\n";
    const Case cases[] = {
        {"both elements in a whole map", file, renumbered(file), "", 3},
        {"attributes in other orders, single quotes, spaces around the =",
         "<object model = '5121' id='a'/><removeWorldObject lodModel='5121'\tmodel =\"5120\" radius='1'/>",
         "<object model = '501' id='a'/><removeWorldObject lodModel='501'\tmodel =\"500\" radius='1'/>", "", 3},
        {"a comment holding model=\"5120\" stays",
         "<!-- <object model=\"5120\"/> -- model=\"5120\" -->\n<object model=\"5120\"/><!---->",
         "<!-- <object model=\"5120\"/> -- model=\"5120\" -->\n<object model=\"500\"/><!---->", "", 1},
        {"CRLF line ends and no last line end", "<map>\r\n<object\r\nmodel=\"5120\"\r\n/>\r\n</map>",
         "<map>\r\n<object\r\nmodel=\"500\"\r\n/>\r\n</map>", "", 1},
        {"an element spanning lines, a value after a value that spans lines",
         "<object id=\"a\nb\"\n\tlodModel=\"5121\"\n  model=\n'5120'>\n</object>\n",
         "<object id=\"a\nb\"\n\tlodModel=\"501\"\n  model=\n'500'>\n</object>\n", "", 2},
        {"sign and leading zeros go, the quotes stay", "<object model=\"+5120\" lodModel='005121'/>",
         "<object model=\"500\" lodModel='501'/>", "", 2},
        {"a value that fits two objects, one defined elsewhere, one not renumbered",
         "<map>\n<object model=\"7\"/>\n<removeWorldObject model=\"6\" lodModel=\"90\"/>\n</map>\n",
         "<map>\n<object model=\"7\"/>\n<removeWorldObject model=\"6\" lodModel=\"90\"/>\n</map>\n",
         "2 object model: its ID 7 fits two renumbered objects (a.ide:4, b.ide:2); left as it is\n"
         "3 removeWorldObject lodModel: its ID 90 is also defined outside the renumbered files; left as it is\n",
         0},
        {"other elements and other attributes stay",
         "<vehicle model=\"5120\"/><objects model=\"5120\"/><Object model=\"5120\"/><object Model=\"5120\" "
         "lodmodel=\"5121\" id=\"5120\" modelx=\"5120\"/><marker model=\"5121\"></marker>",
         "<vehicle model=\"5120\"/><objects model=\"5120\"/><Object model=\"5120\"/><object Model=\"5120\" "
         "lodmodel=\"5121\" id=\"5120\" modelx=\"5120\"/><marker model=\"5121\"></marker>",
         "", 0},
        {"text, CDATA, declarations and instructions stay",
         "\xEF\xBB\xBF<!DOCTYPE map [<!ENTITY x \"y\">]>model=\"5120\" <![CDATA[<object model=\"5120\"/>]]>"
         "<?editor model=\"5120\"?>&lt;object model=\"5120\"&gt;<object model=\"5120\"/>",
         "\xEF\xBB\xBF<!DOCTYPE map [<!ENTITY x \"y\">]>model=\"5120\" <![CDATA[<object model=\"5120\"/>]]>"
         "<?editor model=\"5120\"?>&lt;object model=\"5120\"&gt;<object model=\"500\"/>",
         "", 1},
        {"the other quote inside a value", "<object id=\"crane's arm\" model='5120' name='a \"b\"'/>",
         "<object id=\"crane's arm\" model='500' name='a \"b\"'/>", "", 1},
        {"a \"<\" and a \">\" inside a value", "<object id=\"<a>\" model=\"5120\"/>",
         "<object id=\"<a>\" model=\"500\"/>", "", 1},
        {"an empty file", "", "", "", 0},
    };
    // The outside IDs are known here, so in the seventh case ID 90 draws a warning instead of
    // being counted in elsewhereUnknown.
    const RenumberedObjects objects = runObjects(true);
    for (const Case& c : cases) {
        std::string output;
        std::string warnings;
        const MapUpdate result = update(c.input, objects, output, warnings);
        // Google Test builds the text after << only when the check fails, that is when a problem
        // is set, so the dereference never reads an empty optional.
        EXPECT_EQ(result.problem, std::nullopt) << c.what << ": " << mapProblemText(*result.problem);
        EXPECT_EQ(output, c.output) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
        EXPECT_EQ(result.updated, c.updated) << c.what;
        EXPECT_EQ(result.elsewhereUnknown, c.elsewhereUnknown) << c.what;
        // `changed` must follow the bytes rather than the count, so every case with no value
        // replaced expects false.
        EXPECT_EQ(result.changed, c.output != c.input) << c.what;
    }
}

// A value as the server's XML reader hands it over: references and entities decoded, white space around the number.
// Only the number is written anew; a value that holds a digit but is no ID is told and stays.
TEST(MapFiles, ReadsAValueAsItsReferencesAndSpacesSayIt)
{
    // 59 zeros plus "5120" make 63 bytes, one below the 64 that the cases below take as the
    // longest value read.
    const std::string zeros(59, '0');
    // Twelve references to "0", each five bytes as written. With "5120" they make 64 bytes as
    // written but 16 decoded, which shows the limit counts the bytes as written.
    const std::string references = "&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;"; // 60 bytes
    const struct {
        const char* what;
        std::string value;
        std::optional<std::string> updated; // the value written anew; none when it stays
        bool told = false;                  // said to be no ID (with its text as shown)
    } cases[] = {
        {"a decimal reference", "&#53;120", "500"},
        {"hex references", "&#x35;1&#x032;0", "500"},
        {"a reference to a character that is no digit", "&#x3A;5120", std::nullopt, true},
        {"spaces around, as written, stay", " \t5120\n ", " \t500\n "},
        {"spaces written as references stay", "&#32;+0&#x35;120&#9;", "&#32;500&#9;"},
        {"a sign and leading zeros go", "+005120", "500"},
        {"a negative ID is read, and not renumbered", "-5120", std::nullopt},
        {"the lowest 32-bit ID is read", "-2147483648", std::nullopt},
        {"a value beyond 32 bits", "2147483648", std::nullopt, true},
        {"far beyond 32 bits", " 99999999999 ", std::nullopt, true},
        {"a named entity is no digit", "&lt;5120&gt;", std::nullopt, true},
        {"an entity's decoding is not decoded again", "&amp;#53;120", std::nullopt, true},
        {"an unknown entity", "&five;120", std::nullopt, true},
        {"a reference without its end", "&#53120", std::nullopt, true},
        {"an \"X\" in capitals starts no hex reference", "&#X35;120", std::nullopt, true},
        {"a reference past the last character", "&#x110000;5120", std::nullopt, true},
        {"a space inside the number", "51 20", std::nullopt, true},
        {"a space after the sign", "+ 5120", std::nullopt, true},
        {"a sign after the digits", "5120-", std::nullopt, true},
        {"hex digits as written", "0x1400", std::nullopt, true},
        {"a decimal point", "5120.0", std::nullopt, true},
        {"letters after the digits", "5120a", std::nullopt, true},
        {"letters alone are no ID and not told", "crane", std::nullopt},
        {"empty", "", std::nullopt},
        {"white space alone", "  ", std::nullopt},
        {"a sign alone", "-", std::nullopt},
        {"63 bytes", zeros + "5120", "500"},
        {"64 bytes, the longest read", "0" + zeros + "5120", "500"},
        {"65 bytes", "00" + zeros + "5120", std::nullopt, true},
        {"64 bytes as written, references counted as written", references + "5120", "500"},
        {"65 bytes as written, though 17 decoded", " " + references + "5120", std::nullopt, true},
        {"a digit past the 64 bytes held", std::string(64, ' ') + "7", std::nullopt, true},
        {"65 bytes of spaces", std::string(65, ' '), std::nullopt},
    };
    const RenumberedObjects objects = runObjects(true);
    for (const auto& c : cases) {
        // The value's opening quote is on the third line, which is why a told value's warning
        // begins with "3".
        const std::string input = "<map>\n<object\nmodel=\"" + c.value + "\"/>\n</map>\n";
        std::string output;
        std::string warnings;
        const MapUpdate result = update(input, objects, output, warnings);
        EXPECT_EQ(result.problem, std::nullopt) << c.what;
        // Either only the number inside the quotes is written anew, as " \t5120\n " becomes "
        // \t500\n ", or the file comes back exactly as it went in.
        EXPECT_EQ(output, c.updated ? "<map>\n<object\nmodel=\"" + *c.updated + "\"/>\n</map>\n" : input) << c.what;
        EXPECT_EQ(result.updated, c.updated ? 1U : 0U) << c.what;
        // Mirrors what notAnId shows. A value longer than kMaxHeldValue is cut to its first
        // kMaxHeldValue bytes plus "...", so 64 spaces and a "7" show as 64 spaces and "...".
        const std::string shown = c.value.size() > kMaxHeldValue ? c.value.substr(0, kMaxHeldValue) + "..." : c.value;
        EXPECT_EQ(warnings, c.told ? "3 model: not an ID [" + shown + "]\n" : "") << c.what;
    }
}

// Without the IDs defined outside the run, no value by its ID alone can be told to be the renumbered object's: each
// is counted, for one warning per file, and none is warned about.
TEST(MapFiles, CountsValuesWhileTheIdsDefinedElsewhereAreUnknown)
{
    // Five model values on three lines; of their IDs, only 6 belongs to no renumbered object.
    const std::string input = "<object model=\"5120\" lodModel=\"5121\"/>\n<object model=\"7\"/>\n"
                              "<object model=\"90\"/><object model=\"6\"/>\n";
    std::string output;
    std::string warnings;
    // runObjects(false) never sets the outside IDs, so 5120, 5121, 7 and 90 all stay. Even 7,
    // which would otherwise draw a warning for fitting two objects, only adds to the count.
    const MapUpdate result = update(input, runObjects(false), output, warnings);
    EXPECT_EQ(result.problem, std::nullopt);
    EXPECT_EQ(output, input);
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(result.updated, 0U);
    // Four values: 5120, 5121, 7 and 90. The value 6 fits no renumbered object and is not counted.
    EXPECT_EQ(result.elsewhereUnknown, 4U);
    EXPECT_FALSE(result.changed);
}

// A value renumbered to the ID it had, as written, changes no byte.
TEST(MapFiles, ChangedOnlyWhenABytesDiffers)
{
    // Renumbers an object to the ID it already has, so the replacement for "5120" is the same
    // bytes.
    RenumberedObjects objects;
    objects.add(5120, "crane_arm", 5120, {0, 2});
    // An empty list still makes the outside IDs known, unlike never calling this, so the value is
    // renumbered rather than counted as unknown.
    objects.setIdsDefinedElsewhere({});
    // "5120" comes out byte for byte the same and is not changed; "05120" loses its leading zero
    // and is changed. Both count in `updated`, which counts values replaced, not bytes altered.
    for (const auto& [input, changed] :
         {std::pair{"<object model=\"5120\"/>", false}, std::pair{"<object model=\"05120\"/>", true}}) {
        std::string output;
        std::string warnings;
        const MapUpdate result = update(input, objects, output, warnings);
        EXPECT_EQ(result.updated, 1U) << input;
        EXPECT_EQ(result.changed, changed) << input;
        EXPECT_EQ(output, "<object model=\"5120\"/>") << input;
    }
}

TEST(MapFiles, RefusesMarkupThatIsNotWellFormed)
{
    const struct {
        const char* what;
        std::string input;
        MapProblem problem;
    } cases[] = {
        {"a tag without its end", "<map>\n<object model=\"5120\"\n", {2, "a tag that does not end"}},
        {"a tag's name at the end", "<map>\n\n<obj", {3, "a tag that does not end"}},
        {"a \"<\" at the end", "<map>\n<", {2, "a tag that does not end"}},
        {"an end tag without its end", "<map>\n</map", {2, "a tag that does not end"}},
        {"a self-closing tag without its \">\"", "<object model=\"1\"/", {1, "a tag that does not end"}},
        {"a value without its end",
         "<map>\n<object model=\"5120>\n</map>\n",
         {2, "an attribute value that does not end"}},
        {"a comment without its end", "<map>\n<!-- model=\"5120\"\n--x ->\n", {2, "a comment that does not end"}},
        {"a comment ended by \"->\"", "<!-- x ->", {1, "a comment that does not end"}},
        {"a CDATA section without its end", "<![CDATA[ x ]>", {1, "a CDATA section that does not end"}},
        {"an instruction without its end", "\n<?xml ?", {2, "a processing instruction (<?...?>) that does not end"}},
        {"a declaration without its end",
         "<!DOCTYPE [ <!ENTITY x 'y'> >",
         {1, "a declaration (<!...>) that does not end"}},
        {"a \"<\" inside a tag",
         "<map>\n<object model=\"5120\"\n<object model=\"5121\"/>",
         {3, "a \"<\" inside a tag"}},
        {"a \"<\" inside an end tag", "</map\n<map>", {2, "a \"<\" inside a tag"}},
        {"a \"<\" after an attribute's name", "<object model<", {1, "a \"<\" inside a tag"}},
        {"a \"<\" that starts no tag", "<map>\nif a < b\n</map>", {2, "a \"<\" that starts no tag"}},
        {"a \"<\" before a digit", "<5120>", {1, "a \"<\" that starts no tag"}},
        {"an attribute without a value", "<object model id=\"1\"/>", {1, "an attribute without a value"}},
        {"an attribute value without quotes", "<object\nmodel=5120/>", {2, "an attribute value without quotes"}},
        {"a value without an attribute name", "<object =\"5120\"/>", {1, "a value without an attribute name"}},
        {"a quoted value without a name", "<object model=\"1\"\"2\"/>", {1, "a value without an attribute name"}},
        {"a \"/\" that does not end the tag",
         "<object / model=\"1\">",
         {1, "a \"/\" inside a tag that does not end it"}},
        // A file cut short: its root and the element in hand never end.
        {"elements that do not end",
         "<map>\n  <object model=\"5120\">\n  </object>\n  <object>\n",
         {4, "an element that does not end"}},
        {"an end tag too many", "<map>\n</map>\n</map>\n", {3, "an end tag without its element"}},
        {"a model given twice",
         "<map><object model=\"5120\"\n model='5121'/></map>",
         {2, "a model attribute given twice in one element"}},
        {"a model given twice on one line",
         "<map>\n<object lodModel='1' model=\"5120\" lodModel=\"2\"/></map>",
         {2, "a model attribute given twice in one element"}},
    };
    const RenumberedObjects objects = runObjects(true);
    for (const auto& c : cases) {
        // The read-only check and the update pass each read their own source and must refuse each
        // case with the same line and text.
        unit::KeptLines checked(c.input);
        EXPECT_EQ(checkMapFile(checked), c.problem) << c.what;
        std::string output;
        std::string warnings;
        const MapUpdate result = update(c.input, objects, output, warnings);
        EXPECT_EQ(result.problem, c.problem) << c.what;
    }
    // mapProblemText puts "line N: " before the problem's text.
    EXPECT_EQ(mapProblemText({7, "a tag that does not end"}), "line 7: a tag that does not end");
}

// Writes each value the reader hands out as one line: its line, element and attribute, the held
// text in brackets, "..." when only its start is held, and its ID when it reads as one.
class Values final : public MapValueVisitor {
public:
    void value(const MapValue& value) override
    {
        text += std::to_string(value.line) + " " + std::string(elementName(value.element)) + " " +
                std::string(attributeName(value.attribute)) + " [" + std::string(value.text) + "]" +
                (value.whole ? "" : "...") + (value.readable ? " " + std::to_string(value.id) : "") + "\n";
    }
    std::string text;
};

TEST(MapFiles, HandsOutEveryModelValueWithItsLine)
{
    const std::string input = "<map>\n<object model=\"5120\" lodModel='-1'/>\n<!-- <object model=\"1\"/> -->\n"
                              "<vehicle model=\"411\"/><removeWorldObject\nmodel=\"x\" lodModel=\"" +
                              std::string(80, '7') + "\"/>\n<object model=\"\n9\"/>\n</map>\n";
    unit::KeptLines in(input);
    Values values;
    EXPECT_EQ(readMapValues(in, values), std::nullopt);
    // "-1" reads as the ID -1 and "x" gives no ID. The 80 sevens come with only their first
    // kMaxHeldValue bytes, "..." and no ID.
    EXPECT_EQ(values.text, "2 object model [5120] 5120\n"
                           "2 object lodModel [-1] -1\n"
                           "5 removeWorldObject model [x]\n"
                           "5 removeWorldObject lodModel [" +
                               std::string(kMaxHeldValue, '7') +
                               "]...\n"
                               "6 object model [\n9] 9\n");

    // Values are handed out as they end, so both come out before the second tag is found never to
    // end at the end of the file.
    unit::KeptLines broken("<object model=\"1\"/>\n<object model=\"2\"");
    Values before;
    EXPECT_EQ(readMapValues(broken, before), (MapProblem{2, "a tag that does not end"}));
    EXPECT_EQ(before.text, "1 object model [1] 1\n2 object model [2] 2\n");
}

// Lines as a reader hands them out may end anywhere: the scanner's state goes from one to the next, so the bytes
// written and the lines counted are the same however the file is cut.
class CutLines final : public LineSource {
public:
    // `piece` is the most bytes one call hands out; pieces take no account of line ends.
    CutLines(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
    bool nextLine(std::string_view& line) override
    {
        // Once every byte has been handed out, the source reports that it is done.
        if (pos_ >= text_.size()) {
            return false;
        }
        // substr stops at the text's end, so the last piece may be shorter than piece_.
        line = std::string_view(text_).substr(pos_, piece_);
        pos_ += line.size();
        return true;
    }

private:
    std::string text_;
    std::size_t piece_;
    // Where the next piece starts.
    std::size_t pos_ = 0;
};

TEST(MapFiles, ReadsTheSameWhereverTheLinesAreCut)
{
    const std::string input = "<?xml version='1.0'?><!-- a\n-- -->\n<map><![CDATA[x]]>\r\n<object id='a' "
                              "model=\"5120\"\nlodModel = '5121'/><removeWorldObject model=\"7\"></removeWorldObject>"
                              "\n</map>";
    const std::string output = "<?xml version='1.0'?><!-- a\n-- -->\n<map><![CDATA[x]]>\r\n<object id='a' "
                               "model=\"500\"\nlodModel = '501'/><removeWorldObject model=\"7\"></removeWorldObject>"
                               "\n</map>";
    const RenumberedObjects objects = runObjects(true);
    // Goes from one byte per call up to the whole text in one call, so every cut point is tried:
    // inside "5120", between "<!" and "--", and between \r and \n.
    for (std::size_t piece = 1; piece <= input.size(); ++piece) {
        CutLines in(input, piece);
        unit::KeptLines out;
        Warnings warnings;
        const MapUpdate result = updateMapFile(in, out, objects, warnings);
        EXPECT_EQ(result.problem, std::nullopt) << piece;
        EXPECT_EQ(out.written, output) << piece;
        EXPECT_EQ(warnings.text, "5 removeWorldObject model: its ID 7 fits two renumbered objects (a.ide:4, b.ide:2); "
                                 "left as it is\n")
            << piece;
        // Only 5120 and 5121 are replaced; 7 stays, with its warning.
        EXPECT_EQ(result.updated, 2U) << piece;
    }
}

// A line read whole takes its attributes at once where it can; cut into pieces, byte by byte through the states.
// Random maps of the forms a file may take must come out the same either way, problems included.
TEST(MapFiles, ReadsWholeLinesAsTheStatesReadTheirBytes)
{
    // Joined at random, these make well-formed and broken maps alike. A bare "model=", "\"", "=",
    // "<" or "lodModel" can leave a tag malformed, and the 70-byte value is longer than the bytes
    // held.
    const std::string pieces[] = {
        "<object",
        "<removeWorldObject",
        "<vehicle",
        "</object>",
        "</map>",
        "/>",
        ">",
        " ",
        "\n",
        "\t",
        "model=\"5120\"",
        "model='7'",
        "lodModel=\"5121\"",
        "model = \"90\"",
        "model=\"\n5120\"",
        "model=\"x\"",
        "id=\"a b\"",
        "id='q\"'",
        "posX=\"1.5\"",
        "model=\"0005120\"",
        "model=\" &#53;120\t\"",
        "model=\"0x1400\"",
        "<!-- model=\"5120\" -->",
        "<![CDATA[<object model=\"5120\">]]>",
        "<?xml version='1.0'?>",
        "model=",
        "\"",
        "=",
        "<",
        "lodModel",
        "model=\"" + std::string(70, '1') + "\"",
    };
    const RenumberedObjects objects = runObjects(true);
    // A fixed seed, so that a failure comes again the same.
    std::mt19937 random(5); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // Each map gets 1 to 30 pieces between "<map>\n" and "\n</map>\n".
    std::uniform_int_distribution<std::size_t> count(1, 30);
    for (int round = 0; round < 3000; ++round) {
        std::string input = "<map>\n";
        for (std::size_t i = count(random); i > 0; --i) {
            input += pieces[pick(random)];
        }
        input += "\n</map>\n";
        std::string whole;
        std::string wholeWarnings;
        // The update over whole lines is the reference that every cut reading must match.
        const MapUpdate expected = update(input, objects, whole, wholeWarnings);
        unit::KeptLines checkedWhole(input);
        // The read-only check must find the same problem, or none, as the update pass.
        const std::optional<MapProblem> checkedProblem = checkMapFile(checkedWhole);
        ASSERT_EQ(checkedProblem, expected.problem) << input;
        // Small piece sizes cut values, names, references and comments across calls at many
        // different offsets.
        for (const std::size_t piece : {1, 2, 3, 7}) {
            CutLines in(input, piece);
            unit::KeptLines out;
            Warnings warnings;
            const MapUpdate result = updateMapFile(in, out, objects, warnings);
            // ASSERT stops the test at the first mismatch, with the map and piece size in its
            // message, instead of going on through every round.
            ASSERT_EQ(result.problem, expected.problem) << input << "\npieces of " << piece;
            // For a refused file only the problem is compared.
            if (!expected.problem) {
                ASSERT_EQ(out.written, whole) << input << "\npieces of " << piece;
                ASSERT_EQ(warnings.text, wholeWarnings) << input << "\npieces of " << piece;
                ASSERT_EQ(result.updated, expected.updated) << input << "\npieces of " << piece;
            }
        }
    }
}

} // namespace
