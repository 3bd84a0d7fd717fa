#include <gtest/gtest.h>

#include <string>

#include "packlauncher/http/comm_utils.h"

namespace pd {
namespace {

TEST(FormatDividedSize, OneDecimalWithGroupedThousands) {
    struct Case {
        uint32_t value;
        uint32_t divisor;
        const char* text;
    };
    const Case cases[] = {
        {200000, 1024, "195.3"},
        {2000000, 1024, "1,953.1"},
        {20000000, 1048576, "19.1"},
        {2401894, 1024, "2,345.6"},  // 2345.599...
        {1234567890, 1, "1,234,567,890.0"},
        {0, 1024, "0.0"},
        {1023, 1024, "1.0"},
        {12, 0, "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDividedSize(c.value, c.divisor), c.text) << c.value << "/" << c.divisor;
    }
}

TEST(TBytesRate, UnitFollowsTheAnnouncedSize) {
    struct Case {
        uint32_t total;
        uint32_t received;
        const char* text;
    };
    const Case cases[] = {
        {50000, 5000, "5000/50000 BytesArr"}, {102400, 0, "0/102400 BytesArr"},
        {102401, 1024, "1.0/100.0 KB"},       {2000000, 200000, "195.3/1,953.1 KB"},
        {10485760, 0, "0.0/10,240.0 KB"},     {10485761, 0, "0.0/10.0 MB"},
        {20000000, 0, "0.0/19.1 MB"},
    };
    for (const Case& c : cases) {
        TBytesRate rate(c.total);
        EXPECT_EQ(rate.Text(c.total, c.received, c.received, 1000), c.text) << c.total;
    }
}

TEST(TBytesRate, SizesPastFourGiB) {
    TBytesRate rate(5368709120u);
    EXPECT_EQ(rate.Text(5368709120u, 3221225472u), "3,072.0/5,120.0 MB");
    EXPECT_EQ(FormatDividedSize(18446744073709551615u, 1), "18,446,744,073,709,551,615.0");
}

// Five reads of 5,000 bytes 100 ms apart: the rate comes with the fifth read,
// from the four newest counts over the time since the oldest read.
TEST(TBytesRate, RateAppearsFromTheFifthReadOn) {
    TBytesRate rate(50000);
    uint32_t received = 0;
    for (uint32_t read = 1; read <= 4; ++read) {
        received += 5000;
        EXPECT_EQ(rate.Text(50000, received, 5000, 1000 + 100 * (read - 1)),
                  std::to_string(received) + "/50000 BytesArr");
    }
    // 20,000 bytes in 0.4 s = 48.828... KB per second.
    EXPECT_EQ(rate.Text(50000, 25000, 5000, 1400), "25000/50000 BytesArr   -   48.83 KB/Sec");
}

TEST(TBytesRate, RateIsRecomputedAtMostTwiceASecond) {
    TBytesRate rate(50000);
    for (uint32_t tick : {1000u, 1100u, 1200u, 1300u, 1400u}) rate.Text(50000, 0, 5000, tick);
    // 100 ms later, twice the bytes: the old rate stays.
    EXPECT_EQ(rate.Text(50000, 30000, 10000, 1500), "30000/50000 BytesArr   -   48.83 KB/Sec");
    // More than 500 ms after the last refresh: 5000*3 + 10000 = 25,000 bytes in
    // 1901 - 1200 = 701 ms.
    EXPECT_EQ(rate.Text(50000, 35000, 5000, 1901), "35000/50000 BytesArr   -   34.83 KB/Sec");
}

// Two reads at the same tick are one entry of the history: the rate is the
// bytes that came after the oldest entry over the time since it, 50,000 bytes
// in 400 ms, not 40,000 in 300 ms.
TEST(TBytesRate, ReadsAtOneTickCountAsOne) {
    TBytesRate rate(100000);
    std::string text;
    uint32_t received = 0;
    for (uint32_t tick : {1000u, 1100u, 1100u, 1200u, 1300u, 1400u}) {
        received += 10000;
        text = rate.Text(100000, received, 10000, tick);
    }
    EXPECT_EQ(text, "60000/100000 BytesArr   -   122.07 KB/Sec");
}

}  // namespace
}  // namespace pd
