/*
 * Checks the padded-integer and fixed-point formatters against fixed answers, and over thousands
 * of values against snprintf's %.*f.
 */
#include "packlauncher/support/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace pd {
namespace {

TEST(NumberText, PaddedIntegers) {
    struct Case {
        int64_t value;
        size_t width;
        const char* zeros;
    } const cases[] = {
        {7, 2, "07"},
        {0, 4, "0000"},
        {123, 2, "123"},
        {-5, 4, "-005"},
        {-5, 1, "-5"},
        {2026, 4, "2026"},
        {std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"},
    };
    // Padding goes after the minus sign, and the width counts the sign, so -5 at width 4 gives
    // "-005". Text already wider is not cut.
    for (const Case& c : cases) EXPECT_EQ(ZeroPadded(c.value, c.width), c.zeros) << c.value;

    EXPECT_EQ(SpacePadded(42, 5), "   42");
    EXPECT_EQ(SpacePadded(123456, 5), "123456");
    EXPECT_EQ(SpacePadded(0, 0), "0");
    EXPECT_EQ(SpacePadded(UINT64_MAX, 3), "18446744073709551615");
}

TEST(NumberText, FixedPointReadsLikePrintf) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {0.0, 2, "0.00"},          {1234.5678, 2, "1234.57"}, {0.0004, 3, "0.000"},
        {9.9996, 3, "10.000"},     {-2.5, 1, "-2.5"},         {100.0, 1, "100.0"},
        {0.999, 2, "1.00"},        {-0.001, 2, "-0.00"},      {7.6, 0, "8"},
        {5.2055, 3, "5.205"},      {0.125, 2, "0.12"},        {0.375, 2, "0.38"},
        {1e20, 1, "100000000000000000000.0"},
        {std::nan(""), 2, "nan"},  {-HUGE_VAL, 2, "-inf"},
    };
    // Rounding follows the stored binary value, and exact halves go to even: 0.125 gives 0.12 and
    // 0.375 gives 0.38. 5.2055 gives 5.205, so it is not treated as an exact half.
    for (const Case& c : cases) EXPECT_EQ(FixedPoint(c.value, c.decimals), c.text) << c.value;

    // Away from exact halves the texts are the C library's own.
    char expected[64];
    for (int i = 0; i < 3000; ++i) {
        // The values spread from 0 to about 1040 with varied fractions.
        const double value = i / 3.0 + i * 0.0137;
        for (int decimals : {1, 2, 3}) {
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            ASSERT_EQ(FixedPoint(value, decimals), expected) << value << " " << decimals;
        }
    }
}

}  // namespace
}  // namespace pd
