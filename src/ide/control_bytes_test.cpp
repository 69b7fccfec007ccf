// The escaper in each place a text goes: which control bytes it escapes, in which digits, and what it leaves.
#include "ide/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ControlBytes, EachPlaceEscapesWhatItMust)
{
    // A tab, a line end, an escape, byte 127, a backslash and a byte above 127, which is no control byte.
    const std::string text = "a\tb\nc\x1b[2J\x7f\\d\xc3\xa9";
    const struct {
        ControlBytesIn where;
        std::string text;
        std::string shown;
    } cases[] = {
        {ControlBytesIn::Quote, text, "'a\\x09b\\x0ac\\x1b[2J\\x7f\\d\xc3\xa9'"},
        {ControlBytesIn::Quote, "", "''"},
        {ControlBytesIn::Console, text, "a\tb\\x0ac\\x1b[2J\\x7f\\d\xc3\xa9"},
        {ControlBytesIn::Console, "", ""},
        {ControlBytesIn::Manifest, text, "a\\tb\\x0Ac\\x1B[2J\\x7F\\\\d\xc3\xa9"},
        {ControlBytesIn::Manifest, std::string("\0\\\\", 3), "\\x00\\\\\\\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.text, c.where), c.shown) << static_cast<int>(c.where) << " " << c.text;
    }
}

} // namespace
