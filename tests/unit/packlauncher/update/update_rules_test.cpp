#include "packlauncher/update/update_rules.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(TestMode, OnlyTodaysDateWithTheFlagOne) {
    EXPECT_EQ(TestModeDateText(2026, 12, 8), "08-DEC-2026");
    EXPECT_EQ(TestModeDateText(2027, 1, 31), "31-JAN-2027");
    const std::string today = TestModeDateText(2026, 12, 13);
    EXPECT_TRUE(TestModeIsOn("1", "13-DEC-2026", today));
    EXPECT_FALSE(TestModeIsOn("1", "12-DEC-2026", today));  // yesterday
    EXPECT_FALSE(TestModeIsOn("2", "13-DEC-2026", today));
    EXPECT_FALSE(TestModeIsOn("1", "", ""));
}

TEST(TestMode, CachedForThirtySecondsUnlessForced) {
    TestModeCache cache;
    int reads = 0;
    TestModeValues values{"1", "13-DEC-2026", "C:\\pub", "13-DEC-2026"};
    auto read = [&] {
        ++reads;
        return values;
    };
    EXPECT_TRUE(cache.Get(false, 1000, read));
    EXPECT_EQ(cache.Url(), "C:\\pub");
    values.testMode = "0";
    EXPECT_TRUE(cache.Get(false, 1000 + kTestModeCacheMs - 1, read));  // cached
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(cache.Get(true, 1000 + kTestModeCacheMs - 1, read));  // forced
    values.testMode = "1";
    EXPECT_TRUE(cache.Get(false, 1000 + 2 * kTestModeCacheMs, read));  // expired
    EXPECT_EQ(reads, 3);
}

TEST(ShotTime, StatusTable) {
    struct Case {
        bool enabled, force, testMode;
        int64_t interval, last, now;
        int32_t expected;
    };
    const Case cases[] = {
        {true, false, false, 60, 1000, 1059, 0},    // not yet
        {true, false, false, 60, 1000, 1060, 1},    // due
        {true, false, false, 0, 1000, 1000, 2},     // zero interval: once per run
        {true, false, false, -1, 0, 99999, 0},      // never on its own
        {true, true, false, -1, 0, 0, 1},           // forced
        {false, false, false, 60, 0, 99999, 0},     // disabled
        {false, true, false, 60, 1000, 1001, 1},    // disabled but forced
        {true, false, true, 86400, 1000, 1005, 1},  // test mode: 5 s
        {true, false, true, 86400, 1000, 1004, 0},
    };
    for (const Case& c : cases) {
        ShotTimeInputs in{c.enabled, c.force, c.testMode, c.interval, c.last, c.now};
        EXPECT_EQ(ShotTimeStatus(in), c.expected)
            << c.enabled << c.force << c.testMode << " " << c.interval << " " << c.now;
    }
}

TEST(ProbeTests, ReAskVersionListAndSize) {
    EXPECT_TRUE(ReAskDue(1101, 1000, 100));
    EXPECT_FALSE(ReAskDue(1100, 1000, 100));
    EXPECT_FALSE(ReAskDue(99999, 1000, 0));

    EXPECT_TRUE(IsValidForVersion("", 4));
    EXPECT_TRUE(IsValidForVersion("3,4,5", 4));
    EXPECT_FALSE(IsValidForVersion("3, 4, 5", 4));
    EXPECT_FALSE(IsValidForVersion("14,40", 4));

    EXPECT_TRUE(SizeWithinTolerance(1000099, 1000000));
    EXPECT_TRUE(SizeWithinTolerance(999901, 1000000));
    EXPECT_FALSE(SizeWithinTolerance(1000100, 1000000));
    EXPECT_FALSE(SizeWithinTolerance(-1, 1000000));
    // Sizes no file has never match, and their difference does not overflow.
    constexpr int64_t kMin = INT64_MIN, kMax = INT64_MAX;
    const int64_t never[][2] = {{5000, kMin}, {-1, kMax}, {kMax, -1}, {-1, -1}, {0, kMin}};
    for (const auto& sizes : never) {
        EXPECT_FALSE(SizeWithinTolerance(sizes[0], sizes[1])) << sizes[0] << " " << sizes[1];
    }
}

