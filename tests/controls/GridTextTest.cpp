// The grid's number reading of list fields and its guarded conversions.

#include "controls/grid/GridText.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(GridText, LeadingNumber) {
    struct Case { const char* text; double value; };
    // Reading stops at the first character that cannot continue the number: "2.5e1x" gives 25, and
    // "1e" gives 1 because an exponent without digits is dropped. A number too large for a double,
    // "1e999", gives 0 and not infinity.
    const Case cases[] = {
        {"80", 80},   {" 0", 0},     {"12%", 12},  {"2.5e1x", 25}, {"1e", 1},      {"-7", -7},
        {"x1", 0},    {"", 0},       {".5", 0.5},  {"+.", 0},      {"1e999", 0}, {"91.7", 91.7},
        {"\xd9\xa3", 0},  // an Arabic-Indic digit is not a number here
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(GridText::leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(GridText, TruncationIsGuarded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(GridText::truncClamped(nan, 0, 10), 0);
    // NaN becomes the lower bound, which only a bound other than 0 can show.
    EXPECT_EQ(GridText::truncClamped(nan, 5, 10), 5);
    EXPECT_EQ(GridText::truncClamped(std::numeric_limits<double>::infinity(), 0, 10), 10);
    EXPECT_EQ(GridText::truncClamped(-3.9, -10, 10), -3);
    EXPECT_EQ(GridText::truncClamped(148.8, 0, 1000), 148);
    // Values outside the range of int stop at its ends and do not wrap round.
    EXPECT_EQ(GridText::toInt(qint64(1) << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(GridText::toInt(-(qint64(1) << 40)), std::numeric_limits<int>::min());
}

}  // namespace
