// Tests of the passes that keep sections: which lines are renumbered, which 2dfx lines follow their objects, and
// that every other line comes through unchanged.
#include "ide/keep_sections.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/kept_lines.h"

namespace {

// Records what the pass reports as one line per event.
class Events final : public KeepSectionsReport {
public:
    // Logs each renumbered object as its old ID, an arrow and the new ID's text, for example "5120
    // -> 100".
    void renumbered(const ObjectChange& change) override
    {
        text += std::to_string(change.foundId) + " -> " + std::string(change.nextText) + "\n";
    }
    // Lines the pass could not read an ID from are logged as written, for example "skipped %odd"
    // or "skipped lonely" in the cases below.
    void skipped(std::string_view line) override { text += "skipped " + std::string(line) + "\n"; }
    void referenceChanged(std::int32_t oldId, std::int32_t newId) override
    {
        text += "2dfx " + std::to_string(oldId) + " -> " + std::to_string(newId) + "\n";
    }
    // whyKept names files by their index in the run, 0 for in.ide and 1 for second.ide, so the
    // expected texts read "in.ide:2" or "second.ide:2".
    void referenceAmbiguous(std::uint64_t lineNumber, const RewriteResult& result) override
    {
        text += "2dfx kept at " + std::to_string(lineNumber) + ": " + whyKept(result, {"in.ide", "second.ide"}) + "\n";
    }
    std::string text;
};

// What one run of both passes gives a test: the output text, the logged events and the ID the next
// object would get.
struct Result {
    std::string processed; // without the two comment lines
    std::string events;
    std::int32_t nextId;
};

// Both passes over one file, as the tool runs them, with the objects of the run's earlier files; `file` is the
// file's index in the run (0: in.ide, 1: second.ide).
Result keepSections(const std::string& input, std::int32_t firstId, RenumberedObjects& objects, std::uint32_t file = 0)
{
    // The first pass copies the input line by line into memory, noting each object in `objects`
    // under the file index `file`.
    MemoryLines in(input);
    MemoryLines intermediate;
    copyLinesNotingObjects(in, intermediate, objects, firstId, file);
    // The second pass reads what the first wrote, so dropped byte-order marks and CRLF read as
    // "\n" already show in its input.
    MemoryLines between(intermediate.written());
    MemoryLines processed;
    Events events;
    // Starts at firstId; the pass moves it past every ID it hands out.
    std::int32_t nextId = firstId;
    const std::uint32_t renumbered = renumberKeepingSections(between, processed, events, nextId, objects);
    // The end ID must equal the start plus the count returned, summed unsigned so a run past
    // 2147483647 wraps instead of overflowing: 2147483647 plus 2 gives -2147483647.
    EXPECT_EQ(nextId, static_cast<std::int32_t>(static_cast<std::uint32_t>(firstId) + renumbered));
    return {processed.written(), events.text, nextId};
}

// One file on its own, with an empty object table; IDs start at 100 unless given, which is why the
// expected IDs below begin there.
Result keepSections(const std::string& input, std::int32_t firstId = 100)
{
    RenumberedObjects objects;
    return keepSections(input, firstId, objects);
}

// One table row: a label shown on failure, the input, the expected output and the expected event
// log.
struct Case {
    const char* what;
    std::string input;
    std::string processed;
    std::string events;
};

TEST(KeepSections, KeepsEveryLineInItsSection)
{
    // Every case runs with a fresh object table, so an ID seen in one case never affects another.
    const Case cases[] = {
        {"every section",
         "# map\nobjs\n5120, crane_arm, cranes, 150, 0\nend\ntobj\n5200, lamp_night, lamps, 80, 0, 20, 6\nend\n"
         "path\n5120, 1\nend\n2dfx\n5120, 0.0, 1.5, 2.0, 200\nend\nanim\n5300, crane_hook, cranes, crane_anim, "
         "150, 0\nend\ntxdp\ncranes, shared\nend\ncars\n400, car\nend\nhier\n5, cut\nend\n",
         "# map\nobjs\n100, crane_arm, cranes, 150, 0\nend\ntobj\n101, lamp_night, lamps, 80, 0, 20, 6\nend\n"
         "path\n5120, 1\nend\n2dfx\n100, 0.0, 1.5, 2.0, 200\nend\nanim\n102, crane_hook, cranes, crane_anim, "
         "150, 0\nend\ntxdp\ncranes, shared\nend\ncars\n400, car\nend\nhier\n5, cut\nend\n",
         "5120 -> 100\n5200 -> 101\n2dfx 5120 -> 100\n5300 -> 102\n"},
        {"empty sections", "objs\nend\ntobj\nend\n2dfx\nend\nanim\nend\n",
         "objs\nend\ntobj\nend\n2dfx\nend\nanim\nend\n", ""},
        {"CRLF and capital keywords", "OBJS\r\n7, tree\r\nEnd\r\n2DFX \t\r\n7, 1, 2\r\nEND\r\n",
         "OBJS\n100, tree\nEnd\n2DFX \t\n100, 1, 2\nEND\n", "7 -> 100\n2dfx 7 -> 100\n"},
        {"a 2dfx line before its object", "2dfx\n7, 1\nend\nobjs\n7, tree\nend\n",
         "2dfx\n100, 1\nend\nobjs\n100, tree\nend\n", "2dfx 7 -> 100\n7 -> 100\n"},
        {"lines without an ID are kept and reported", "objs\n%odd\n\n 8, bush\nend\n2dfx\nx, 1\n9, 1\nend\n",
         "objs\n%odd\n\n100, bush\nend\n2dfx\nx, 1\n9, 1\nend\n", "skipped %odd\n8 -> 100\n"},
        {"two objects of one old ID: the 2dfx line is kept", "objs\n7, tree\n7, stump\nend\n2dfx\n7, 1\nend\n",
         "objs\n100, tree\n101, stump\nend\n2dfx\n7, 1\nend\n",
         "7 -> 100\n7 -> 101\n2dfx kept at 6: its ID 7 fits two renumbered objects (in.ide:2, in.ide:3); left as it "
         "is\n"},
        {"lines outside sections and in unknown ones",
         "7, loose\nweird\n8, inside\nend\nobjs\n9, a\nlonely\n10, b\nend\n",
         "7, loose\nweird\n8, inside\nend\nobjs\n100, a\nlonely\n101, b\nend\n",
         "9 -> 100\nskipped lonely\n10 -> 101\n"},
        {"a section left open by a keyword", "objs\n1, a\n2dfx\n1, fx\nend\n", "objs\n100, a\n2dfx\n100, fx\nend\n",
         "1 -> 100\n2dfx 1 -> 100\n"},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "objs\n1, a\nend",
         "objs\n100, a\nend\n", "1 -> 100\n"},
    };
    for (const Case& c : cases) {
        const Result result = keepSections(c.input);
        // The label names the failing case, since every case runs inside one test.
        EXPECT_EQ(result.processed, c.processed) << c.what;
        EXPECT_EQ(result.events, c.events) << c.what;
    }
}

