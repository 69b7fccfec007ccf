// Tests of binary placement files: which headers fit their file, and that the pass changes the object IDs of the
// records of renumbered objects alone, whatever pieces the bytes come in.
#include "ide/binary_placements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/placement_fixtures.h"
#include "unit/kept_lines.h"

namespace {

using support::BinaryFile;
using support::BinaryInst;

// Each file's own length is passed as its size, so readBinaryHeader is tested without the walk.
TEST(BinaryPlacements, RefusesAHeaderThatDoesNotFitItsFile)
{
    // One inst record makes a 116-byte file, 76 + 40, before `tail`; `section` indexes the five
    // other sections in header order, as the messages show: 0 the second, 1 the third, 3 the cars,
    // 4 the last.
    const auto withOther = [](std::size_t section, std::int32_t count, std::uint32_t offset, std::string tail = {}) {
        BinaryFile file{.records = {{1}}};
        file.otherCounts[section] = count;
        file.otherOffsets[section] = offset;
        file.tail = std::move(tail);
        return file.bytes();
    };
    // Two records are written, 156 bytes unless `padTo` pads the file, while the header states
    // `count` and `offset`.
    const auto withInst = [](std::int32_t count, std::uint32_t offset, std::size_t padTo = 0) {
        BinaryFile file{.records = {{1}, {2}}, .padTo = padTo, .instCount = count, .instOffset = offset};
        return file.bytes();
    };
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
        // Left at 0 when the layout is not checked.
        std::uint32_t instCount = 0;
    } cases[] = {
        {"no records", BinaryFile{}.bytes(), "", 0},
        {"two records", withInst(2, 76), "", 2},
        {"padding after the records", withInst(2, 76, 2048), "", 2},
        {"records in the padding up to its end", withInst(49, 76, 2048), "", 49},
        {"shorter than a header", std::string("bnry\x02\0\0\0", 8), "it is shorter than its header (76 bytes)"},
        {"a record past the end", withInst(3, 76), "its 3 inst records at byte 76 run past its end (156 bytes)"},
        {"a count past the padding", withInst(50, 76, 2048),
         "its 50 inst records at byte 76 run past its end (2048 bytes)"},
        {"records over the header", withInst(2, 40), "its 2 inst records at byte 40 overlap its header"},
        {"records at an offset past the end", withInst(1, 4000),
         "its 1 inst record at byte 4000 runs past its end (156 bytes)"},
        {"a negative count", withInst(-1, 76), "its header gives -1 inst records"},
        {"no records at an odd offset", withInst(0, 9999), "", 0},
        {"cars in the file", withOther(3, 2, 116, std::string(96, 'c')), "", 1},
        {"cars past the end", withOther(3, 200, 116, std::string(96, 'c')),
         "its cars section (200 records at byte 116) runs past its end (212 bytes)"},
        {"a section past the end", withOther(0, 1, 5000),
         "its second section (1 record at byte 5000) runs past its end (116 bytes)"},
        {"a section over the header", withOther(4, 1, 8), "its last section (1 record at byte 8) overlaps its header"},
        {"cars among the inst records", withOther(3, 1, 115, std::string(96, 'c')),
         "its cars section (1 record at byte 115) overlaps its inst records"},
        {"cars right after them", withOther(3, 1, 116, std::string(96, 'c')), "", 1},
        {"a negative section count", withOther(1, -5, 116), "its header gives -5 records in its third section"},
    };
    // 49 records end at 76 + 49 × 40 = 2036, inside 2048 bytes of padding; 50 end at 2076 and
    // fail.
    for (const auto& c : cases) {
        BinaryLayout layout;
        EXPECT_EQ(readBinaryHeader(c.bytes, c.bytes.size(), layout), c.problem) << c.what;
        // Every fitting case with records places them at byte 76.
        if (c.problem.empty() && c.instCount != 0) {
            EXPECT_EQ(layout.instCount, c.instCount) << c.what;
            EXPECT_EQ(layout.instOffset, 76U) << c.what;
        }
    }
}

// One line per warned record; updated keeps its default and does nothing.
class Warnings final : public BinaryPlacementReport {
public:
    void warned(std::uint64_t record, const RewriteResult& result) override
    {
        // The first number of each pair given to add picks a name from this list, as the expected
        // "a.ide:4, b.ide:2" shows.
        text += std::to_string(record) + ": " + whyKept(result, {"a.ide", "b.ide"}) + "\n";
    }
    std::string text;
};

// ID 7 belongs to two renumbered objects, so its records are ambiguous; 5120 and 5121 map to 500
// and 501.
RenumberedObjects runObjects()
{
    RenumberedObjects objects;
    objects.add(5120, "crane_arm", 500, {0, 2});
    objects.add(5121, "crane_hook", 501, {0, 3});
    objects.add(7, "tree", 502, {0, 4});
    objects.add(7, "tree", 503, {1, 2});
    objects.add(90, "barrel", 504, {1, 3});
    return objects;
}

