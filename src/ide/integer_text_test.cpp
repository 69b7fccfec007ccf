// Tests of reading and writing integers as text: signs, white space, range limits and where reading stops.
#include "ide/integer_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ReadCase {
    const char* text;
    IntRead result;
    std::int32_t value; // checked on IntRead::Ok only
    const char* rest;
};

TEST(IntegerText, ReadsLeadingIntegerAndLeavesTheRest)
{
    const ReadCase cases[] = {
        {"1234, model, txd, 1, 100", IntRead::Ok, 1234, ", model, txd, 1, 100"},
        {"+0012, b", IntRead::Ok, 12, ", b"},
        {"12.5, x", IntRead::Ok, 12, ".5, x"},
        {"\t007, a", IntRead::Ok, 7, ", a"},
        {" \v\f\r42", IntRead::Ok, 42, ""},
        {"0x10, x", IntRead::Ok, 0, "x10, x"},
        {"1234abc", IntRead::Ok, 1234, "abc"},
        {"-5, x", IntRead::Ok, -5, ", x"},
        {"2147483647", IntRead::Ok, 2147483647, ""},
        {"-2147483648,", IntRead::Ok, -2147483647 - 1, ","},
        {"00000000000000000000001", IntRead::Ok, 1, ""},
        {"2147483648", IntRead::OutOfRange, 0, ""},
        {"-2147483649", IntRead::OutOfRange, 0, ""},
        {"-21474836480", IntRead::OutOfRange, 0, ""}, // its first ten digits alone are the lowest value
        {"99999999999999999999999, x", IntRead::OutOfRange, 0, ", x"},
        {"%foo", IntRead::NoDigits, 0, "%foo"},
        {"-", IntRead::NoDigits, 0, ""},
        {"- 5", IntRead::NoDigits, 0, " 5"},
        {"+-5", IntRead::NoDigits, 0, "-5"},
        {"\tobjs", IntRead::NoDigits, 0, "objs"},
        {"", IntRead::Ended, 0, ""},
        {" \t\r", IntRead::Ended, 0, ""},
        // Texts of eight bytes or more are read eight bytes at once: every count of digits, and bytes next to
        // the digits' that are no digits however close their bits are.
        {"7/:0123x", IntRead::Ok, 7, "/:0123x"},
        {"1000999, a", IntRead::Ok, 1000999, ", a"},
        {"0000042:", IntRead::Ok, 42, ":"},
        {"12345678, b", IntRead::Ok, 12345678, ", b"},
        {"123456789", IntRead::Ok, 123456789, ""},
        {"98\xFF\xFA\xF9\x39\x30\x3A", IntRead::Ok, 98, "\xFF\xFA\xF9\x39\x30\x3A"},
        {"5\x80\xB9\x29\x2F\x3A\x40\xB0", IntRead::Ok, 5, "\x80\xB9\x29\x2F\x3A\x40\xB0"},
        {":1234567", IntRead::NoDigits, 0, ":1234567"},
    };
    for (const ReadCase& c : cases) {
        std::int32_t value = -99;
        std::string_view rest;
        EXPECT_EQ(readLeadingInt(c.text, value, rest), c.result) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
        EXPECT_EQ(value, c.result == IntRead::Ok ? c.value : -99) << "value changes only on success: " << c.text;
    }
}

TEST(IntegerText, WritesPlainDecimal)
{
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(500), "500");
    EXPECT_EQ(decimalText(-2), "-2");
    EXPECT_EQ(decimalText(2147483647), "2147483647");
    EXPECT_EQ(decimalText(-2147483647 - 1), "-2147483648");
    std::string text = "id ";
    appendDecimal(text, 7);
    EXPECT_EQ(text, "id 7");

    // Both sides of every power of ten, and a sweep over the range, against the standard library's text.
    std::vector<std::int64_t> values;
    for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, 1 - power, -power, -power - 1});
    }
    for (std::int64_t value = INT32_MIN; value <= INT32_MAX; value += 9'999'991) {
        values.push_back(value);
    }
    for (const std::int64_t value : values) {
        const std::string expected = std::to_string(value);
        EXPECT_EQ(decimalText(static_cast<std::int32_t>(value)), expected);
        // Written in place: exactly its characters, nothing after them.
        std::string buffer(kMaxDecimalLength + 1, '#');
        const char* end = writeDecimal(buffer.data(), static_cast<std::int32_t>(value));
        EXPECT_EQ(buffer, expected + std::string(buffer.size() - expected.size(), '#'));
        EXPECT_EQ(end, buffer.data() + expected.size()) << value;
    }
}

TEST(IntegerText, CounterWrapsAtTheTopOfTheRange)
{
    EXPECT_EQ(nextInCounter(-2), -1);
    EXPECT_EQ(nextInCounter(-1), 0);
    EXPECT_EQ(nextInCounter(2147483646), 2147483647);
    EXPECT_EQ(nextInCounter(2147483647), -2147483647 - 1);
}

// The counter's text follows its value through every kind of step: a last digit, a carry, a new digit, the
// signs and zero, and the wrap at the top of the range.
TEST(IntegerText, DecimalCounterTextFollowsItsValue)
{
    const std::int32_t starts[] = {-1'000'005, -105, -12, 0, 7, 95, 999'990, 2'147'483'600};
    for (const std::int32_t start : starts) {
        DecimalCounter counter(start);
        std::int32_t value = start;
        for (int step = 0; step < 120; ++step) {
            ASSERT_EQ(counter.value(), value);
            ASSERT_EQ(counter.text(), std::to_string(value)) << "from " << start << " after " << step;
            counter.next();
            value = nextInCounter(value);
        }
    }
}

} // namespace
