// Tests of the free-ID report: the aligned lines, the CSV rows with their CRLF ends and quoted names, and the
// lines a batch says about its free start ID.
#include "run/free_ids.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

struct Definition {
    std::uint32_t file;
    std::uint32_t line;
    std::int32_t id;
};

UsedIds usedIds(std::initializer_list<Definition> definitions)
{
    IdDefinitions collected;
    for (const Definition& d : definitions) {
        collected.add(d.file, d.line, d.id);
    }
    return std::move(collected).sorted();
}

// Two files share a range, one of them defines 5 twice: a range of one ID, a clash in one file and across files.
std::vector<std::string> files() { return {"data/a.ide", "data/maps/b, c.ide"}; }
UsedIds folder()
{
    return usedIds({{0, 3, 1}, {0, 4, 2}, {1, 7, 3}, {0, 5, 5}, {1, 2, 5}, {1, 9, 5}, {0, 10, 1200}, {0, 11, 1201}});
}

TEST(FreeIds, ReportLinesUsedThenClashesThenFreeInColumns)
{
    EXPECT_EQ(idsReport(folder(), files(), 1),
              "used   1-3            data/a.ide, data/maps/b, c.ide\n"
              "used   5              data/a.ide, data/maps/b, c.ide\n"
              "used   1200-1201      data/a.ide\n"
              "clash  5              data/a.ide:5, data/maps/b, c.ide:2, data/maps/b, c.ide:9\n"
              "free   4              1 ID\n"
              "free   6-1199         1194 IDs\n"
              "free   1202-2147483647  2147482446 IDs\n");
}

TEST(FreeIds, ReportFromAMinimumAndOfAFolderWithoutDefinitions)
{
    struct Case {
        const char* name;
        UsedIds ids;
        std::int32_t minimum;
        std::string report;
    };
    const Case cases[] = {
        {"minimum inside a used range", folder(), 1201,
         "used   1-3            data/a.ide, data/maps/b, c.ide\n"
         "used   5              data/a.ide, data/maps/b, c.ide\n"
         "used   1200-1201      data/a.ide\n"
         "clash  5              data/a.ide:5, data/maps/b, c.ide:2, data/maps/b, c.ide:9\n"
         "free   1202-2147483647  2147482446 IDs\n"},
        {"no definitions, negative minimum", IdDefinitions().sorted(), -2147483647 - 1,
         "free   -2147483648-2147483647  4294967296 IDs\n"},
        {"the highest ID used", usedIds({{0, 1, 2147483647}}), 2147483647, "used   2147483647     data/a.ide\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsReport(c.ids, files(), c.minimum), c.report) << c.name;
    }
}

TEST(FreeIds, CsvHasARowPerFileRunPerClashPlaceAndPerFreeRange)
{
    EXPECT_EQ(idsCsv(folder(), files(), 1), "kind,first,last,count,file,line\r\n"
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
    EXPECT_EQ(idsCsv(IdDefinitions().sorted(), {}, 2147483647),
              "kind,first,last,count,file,line\r\nfree,2147483647,2147483647,1,,\r\n");
}

TEST(FreeIds, StartLines)
{
    EXPECT_EQ(freeStartText(7000, 300), "Start ID 7000: 7000 to 7299 are free");
    EXPECT_EQ(freeStartText(2147483600, 48), "Start ID 2147483600: 2147483600 to 2147483647 are free");
    EXPECT_EQ(freeStartText(-5, 1), "Start ID -5: -5 is free");
    EXPECT_EQ(freeStartText(2147483645, 0), "The batch renumbers no line, so it hands out no ID");
    EXPECT_EQ(noFreeRangeText(300, 2147483600), "No free range of 300 IDs from 2147483600 on: nothing is written.");
}

} // namespace
