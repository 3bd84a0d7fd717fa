/*
 * Checks the helpers that name a stub's companion file and format its times. OriginalFileName
 * takes the last component of an info file name, cuts it at its first dot and appends ".original".
 * OriginalFilePath joins that name onto a folder. UpdateInfoFileName picks element one of a
 * pipe-separated package information string. ReadableStubTime formats whole-day stub seconds, and
 * IsForcePromptSet reads a flag's text.
 */
#include <gtest/gtest.h>

#include "packlauncher/settings/setup_settings.h"

namespace pd {
namespace {

// A dot at position 0 leaves an empty base, so ".info" and "" both give ".original". Both
// backslash and forward slash end a folder, so only the last component counts.
TEST(OriginalFileNameTest, BaseNameUpToTheFirstDot) {
    const struct {
        const char* infoFileName;
        const char* originalName;
    } cases[] = {
        {"MyProgram.info", "MyProgram.original"},
        {"MyProgram.2.info", "MyProgram.original"},
        {".info", ".original"},
        {"NoDot", "NoDot.original"},
        {"", ".original"},
        // A folder in the name never moves the file away from the stub.
        {"..\\..\\Windows\\evil.info", "evil.original"},
        {"updates/app.v3.info", "app.original"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infoFileName);
        EXPECT_EQ(OriginalFileName(c.infoFileName), c.originalName);
    }
}

// A folder that already ends in a backslash gets no second one.
TEST(OriginalFileNameTest, PathIsBesideTheExecutable) {
    EXPECT_EQ(OriginalFilePath("C:\\Program Files\\App", "App.info"),
              "C:\\Program Files\\App\\App.original");
    EXPECT_EQ(OriginalFilePath("C:\\", "App.info"), "C:\\App.original");
}

// Elements count from zero after the leading pipe. "|only|" has just element 0, so element one is
// empty.
TEST(OriginalFileNameTest, InfoFileNameIsPackageInformationElementOne) {
    EXPECT_EQ(UpdateInfoFileName("|http://example.test/up/|App.info|AppAgent.exe|tok|0|"),
              "App.info");
    EXPECT_EQ(UpdateInfoFileName("|only|"), "");
    EXPECT_EQ(UpdateInfoFileName(""), "");
}

// Stub seconds of a local date-time: whole days since 30 December 1899.
int64_t StubSeconds(int64_t day, int64_t hour, int64_t minute, int64_t second) {
    // For example, day 2 at 23:59:59 is 2×86400 + 23×3600 + 59×60 + 59 = 259199.
    return day * 86400 + hour * 3600 + minute * 60 + second;
}

// The separator replaces both colons of the time part. A second of -1 lands on the previous day at
// 23:59:59, so negative seconds are floored to whole days rather than cut toward zero.
TEST(ReadableStubTimeTest, DateAndTime) {
    const struct {
        int64_t seconds;
        const char* separator;
        const char* text;
    } cases[] = {
        // Day 46364 is 8 December 2026.
        {StubSeconds(46364, 22, 38, 16), ":", "08-DEC-2026 22:38:16"},
        {StubSeconds(46364, 22, 38, 16), ".", "08-DEC-2026 22.38.16"},
        {0, ":", "30-DEC-1899 00:00:00"},
        {StubSeconds(2, 23, 59, 59), ":", "01-JAN-1900 23:59:59"},
        // 1900 is no leap year; 2000 is one (day 36585 is 29 February 2000).
        {StubSeconds(61, 0, 0, 0), ":", "01-MAR-1900 00:00:00"},
        {StubSeconds(36585, 12, 0, 5), ":", "29-FEB-2000 12:00:05"},
        {StubSeconds(36586, 0, 0, 0), ":", "01-MAR-2000 00:00:00"},
        // Before day 0: the day before, counted back from midnight.
        {-1, ":", "29-DEC-1899 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadableStubTime(c.seconds, c.separator), c.text);
    }
}

// Only the exact text "1" counts. A leading zero, a space or any other word reads as not set.
TEST(ForcePromptTest, OnlyTheTextOneCountsAsSet) {
    EXPECT_TRUE(IsForcePromptSet("1"));
    for (const char* text : {"0", "", "01", " 1", "yes", "2"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsForcePromptSet(text));
    }
}

}  // namespace
}  // namespace pd
