// Tests of the batch map's CSV: which fields are quoted and how, and the exact rows with their CRLF ends.
#include "run/change_map.h"

#include <gtest/gtest.h>

namespace {

// A text a spreadsheet would run as a formula gets a "'" inside the quotes; a number, whatever its sign, stays.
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
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"=1,2", "\"'=1,2\""},
        {"-", "\"'-\""},
        {"+", "\"'+\""},
        {"-.", "\"'-.\""},
        {"-1e", "\"'-1e\""},
        {"-0x1400", "\"'-0x1400\""},
        {"- 5", "\"'- 5\""},
        {"-5120", "-5120"},
        {"+5120", "+5120"},
        {"-1836.99", "-1836.99"},
        {"-.5", "-.5"},
        {"+1.5E-3", "+1.5E-3"},
        {"'=x", "'=x"},
        {"a=b", "a=b"},
        {" =x", " =x"},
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