// One table carries the objects of in.ide into the run over second.ide, as the tool does across
// the files of a run.
TEST(KeepSections, EffectsFollowObjectsOfEarlierFiles)
{
    RenumberedObjects objects;
    // Starting at 500, two objects take 500 and 501, so the next file starts at 502.
    const Result first = keepSections("objs\n5120, crane_arm\n5121, crane_hook\nend\n", 500, objects);
    ASSERT_EQ(first.nextId, 502);
    // File index 1 makes the second file's objects and reports name second.ide.
    const Result second = keepSections("objs\n5121, crane_hook\nend\n2dfx\n5120, 1, 2\n5121, 3, 4\n6000, 5\nend\n",
                                       first.nextId, objects, 1);
    // 5120 belongs to the first file alone; 5121 now names two objects; 6000 was never renumbered.
    EXPECT_EQ(second.processed, "objs\n502, crane_hook\nend\n2dfx\n500, 1, 2\n5121, 3, 4\n6000, 5\nend\n");
    EXPECT_EQ(second.events, "5121 -> 502\n2dfx 5120 -> 500\n2dfx kept at 6: its ID 5121 fits two renumbered objects "
                             "(in.ide:3, second.ide:2); left as it is\n");
    // 5120 once and 5121 twice: three entries in all.
    EXPECT_EQ(objects.size(), 3U);
}

TEST(KeepSections, IdsWrapAtTheTopAsInTheDefaultMode)
{
    RenumberedObjects objects;
    // The first object takes 2147483647 and the second wraps to -2147483648; the 2dfx line of old
    // ID 2 follows it there.
    const Result result = keepSections("objs\n1, a\n2, b\nend\n2dfx\n2, x\nend\n", 2147483647, objects);
    EXPECT_EQ(result.processed, "objs\n2147483647, a\n-2147483648, b\nend\n2dfx\n-2147483648, x\nend\n");
}

