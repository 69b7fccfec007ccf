// Tests of the free-ID report: the aligned lines, the CSV rows with their CRLF ends and quoted names, and the
// lines a batch says about its free start ID.
#include "run/free_ids.h"

#include <gtest/gtest.h>

#include "unit/id_definitions.h"

namespace {

using unit::from;
using unit::usedIds;

// Two files share a range, one of them defines 5 twice: a range of one ID, a clash in one file and across files.
std::vector<std::string> files() { return {"data/a.ide", "data/maps/b, c.ide"}; }
UsedIds folder()
{
    // Each triple is a file index into files(), a line and an ID: file 0 defines 1, 2, 5, 1200 and
    // 1201, and file 1 defines 3 and 5 twice, so ID 5 has three places (data/a.ide:5, data/maps/b,
    // c.ide:2 and :9).
    return usedIds({{0, 3, 1}, {0, 4, 2}, {1, 7, 3}, {0, 5, 5}, {1, 2, 5}, {1, 9, 5}, {0, 10, 1200}, {0, 11, 1201}});
}

// The text report merges used IDs across files, so 1 and 2 from data/a.ide and 3 from the other
// file make one range 1-3 naming both. The range column is padded to 15 characters, and a range
// that fills it still gets two spaces. Free counts are last - first + 1: 6-1199 gives 1194, and
// 1202-2147483647 gives 2147482446.
TEST(FreeIds, ReportLinesUsedThenClashesThenFreeInColumns)
{
    // With a minimum of 1, the free lines begin at 4, the first gap after the used 1-3.
    EXPECT_EQ(idsReport(folder(), files(), from(1)),
              "used      1-3            data/a.ide, data/maps/b, c.ide\n"
              "used      5              data/a.ide, data/maps/b, c.ide\n"
              "used      1200-1201      data/a.ide\n"
              "clash     5              data/a.ide:5, data/maps/b, c.ide:2, data/maps/b, c.ide:9\n"
              "free      4              1 ID\n"
              "free      6-1199         1194 IDs\n"
              "free      1202-2147483647  2147482446 IDs\n");
}

TEST(FreeIds, ReportFromAMinimumAndOfAFolderWithoutDefinitions)
{
    struct Case {
        const char* name;
        UsedIds ids;
        std::int32_t minimum;
        std::string report;
    };
    // The minimum cuts only the free lines: used and clash lines below it stay. At 1201, which is
    // used, the first free ID is 1202. With no definitions from the lowest int32 the count is
    // 4294967296, past any 32-bit count. A folder whose highest ID is used leaves no free line at
    // all.
    const Case cases[] = {
        {"minimum inside a used range", folder(), 1201,
         "used      1-3            data/a.ide, data/maps/b, c.ide\n"
         "used      5              data/a.ide, data/maps/b, c.ide\n"
         "used      1200-1201      data/a.ide\n"
         "clash     5              data/a.ide:5, data/maps/b, c.ide:2, data/maps/b, c.ide:9\n"
         "free      1202-2147483647  2147482446 IDs\n"},
        {"no definitions, negative minimum", IdDefinitions().sorted(), -2147483647 - 1,
         "free      -2147483648-2147483647  4294967296 IDs\n"},
        {"the highest ID used", usedIds({{0, 1, 2147483647}}), 2147483647, "used      2147483647     data/a.ide\n"},
    };
    for (const Case& c : cases) {
        // The case's name is added to a failure's message.
        EXPECT_EQ(idsReport(c.ids, files(), from(c.minimum)), c.report) << c.name;
    }
}

TEST(FreeIds, CsvHasARowPerFileRunPerClashPlaceAndPerFreeRange)
{
    EXPECT_EQ(idsCsv(folder(), files(), from(1)), "kind,first,last,count,file,line\r\n"
                                                  "used,1,2,2,data/a.ide,3\r\n"
                                                  "used,3,3,1,\"data/maps/b, c.ide\",7\r\n"
                                                  "used,5,5,1,data/a.ide,5\r\n"
                                                  "used,5,5,1,\"data/maps/b, c.ide\",2\r\n"
                                                  "used,1200,1201,2,data/a.ide,10\r\n"
                                                  "clash,5,5,1,data/a.ide,5\r\n"
                                                  "clash,5,5,1,\"data/maps/b, c.ide\",2\r\n"
                                                  "clash,5,5,1,\"data/maps/b, c.ide\",9\r\n"
                                                  "free,4,4,1,,\r\n"
                                                  "free,6,1199,1194,,\r\n"
                                                  "free,1202,2147483647,2147482446,,\r\n");
    // Without definitions or files the header still comes, and a minimum at the highest ID leaves
    // exactly one free ID.
    EXPECT_EQ(idsCsv(IdDefinitions().sorted(), {}, from(2147483647)),
              "kind,first,last,count,file,line\r\nfree,2147483647,2147483647,1,,\r\n");
}

// With the default bounds: a reserved row per part no file defines (definitions at 3 and 300 take theirs out), and
// free rows up to 19999 around them; an ID above it is used all the same.
TEST(FreeIds, ReservedPartsAndFreeIdsUpToTheMaximum)
{
    const UsedIds ids = usedIds({{0, 2, 3}, {0, 3, 300}, {1, 4, 19999}, {1, 5, 25000}});
    // Reserved lines come between used and free lines and count the same way. Free gaps stop at
    // reserved IDs (4-289 ends before 290) and end at 19998, since 19999 is used: 400-19998 gives
    // 19599.
    EXPECT_EQ(idsReport(ids, files(), defaultIdBounds()), "used      3              data/a.ide\n"
                                                          "used      300            data/a.ide\n"
                                                          "used      19999          data/maps/b, c.ide\n"
                                                          "used      25000          data/maps/b, c.ide\n"
                                                          "reserved  2              1 ID\n"
                                                          "reserved  290-299        10 IDs\n"
                                                          "reserved  301-319        19 IDs\n"
                                                          "reserved  374-399        26 IDs\n"
                                                          "free      1              1 ID\n"
                                                          "free      4-289          286 IDs\n"
                                                          "free      320-373        54 IDs\n"
                                                          "free      400-19998      19599 IDs\n");
    // The bounds are a minimum, a maximum and reserved ranges. Here only 20000-29999 is reserved,
    // so 290-299 turns free (4-299 gives 296). The used 25000 splits that range into 5000 and 4999
    // IDs, and 30000, past it, is free.
    const IdBounds serverOnly{1, 30000, {{20000, 29999}}};
    EXPECT_EQ(idsCsv(ids, files(), serverOnly), "kind,first,last,count,file,line\r\n"
                                                "used,3,3,1,data/a.ide,2\r\n"
                                                "used,300,300,1,data/a.ide,3\r\n"
                                                "used,19999,19999,1,\"data/maps/b, c.ide\",4\r\n"
                                                "used,25000,25000,1,\"data/maps/b, c.ide\",5\r\n"
                                                "reserved,20000,24999,5000,,\r\n"
                                                "reserved,25001,29999,4999,,\r\n"
                                                "free,1,2,2,,\r\n"
                                                "free,4,299,296,,\r\n"
                                                "free,301,19998,19698,,\r\n"
                                                "free,30000,30000,1,,\r\n");
}

TEST(FreeIds, StartTroubleSaysEachKindOnce)
{
    // Builds a case's DefinedIn: how many of the batch's IDs are defined elsewhere, the first of
    // them, and its place as a file index and a line.
    const auto defined = [](std::uint64_t count, std::int32_t first, IdPlace place) {
        return DefinedIn{count, first, place};
    };
    // Fields a case leaves out of its designated initializer take their default member
    // initializers, or zero.
    const struct {
        std::int32_t start;
        std::uint64_t count;
        BlockTrouble trouble;
        const char* text;
    } cases[] = {
        {19990,
         20,
         {.passesMaximum = true},
         "Start ID 19990: the batch's IDs 19990 to 20009 pass the highest ID 19999; it goes on with them, as given."},
        {2,
         1,
         {.reservedMet = 1, .firstReserved = 2},
         "Start ID 2: the batch's ID 2 meets the reserved ID 2; it goes on with it, as given."},
        {-1, 1, {.goesBelowZero = true}, "Start ID -1: the batch's ID -1 goes below 0; it goes on with it, as given."},
        {2147483647,
         3,
         {.passesMaximum = true, .goesBelowZero = true},
         "Start ID 2147483647: the batch's IDs 2147483647 to -2147483647 pass the highest ID 19999 and go below 0; "
         "it goes on with them, as given."},
        {280,
         20,
         {.reservedMet = 10, .firstReserved = 290, .defined = defined(2, 295, {1, 9})},
         "Start ID 280: the batch's IDs 280 to 299 meet 10 reserved IDs (the first 290) and meet 2 IDs defined "
         "elsewhere (the first 295, at data/maps/b, c.ide:9); it goes on with them, as given."},
        {19999,
         5,
         {.passesMaximum = true, .reservedMet = 2, .firstReserved = 20001, .defined = defined(1, 20003, {0, 4})},
         "Start ID 19999: the batch's IDs 19999 to 20003 pass the highest ID 19999, meet 2 reserved IDs (the first "
         "20001) and meet the ID 20003 defined at data/a.ide:4; it goes on with them, as given."},
    };
    for (const auto& c : cases) {
        // The last ID is start + count - 1 in 32 bits: 280 with 20 ends at 299, and 2147483647
        // with 3 wraps to -2147483647. One ID, or one reserved ID, takes the singular wording, and
        // one defined ID names its place directly. The clauses are joined by commas and a final
        // "and".
        EXPECT_EQ(startTroubleText(c.start, c.count, c.trouble, 19999, files()), c.text);
    }
}

TEST(FreeIds, StartLines)
{
    // The last ID is start + count - 1: 7000 with 300 ends at 7299, and 2147483600 with 48 ends
    // exactly at 2147483647. A count of 1 takes the singular, and a count of 0 gets its own line
    // whatever the start.
    EXPECT_EQ(freeStartText(7000, 300), "Start ID 7000: 7000 to 7299 are free");
    EXPECT_EQ(freeStartText(2147483600, 48), "Start ID 2147483600: 2147483600 to 2147483647 are free");
    EXPECT_EQ(freeStartText(-5, 1), "Start ID -5: -5 is free");
    EXPECT_EQ(freeStartText(2147483645, 0), "The batch renumbers no line, so it hands out no ID");
    // These bounds span 19900 to 19999, 100 IDs, too few for a block of 300.
    EXPECT_EQ(noFreeRangeText(300, {19900, 19999, {}}),
              "No free range of 300 IDs from 19900 to 19999: nothing is written.");
}

} // namespace