TEST(ProbeTests, ValueClimbsWhileTestsPass) {
    ProbeFacts ok;
    ok.infoDownloaded = true;
    ok.versionOriginal = 1;
    ok.infoStamp = 7;
    ok.originalStamp = 6;
    ok.versionNew = 2;
    ok.validForVersion = true;
    ok.sizeMatches = [] { return true; };
    EXPECT_EQ(ProbeResultValue(ok), kProbeOk);
    EXPECT_EQ(ProbeResultText(kProbeOk), "OK");

    ProbeFacts f = ok;
    f.infoDownloaded = false;
    EXPECT_EQ(ProbeResultValue(f), 0);
    EXPECT_EQ(ProbeResultText(0), "Error downloading .INFO file");
    f = ok;
    f.versionOriginal = 0;
    EXPECT_EQ(ProbeResultValue(f), 1);
    f = ok;
    f.infoStamp = 6;  // same stamp, nothing else asks again
    EXPECT_EQ(ProbeResultValue(f), 2);
    EXPECT_EQ(ProbeResultText(2), "Too early for retesting");
    f.checkNow = true;
    EXPECT_EQ(ProbeResultValue(f), kProbeOk);
    f.checkNow = false;
    f.reAskDue = true;
    EXPECT_EQ(ProbeResultValue(f), kProbeOk);
    f = ok;
    f.versionNew = 1;
    EXPECT_EQ(ProbeResultValue(f), 3);
    EXPECT_EQ(ProbeResultText(3), "New version is not higher then old version");
    f = ok;
    f.validForVersion = false;
    EXPECT_EQ(ProbeResultValue(f), 4);
    EXPECT_EQ(ProbeResultText(4), "\"Valid for version\" mismatch");
    bool asked = false;
    f = ok;
    f.sizeMatches = [&] {
        asked = true;
        return false;
    };
    EXPECT_EQ(ProbeResultValue(f), 5);
    EXPECT_EQ(ProbeResultText(5), "Download file size error");
    asked = false;
    f.versionNew = 1;  // the size is not asked once an earlier test failed
    EXPECT_EQ(ProbeResultValue(f), 3);
    EXPECT_FALSE(asked);
}

TEST(UpdateTexts, CheckNowQuestion) {
    EXPECT_EQ(CheckNowQuestion("A PROG_NAME ", "B ", "C", "http://x", false, "Viewer"),
              "A Viewer B C");
    EXPECT_EQ(CheckNowQuestion("A ", "B ", "C", "C:\\pub", false, "V"), "A C");
    EXPECT_EQ(CheckNowQuestion("A ", "B ", "C", "x", false, "V"), "A C");
    EXPECT_EQ(CheckNowQuestion("A", "", "", "\\\\srv\\pub", true, "V"),
              "A" + std::string(kTestModeNote));
}

TEST(UpdateTexts, DownloadQuestionAndFailure) {
    const DownloadQuestionTexts texts{"11 PROG_NAME;", "12", "13", "18", "19"};
    EXPECT_EQ(UpdateDownloadQuestion(texts, false, false, "V"), "11 V;12");
    EXPECT_EQ(UpdateDownloadQuestion(texts, true, false, "V"), "11 V;13");
    EXPECT_EQ(UpdateDownloadQuestion(texts, false, true, "V"), "11 V;18");
    EXPECT_EQ(UpdateDownloadQuestion(texts, true, true, "V"), "11 V;19");

    EXPECT_EQ(DownloadFailureText(true, "http://h/a", "S3", "S4", "S5"), "S3");
    EXPECT_EQ(DownloadFailureText(false, "C:\\p\\a", "S3", "S4", "S5"), "C:\\p\\a<P><P>S4");
    EXPECT_EQ(DownloadFailureText(false, "\\\\s\\p\\a", "S3", "S4", "S5"), "\\\\s\\p\\a<P><P>S4");
    EXPECT_EQ(DownloadFailureText(false, "http://h/a", "S3", "S4", "S5"), "http://h/a<P><P>S5");
}

TEST(UpdateTexts, ShutDownMethodsAreExactText) {
    EXPECT_EQ(ParseShutDownMethod("Issue a Message Box"), ShutDownMethod::MessageBox);
    EXPECT_EQ(ParseShutDownMethod("Using WM_CLOSE"), ShutDownMethod::CloseMessage);
    EXPECT_EQ(ParseShutDownMethod("Using WM_QUIT"), ShutDownMethod::QuitMessage);
    EXPECT_EQ(ParseShutDownMethod("Using Terminate Process"), ShutDownMethod::Terminate);
    EXPECT_EQ(ParseShutDownMethod("Don't Shut Down"), ShutDownMethod::DontShutDown);
    EXPECT_EQ(ParseShutDownMethod("using wm_close"), ShutDownMethod::WaitOnly);
    EXPECT_EQ(ParseShutDownMethod(""), ShutDownMethod::WaitOnly);
    EXPECT_EQ(LastPathElement("C:\\a\\b.exe"), "b.exe");
    EXPECT_EQ(LastPathElement("dir/x.info"), "x.info");
    EXPECT_EQ(AgentRestartArguments("|1|255|"), " /_ZZ=99 /WAIT=10 /TRANSIENT=|1|255|");
}

}  // namespace
}  // namespace pd