using unit::KeptLines;

// The in-place run's output, its event log and the flag the pass sets when any byte changed.
struct InPlaceResult {
    std::string processed;
    std::string events;
    bool changed;
};

// Both passes of a run in place over one file, as the tool runs them.
InPlaceResult inPlace(const std::string& input, std::int32_t firstId)
{
    // A fresh table for each call, with the file index always 0.
    RenumberedObjects objects;
    KeptLines in(input);
    KeptLines intermediate;
    copyBytesNotingObjects(in, intermediate, objects, firstId, 0);
    // The first in-place pass copies bytes as they are, so its output must equal the input
    // exactly.
    EXPECT_EQ(intermediate.written, input);
    KeptLines between(intermediate.written);
    KeptLines processed;
    Events events;
    std::int32_t nextId = firstId;
    bool changed = false;
    (void)renumberInPlace(between, processed, events, nextId, objects, changed);
    return {processed.written, events.text, changed};
}

TEST(KeepSections, InPlaceOnlyTheIdsChange)
{
    const struct {
        const char* what;
        std::string input;
        std::int32_t firstId;
        std::string processed;
        std::string events;
    } cases[] = {
        {"sign and zeros go, white space stays", "objs\n\t+0012, b\n  -07 ,c\nend\n", 12,
         "objs\n\t12, b\n  13 ,c\nend\n", "12 -> 12\n-7 -> 13\n"},
        {"CRLF and a mix of line ends", "objs\r\n5, a\r\n6, b\nend\r\n", 100, "objs\r\n100, a\r\n101, b\nend\r\n",
         "5 -> 100\n6 -> 101\n"},
        {"no last line end", "objs\n5, a\nend", 7, "objs\n7, a\nend", "5 -> 7\n"},
        {"no line end after the object", "objs\n5, a", 7, "objs\n7, a", "5 -> 7\n"},
        {"a byte-order mark", "\xEF\xBB\xBFobjs\n5, a\nend\n", 9, "\xEF\xBB\xBFobjs\n9, a\nend\n", "5 -> 9\n"},
        {"a byte-order mark before an object of no section", "\xEF\xBB\xBF 5, a\n", 9, "\xEF\xBB\xBF 5, a\n", ""},
        {"comments, blank lines and other sections as they are",
         "# top \r\n\nobjs\n\n  \n5, a # note\nnot an id\nend\npath\n5, 1\nend\n", 3,
         "# top \r\n\nobjs\n\n  \n3, a # note\nnot an id\nend\npath\n5, 1\nend\n", "5 -> 3\nskipped not an id\n"},
        {"a 2dfx reference keeps its white space", "objs\r\n5, a\r\nend\r\n2dfx\r\n \t+005, 1\r\nend\r\n", 40,
         "objs\r\n40, a\r\nend\r\n2dfx\r\n \t40, 1\r\nend\r\n", "5 -> 40\n2dfx 5 -> 40\n"},
    };
    for (const auto& c : cases) {
        const InPlaceResult result = inPlace(c.input, c.firstId);
        EXPECT_EQ(result.processed, c.processed) << c.what;
        EXPECT_EQ(result.events, c.events) << c.what;
        // `changed` must be set exactly when the output differs from the input, so an expected
        // output equal to the input also checks that nothing was marked changed.
        EXPECT_EQ(result.changed, c.processed != c.input) << c.what;
    }
}

TEST(KeepSections, InPlaceAFileWhoseIdsStayIsUnchanged)
{
    // The IDs given are the ones there, in the same text: nothing changes. The same IDs with a sign or a zero do.
    for (const std::string& input : {std::string("objs\n5, a\n6, b\nend\n2dfx\n6, 1\nend\n"), std::string("x\n")}) {
        // With firstId 5 the objects get 5 and 6 again and the 2dfx reference to 6 stays 6, so
        // every ID is rewritten to the same text.
        const InPlaceResult result = inPlace(input, 5);
        EXPECT_EQ(result.processed, input);
        EXPECT_FALSE(result.changed) << input;
    }
    // "05" becomes "5": the value is the same but the text differs, so the file counts as changed.
    EXPECT_TRUE(inPlace("objs\n05, a\nend\n", 5).changed);
    // Likewise "+5" loses its sign and becomes "5", a change in the bytes.
    EXPECT_TRUE(inPlace("objs\n+5, a\nend\n", 5).changed);
}

} // namespace
