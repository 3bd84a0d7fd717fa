#include "packlauncher/http/download_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

TEST(ContentRange, ReadsOnlyTheExactForm) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t first = 0, last = 0, total = 0;
    };
    const Case cases[] = {
        {"bytes 0-999/1000", true, 0, 999, 1000},
        {"bytes 600-999/1000", true, 600, 999, 1000},
        {"bytes 5-5/6", true, 5, 5, 6},
        {"bytes 9223372036854775806-9223372036854775806/9223372036854775807", true,
         9223372036854775806ull, 9223372036854775806ull, 9223372036854775807ull},
        {"bytes 0-9223372036854775807/9223372036854775808", false},    // past 2^63 - 1
        {"bytes 0-18446744073709551616/18446744073709551617", false},  // would wrap
        {"bytes */1000", false},                                       // unsatisfied range
        {"bytes 0-999/*", false},                                      // unknown total
        {"bytes 10-5/1000", false},                                    // first after last
        {"bytes 0-1000/1000", false},                                  // last at the total
        {"bytes -5-999/1000", false},
        {"bytes 0600-999/1000", false},  // one number, one spelling
        {"bytes +5-999/1000", false},
        {"bytes 5 -999/1000", false},
        {"bytes  5-999/1000", false},
        {"Bytes 5-999/1000", false},
        {"items 5-999/1000", false},
        {"bytes 5-999/1000 ", false},
        {"bytes 5-999", false},
        {"bytes 5/999-1000", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ContentRange range{1, 2, 3};
        EXPECT_EQ(ParseContentRange(c.text, &range), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(range.first, c.first) << c.text;
            EXPECT_EQ(range.last, c.last) << c.text;
            EXPECT_EQ(range.total, c.total) << c.text;
        } else {
            EXPECT_EQ(range.total, 3u) << c.text;  // untouched
        }
    }
}

TEST(ContentRange, ContinuesOnlyFromTheOffsetToTheAnnouncedEnd) {
    const ContentRange rest{600, 999, 1000};
    EXPECT_TRUE(RangeContinues(rest, 600, 1000));
    EXPECT_FALSE(RangeContinues(rest, 599, 1000));              // another offset
    EXPECT_FALSE(RangeContinues(rest, 600, 1001));              // another file
    EXPECT_FALSE(RangeContinues({600, 998, 1000}, 600, 1000));  // stops short
    EXPECT_FALSE(RangeContinues({0, 0, 1}, 0, 0));
}

TEST(ETag, OnlyAQuotedTagIsStrong) {
    EXPECT_TRUE(IsStrongETag("\"abc-123\""));
    EXPECT_TRUE(IsStrongETag("\"\""));
    EXPECT_FALSE(IsStrongETag("W/\"abc\""));
    EXPECT_FALSE(IsStrongETag("abc"));
    EXPECT_FALSE(IsStrongETag("\""));
    EXPECT_FALSE(IsStrongETag("\"a\"b\""));
}

TEST(ResumeState, RoundTripsAndRefusesAnythingElse) {
    const ResumeState state{52428800, "\"5f2a-3200000\""};
    const std::string text = ResumeStateText(state);
    EXPECT_EQ(text, "size=52428800\r\nvalidator=\"5f2a-3200000\"\r\n");
    ResumeState read;
    ASSERT_TRUE(ParseResumeState(text, &read));
    EXPECT_EQ(read.size, state.size);
    EXPECT_EQ(read.validator, state.validator);

    const std::string longValidator(kValidatorMaxChars + 1, 'x');
    const char* const refused[] = {
        "",
        "size=100\r\n",
        "validator=\"a\"\r\nsize=100\r\n",              // order
        "size=100\r\nvalidator=\"a\"\r\nsize=100\r\n",  // more after the record
        "size=100\r\nvalidator=\"a\"",                  // no line end
        "size=100\nvalidator=\"a\"\n",                  // bare line feeds
        "size=0\r\nvalidator=\"a\"\r\n",                // nothing to go on with
        "size=-1\r\nvalidator=\"a\"\r\n",
        "size=1e3\r\nvalidator=\"a\"\r\n",
        "size=100\r\nvalidator=\r\n",         // empty validator
        "size=100\r\nvalidator=\"a\"\r\r\n",  // a control character
        "size=100\r\nvalidator=\"a\tb\"\r\n",
        "size=100\r\nvalidator=\"\xE9\"\r\n",  // not ASCII
        "Size=100\r\nvalidator=\"a\"\r\n",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(ParseResumeState(text, &read)) << text;
    }
    EXPECT_FALSE(ParseResumeState("size=100\r\nvalidator=" + longValidator + "\r\n", &read));
    EXPECT_FALSE(ParseResumeState(std::string(kResumeStateMaxBytes + 1, 'x'), &read));
}

TEST(ResumeRequest, AsksForTheRestUnderTheValidator) {
    EXPECT_EQ(ResumeRequestHeaders(600, "\"v1\""), "Range: bytes=600-\r\nIf-Range: \"v1\"\r\n");
    EXPECT_EQ(ResumeStateFileOf("C:\\a\\0A1B.part"), "C:\\a\\0A1B.part.resume");
}

TEST(DownloadLimits, DeadlineGrowsWithTheSizeFromAFloor) {
    EXPECT_EQ(DownloadDeadlineMs(0), kDeadlineFloorMs);
    EXPECT_EQ(DownloadDeadlineMs(kInfoFileMaxBytes), kDeadlineFloorMs + 4000);
    EXPECT_EQ(DownloadDeadlineMs(16 * 1024 * 60), kDeadlineFloorMs + 60000);
    EXPECT_EQ(DownloadDeadlineMs(UINT64_MAX), 24u * 3600 * 1000);  // capped, no wrap

    // The agent's size check allows a difference below its tolerance.
    const DownloadLimits limits = LimitsForSize(1000000, 100);
    EXPECT_EQ(limits.lowestLength, 999901u);
    EXPECT_EQ(limits.maxBytes, 1000099u);
    EXPECT_EQ(limits.deadlineMs, DownloadDeadlineMs(1000099));
    EXPECT_EQ(LimitsForSize(50, 100).lowestLength, 0u);
}

}  // namespace
}  // namespace pd