// Every byte but the IDs of the records that follow one renumbered object, in pieces of 1, 7, 40 and all bytes.
TEST(BinaryPlacements, GivesTheRecordsOfRenumberedObjectsTheirNewIds)
{
    RenumberedObjects objects = runObjects();
    // These ranges make the IDs outside the run known: 90 is also defined elsewhere and gets a
    // warning, and 1234, which falls in a range but was never renumbered, is passed over silently.
    objects.setIdsDefinedElsewhere({{90, 90}, {1000, 1999}});
    BinaryFile before{.records = {{5120, -1, 1.5F, 3}, {7, 0}, {90, -1}, {5121, 2, -4.0F}, {1234}, {5120}},
                      .padTo = 2048};
    before.otherCounts[3] = 1;
    // The cars section starts right after the six records, at 316, inside the padding.
    before.otherOffsets[3] = 76 + 6 * 40;
    before.tail = std::string(48, '\x7F');
    BinaryFile after = before;
    after.records[0].id = 500;
    after.records[3].id = 501;
    after.records[5].id = 500;
    const std::string input = before.bytes();
    // Pieces of 1 and 7 bytes split records and go through the gathering path; 40-byte pieces and
    // the whole file go through the run path.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{40}, input.size()}) {
        Warnings warnings;
        BinaryPlacementPass pass(input.size(), objects, warnings);
        unit::KeptLines out;
        // The last piece may be shorter; substr stops at the end.
        for (std::size_t at = 0; at < input.size(); at += piece) {
            pass.put(std::string_view(input).substr(at, piece), out);
        }
        EXPECT_EQ(pass.finish(out), "") << piece;
        EXPECT_EQ(out.written, after.bytes()) << piece;
        EXPECT_EQ(pass.updated(), 3U) << piece;
        EXPECT_TRUE(pass.changed());
        EXPECT_EQ(pass.unknownElsewhere(), 0U);
        // Records 2 and 3 are reported; record 5 (1234) is no renumbered ID and is not.
        EXPECT_EQ(warnings.text, "2: its ID 7 fits two renumbered objects (a.ide:4, b.ide:2); left as it is\n"
                                 "3: its ID 90 is also defined outside the renumbered files; left as it is\n")
            << piece;
    }
}

// Without setIdsDefinedElsewhere, each record with a renumbered ID (5120, 7, 90) is counted as
// unknown and left unchanged; 1234 is not counted.
TEST(BinaryPlacements, LeavesEveryRecordWhileTheIdsOutsideTheRunAreNotKnown)
{
    const RenumberedObjects objects = runObjects();
    const std::string input = BinaryFile{.records = {{5120}, {7}, {1234}, {90}}}.bytes();
    Warnings warnings;
    BinaryPlacementPass pass(input.size(), objects, warnings);
    unit::KeptLines out;
    pass.put(input, out);
    // finish is not called: every record arrived whole, so everything has already been written.
    EXPECT_EQ(out.written, input);
    EXPECT_EQ(pass.updated(), 0U);
    EXPECT_EQ(pass.unknownElsewhere(), 3U);
    EXPECT_FALSE(pass.changed());
    EXPECT_EQ(warnings.text, "");
}

// A file that changed since its size was taken: the header checked against that size, the records against the end.
TEST(BinaryPlacements, SaysWhenTheFileDoesNotHoldWhatItsHeaderSays)
{
    const RenumberedObjects objects = runObjects();
    const std::string input = BinaryFile{.records = {{5120}, {7}}}.bytes();
    // The bytes given may fall short of the size the pass is told, or the size told may fall short
    // of the bytes.
    const struct {
        std::size_t given;
        std::uint64_t sizeSaid;
        const char* problem;
    } cases[] = {
        {input.size(), input.size(), ""},
        {input.size() - 1, input.size(), "it ended after 155 bytes, before its 2 inst records"},
        {50, input.size(), "it is shorter than its header (76 bytes)"},
        {input.size(), 100, "its 2 inst records at byte 76 run past its end (100 bytes)"},
    };
    for (const auto& c : cases) {
        Warnings warnings;
        BinaryPlacementPass pass(c.sizeSaid, objects, warnings);
        unit::KeptLines out;
        pass.put(std::string_view(input).substr(0, c.given), out);
        EXPECT_EQ(pass.finish(out), c.problem) << c.given;
        // Whatever the problem, the output is exactly the bytes given.
        EXPECT_EQ(out.written, input.substr(0, c.given)) << c.given;
    }
}

} // namespace
