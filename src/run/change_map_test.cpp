// Tests of the batch map's CSV: which fields are quoted and how, and the exact rows with their CRLF ends.
#include "run/change_map.h"

#include <gtest/gtest.h>

namespace {

TEST(ChangeMap, FieldsAreQuotedOnlyWhenCsvNeedsIt)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"maps.ide", "maps.ide"},
        {"C:\\maps\\props v2.ide", "C:\\maps\\props v2.ide"},
        {"", ""},
        {"odd, name.ide", "\"odd, name.ide\""},
        {"my \"best\" file.ide", "\"my \"\"best\"\" file.ide\""},
        {"\"", "\"\"\"\""},
        {"line\rend.ide", "\"line\rend.ide\""},
        {"line\nend.ide", "\"line\nend.ide\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
    }
}

TEST(ChangeMap, HeaderAndRowsEndWithCrlf)
{
    LineWriter map;
    map.openInMemory();
    writeMapHeader(map);
    writeMapRow(map, csvField("a, b.ide"), 1, -2147483647 - 1, 2147483647);
    writeMapRow(map, "x.ide", 18446744073709551615ULL, 0, -1);
    map.flush();
    EXPECT_EQ(map.memory(), "file,index,old_id,new_id\r\n"
                            "\"a, b.ide\",1,-2147483648,2147483647\r\n"
                            "x.ide,18446744073709551615,0,-1\r\n");
}

} // namespace
