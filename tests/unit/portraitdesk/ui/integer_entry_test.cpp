// Reading what the operator typed into a numeric field of a page: accepted
// within its range, refused with the range message for any integer outside it
// (also one too long for 32 bits), refused as "not an integer" otherwise.
#include "portraitdesk/ui/integer_entry.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(IntegerEntryTest, CompressionFactorField) {
    using S = IntegerEntryStatus;
    struct Case {
        const char* text;
        S status;
        int32_t value;
    };
    const Case cases[] = {
        {"30", S::Accepted, 30},
        {"0", S::Accepted, 0},
        {"255", S::Accepted, 255},
        {" 12\t", S::Accepted, 12},
        {"+7", S::Accepted, 7},
        {"-0", S::Accepted, 0},
        {"300", S::OutOfRange, 0},
        {"256", S::OutOfRange, 0},
        {"-1", S::OutOfRange, 0},
        {"2147483648", S::OutOfRange, 0},
        {"99999999999999999999999", S::OutOfRange, 0},
        {"-99999999999999999999999", S::OutOfRange, 0},
        {"", S::NotAnInteger, 0},
        {"  ", S::NotAnInteger, 0},
        {"-", S::NotAnInteger, 0},
        {"12a", S::NotAnInteger, 0},
        {"1 2", S::NotAnInteger, 0},
        {"0x10", S::NotAnInteger, 0},
    };
    for (const Case& c : cases) {
        const IntegerEntry entry = ReadIntegerEntry(c.text, 0, 255);
        EXPECT_EQ(entry.status, c.status) << '"' << c.text << '"';
        if (c.status == S::Accepted) {
            EXPECT_EQ(entry.value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(IntegerEntryTest, TheWholeThirtyTwoBitRange) {
    EXPECT_EQ(ReadIntegerEntry("2147483647", INT32_MIN, INT32_MAX).value, INT32_MAX);
    EXPECT_EQ(ReadIntegerEntry("-2147483648", INT32_MIN, INT32_MAX).value, INT32_MIN);
    EXPECT_EQ(ReadIntegerEntry("2147483648", INT32_MIN, INT32_MAX).status,
              IntegerEntryStatus::OutOfRange);
    EXPECT_EQ(ReadIntegerEntry("-2147483649", INT32_MIN, INT32_MAX).status,
              IntegerEntryStatus::OutOfRange);
}

}  // namespace
}  // namespace ui
