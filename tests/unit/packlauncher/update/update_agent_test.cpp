// The tick, the probe's tests and the download step on a fake system.
#include "update_test_fixture.h"

namespace pd {
namespace {

using AgentTick = UpdateAgentTest;

TEST_F(AgentTick, ZeroIntervalProbesOnceAtTheFourthTick) {
    host_.server.erase(kInfoUrl);  // nothing published: the probe only records its time
    for (int tick = 1; tick <= 3; ++tick) agent_.Tick();
    EXPECT_EQ(IndexOf("download"), -1) << Events();
    agent_.Tick();
    EXPECT_EQ(IndexOf("download "), 1) << Events();  // after "notify 40,1"
    EXPECT_FALSE(agent_.AutoUpdateEnabled());
    EXPECT_EQ(original_.ProbeSecondsLast(), host_.now);
    host_.events.clear();
    for (int tick = 0; tick < 5; ++tick) agent_.Tick();
    EXPECT_TRUE(host_.events.empty()) << Events();
}

TEST_F(AgentTick, SleepDelaysAndIntervalRepeats) {
    host_.server.erase(kInfoUrl);
    original_.SetProbeSecondsInterval(60);
    state_.autoUpdateTimerCount = -5;  // /SleepX=5
    for (int tick = 1; tick <= 5; ++tick) agent_.Tick();
    EXPECT_EQ(IndexOf("download"), -1);
    agent_.Tick();
    EXPECT_NE(IndexOf("download"), -1);
    host_.events.clear();
    host_.now += 59;
    agent_.Tick();
    EXPECT_EQ(IndexOf("download"), -1);
    host_.now += 1;
    agent_.Tick();
    EXPECT_NE(IndexOf("download"), -1);
    EXPECT_TRUE(agent_.AutoUpdateEnabled());
}

TEST_F(AgentTick, MinusOneNeverProbesUnlessForced) {
    host_.server.erase(kInfoUrl);
    original_.SetProbeSecondsInterval(-1);
    for (int tick = 0; tick < 10; ++tick) agent_.Tick();
    EXPECT_EQ(IndexOf("download"), -1);
    HandleAgentCommand(31, 0, state_, commandSettings_);  // command 31
    agent_.Tick();
    EXPECT_NE(IndexOf("download"), -1);
}

TEST_F(AgentTick, BusyTicksReturnAtOnceAndCountdownQuits) {
    state_.tickBusy = true;
    state_.autoUpdateTimerCount = 5;
    agent_.Tick();
    EXPECT_TRUE(host_.events.empty());
    EXPECT_EQ(state_.autoUpdateTimerCount, 5);
    state_.tickBusy = false;
    state_.shutdownCountdown = 1;
    state_.autoUpdateTimerCount = -10;
    agent_.Tick();
    EXPECT_FALSE(Happened("quit"));
    agent_.Tick();
    EXPECT_TRUE(Happened("quit"));
    EXPECT_FALSE(state_.tickBusy);
}

TEST_F(AgentTick, InfoOnlyRequestDownloadsTheInformationAndTestsNothing) {
    state_.infoOnlyRequest = true;
    agent_.Tick();
    EXPECT_EQ(host_.events,
              (std::vector<std::string>{"notify 40,1", std::string("download ") + kInfoUrl,
                                        "notify 40,2"}));
    EXPECT_EQ(info_.VersionNew(), 2);
    EXPECT_EQ(original_.ProbeSecondsLast(), 0);
    EXPECT_FALSE(state_.infoOnlyRequest);
}

TEST_F(AgentTick, CheckNowAsksFirstAndNoEndsTheProbe) {
    HandleAgentCommand(31, 2, state_, commandSettings_);
    host_.answers = {false};
    agent_.Tick();
    ASSERT_EQ(IndexOf("ask: <s22><s24>"), 0) << Events();  // no s23 text configured
    EXPECT_EQ(IndexOf("download"), -1);
    EXPECT_EQ(state_.checkNowMode, 0);
}

TEST_F(AgentTick, CheckNowFeedbackWhenNothingIsToDo) {
    const struct {
        bool connected;
        bool published;
        bool diagnostics;
        const char* box;
    } cases[] = {
        {false, true, false, "error: <s2 missing><P><P>offline"},
        // The server answers 404: the page's text, not the download's.
        {true, false, false,
         "error: <B>404 File Not Found...</B><P><P>URL:  http://srv/pub/app.info.<P><P>Please "
         "make sure the file is available and access is allowed to this file."},
        {true, true, true,
         "warning: <s21><P><P>(3 - New version is not higher then old version)   "},
    };
    for (const auto& c : cases) {
        host_.events.clear();
        host_.connected = c.connected;
        host_.diagnostics = c.diagnostics;
        store_.WriteString(OriginalPath(), "AutoUpdate", "s2", "<s2 missing>");
        original_.SetVersionOriginal(c.published ? 2 : 1);
        if (c.published) {
            Publish("");
        } else {
            host_.server.erase(kInfoUrl);
        }
        HandleAgentCommand(31, 2, state_, commandSettings_);
        agent_.Tick();
        EXPECT_TRUE(Happened(c.box)) << Events();
        EXPECT_TRUE(Happened("hide"));
    }
}

using ProbeChain = UpdateAgentTest;

TEST_F(ProbeChain, ValuesReachTheAgentLog) {
    const struct {
        const char* extra;
        int64_t versionOriginal;
        int64_t originalStamp;
        const char* expected;
    } cases[] = {
        {"", 0, 5, "GetOkToPerformAU = 1 - Error reading .ORIGINAL file"},
        {"", 1, 6, "GetOkToPerformAU = 2 - Too early for retesting"},
        {"", 2, 5, "GetOkToPerformAU = 3 - New version is not higher then old version"},
        {"ValidVersions=3, 1", 1, 5, "GetOkToPerformAU = 4 - \"Valid for version\" mismatch"},
        {"SizeOfUpdateFile=5100", 1, 5, "GetOkToPerformAU = 5 - Download file size error"},
        {"SizeOfUpdateFile=-9223372036854775808", 1, 5,
         "GetOkToPerformAU = 5 - Download file size error"},
        {"ValidVersions=3,1", 1, 5, "GetOkToPerformAU = 6 - OK"},
    };
    for (const auto& c : cases) {
        host_.logs.clear();
        Publish(c.extra);
        original_.SetVersionOriginal(c.versionOriginal);
        original_.SetStamp(c.originalStamp);
        ASSERT_TRUE(
            agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, nullptr));
        agent_.GetOkToPerformAU(true, nullptr);
        EXPECT_TRUE(Logged(c.expected)) << c.expected;
    }
}

TEST_F(ProbeChain, HtmlPageOrNothingIsNoInformationFile) {
    host_.files["C:\\App\\app.info"] = "[NewSetup]\nVersionNew=9\n";  // an older copy
    host_.server[kInfoUrl] = "<html><head><title>404</title></head></html>";
    std::string error;
    EXPECT_FALSE(agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, &error));
    EXPECT_EQ(error, std::string("404 ") + kInfoUrl);
    // Neither the page nor the older copy stays to be read as published.
    EXPECT_EQ(host_.files.count("C:\\App\\app.info"), 0u);
    host_.connected = false;
    EXPECT_FALSE(agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, &error));
    // The old copy is replaced by the empty download: no stale file is read.
    EXPECT_EQ(host_.files["C:\\App\\app.info"], "");
    ProbeResult result;
    EXPECT_FALSE(agent_.GetOkToPerformAU(false, &result));
    EXPECT_EQ(result.value, 0);
}

// A copy that cannot be written is a failed download: the older copy goes
// and nothing is acted on.
TEST_F(ProbeChain, AnUnwrittenInformationFileIsAFailedDownload) {
    host_.files["C:\\App\\app.info"] = host_.server[kInfoUrl];  // published before
    Publish("VersionNew=3");
    host_.unwritable.insert("C:\\App\\app.info");
    std::string error;
    EXPECT_FALSE(agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, &error));
    EXPECT_EQ(error, "C:\\App\\app.info --- Unable to write file");
    EXPECT_EQ(host_.files.count("C:\\App\\app.info"), 0u);
    ProbeNow();
    EXPECT_TRUE(Logged("GetOkToPerformAU = 0 - Error downloading .INFO file")) << Events();
    EXPECT_EQ(IndexOf("engine"), -1);
}

TEST_F(ProbeChain, TestModeTakesTheFolderAndNeverTheInternet) {
    host_.testMode = {"1", "13-DEC-2026", "C:\\Pub", "13-DEC-2026"};
    host_.files["C:\\Pub\\app.info"] = host_.server[kInfoUrl];
    host_.files["C:\\Pub\\app_v2.exe"] = package_;
    agent_.GetTestMode(true);
    EXPECT_TRUE(agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, nullptr));
    EXPECT_TRUE(agent_.CheckUpdateFileSize("http://srv/pub", "app_v2.exe", ""));
    host_.files.erase("C:\\Pub\\app_v2.exe");
    EXPECT_FALSE(agent_.CheckUpdateFileSize("http://srv/pub", "app_v2.exe", ""));
    EXPECT_TRUE(Logged("  URL=C:\\Pub\\app_v2.exe"));
    EXPECT_EQ(IndexOf("download"), -1) << Events();
}

using PackageDownload = UpdateAgentTest;

TEST_F(PackageDownload, BadFilesAreDeletedAndRefused) {
    const struct {
        const char* name;
        std::string body;
        bool cut;
        const char* box;
    } cases[] = {
        {"other token", otherPackage_, false, "error: Bad Secret Token!"},
        {"error page", "<html>" + std::string(4994, ' '), false,
         "error: 404 http://srv/pub/app_v2.exe"},
        // A body longer than announced is stopped by the download itself.
        {"wrong size", package_ + std::string(200, 'P'), false,
         "warning: http://srv/pub/app_v2.exe<P><P>Unable to Download File!"},
        {"cut short", package_, true, ""},
    };
    for (const auto& c : cases) {
        host_.events.clear();
        host_.server[kPackageUrl] = c.body;
        host_.cutDownloadOf = c.cut ? kPackageUrl : "";
        Publish("RequestConfirmationBeforeDownload=1");
        agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, nullptr);
        std::string error;
        EXPECT_FALSE(
            agent_.DownloadFileAU("http://srv/pub", "app_v2.exe", DownloadKind::Update, &error))
            << c.name;
        EXPECT_FALSE(host_.FileExists(kLocalPackage)) << c.name;
        if (*c.box != '\0') EXPECT_TRUE(Happened(c.box)) << c.name << "\n" << Events();
        if (c.cut) {
            EXPECT_TRUE(
                Happened("warning: http://srv/pub/app_v2.exe<P><P>Unable to Download File!"))
                << Events();
            EXPECT_EQ(error, std::string(kPackageUrl) + kErrorDownloadingSuffix);
        }
    }
}

// Every download is bounded: the information file by 64 KB, a package by its
// announced size, each by a deadline from its size; a signed package is kept
// between attempts under its signed hash.
TEST_F(PackageDownload, EveryDownloadIsBoundedAndASignedPackageResumesUnderItsHash) {
    host_.server[kPackageUrl] = package_;
    Publish("");
    for (const bool isSigned : {false, true}) {
        SCOPED_TRACE(isSigned);
        verifier_.signature.present = isSigned;
        verifier_.signature.expiresUtc = host_.utcNow + 3600;
        verifier_.signature.sequence = 7;
        host_.downloadOptions.clear();
        agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, nullptr);
        agent_.DownloadFileAU("http://srv/pub", "app_v2.exe", DownloadKind::Update, nullptr);
        ASSERT_EQ(host_.downloadOptions.size(), 2u);
        const DownloadOptions& info = host_.downloadOptions[0];
        EXPECT_EQ(info.limits.maxBytes, 65536u);
        EXPECT_EQ(info.limits.deadlineMs, DownloadDeadlineMs(65536));
        EXPECT_EQ(info.resumeFile, "");
        const DownloadOptions& package = host_.downloadOptions[1];
        EXPECT_EQ(package.limits.lowestLength, 4901u);  // 5000 within the size check's tolerance
        EXPECT_EQ(package.limits.maxBytes, 5099u);
        EXPECT_EQ(package.limits.deadlineMs, DownloadDeadlineMs(5099));
        EXPECT_EQ(package.resumeFile, isSigned ? "C:\\App\\~download\\5a5a.part" : "");
    }
}

TEST_F(PackageDownload, AnInformationFileOverItsCapIsRefused) {
    Publish("");
    host_.server[kInfoUrl] += std::string(70000, '\n');
    std::string error;
    EXPECT_FALSE(agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, &error));
    EXPECT_EQ(error, "app.info --- Error downloading file (more than 65536 bytes: refused)");
    EXPECT_TRUE(Logged("ERROR: " + error)) << Events();
    EXPECT_FALSE(host_.FileExists("C:\\App\\app.info"));

    // From a folder as from a server.
    host_.files["\\\\srv\\pub\\app.info"] = std::string(70000, '\n');
    EXPECT_FALSE(agent_.DownloadFileAU("\\\\srv\\pub", "app.info", DownloadKind::Info, &error));
    EXPECT_NE(error.find("(more than 65536 bytes: refused)"), std::string::npos) << error;
}

TEST_F(PackageDownload, LocalSourceIsCopiedBesideTheAgent) {
    host_.files["\\\\srv\\pub\\app_v2.exe"] = package_;
    agent_.DownloadFileAU("http://srv/pub", "app.info", DownloadKind::Info, nullptr);
    EXPECT_TRUE(
        agent_.DownloadFileAU("\\\\srv\\pub", "sub/app_v2.exe", DownloadKind::Update, nullptr));
    EXPECT_EQ(host_.files[kLocalPackage], package_);
    EXPECT_EQ(host_.status, "Downloading UPDATE File...");
}

// Signed publications: a refusal stops the update before anything is asked,
// closed or installed; the refused file is deleted and the reason logged, and
// in check-now mode the user is told the reason.
using SignedPublication = UpdateAgentTest;

TEST_F(SignedPublication, RefusedInformationOrPackageTouchesNothing) {
    const struct {
        const char* refuseInfo;
        const char* refuseFile;
        bool checkNow;
        bool testMode;
        bool packageFetched;
    } cases[] = {
        {"not signed", "", false, false, false}, {"not signed", "", true, false, false},
        {"not signed", "", true, true, false},   {"", "hash differs", false, false, true},
        {"", "hash differs", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refuseInfo) + c.refuseFile + (c.checkNow ? " check-now" : "") +
                     (c.testMode ? " test mode" : ""));
        host_.events.clear();
        host_.logs.clear();
        host_.files.clear();
        verifier_.refuseInfo = c.refuseInfo;
        verifier_.refuseFile = c.refuseFile;
        verifier_.fileCheckedAgainst.clear();
        host_.testMode = {c.testMode ? "1" : "0", "13-DEC-2026", "C:\\Pub", "13-DEC-2026"};
        host_.files["C:\\Pub\\app.info"] = host_.server[kInfoUrl];
        host_.files["C:\\Pub\\app_v2.exe"] = package_;
        original_.SetVersionOriginal(1);
        original_.SetStamp(5);
        if (c.checkNow) {
            HandleAgentCommand(31, 2, state_, commandSettings_);
            agent_.Tick();
        } else {
            ProbeNow();
        }
        const std::string reason =
            std::string("Signature check failed: ") + c.refuseInfo + c.refuseFile;
        EXPECT_TRUE(Logged("ERROR: " + reason)) << Events();
        EXPECT_EQ(Happened("error: " + reason), c.checkNow) << Events();
        // A refused information file is deleted; a verified one stays.
        EXPECT_EQ(host_.FileExists("C:\\App\\app.info"), *c.refuseInfo == '\0');
        EXPECT_FALSE(host_.FileExists(kLocalPackage));
        EXPECT_EQ(IndexOf("download http://srv/pub/app_v2.exe") >= 0,
                  c.packageFetched && !c.testMode)
            << Events();
        if (c.packageFetched) EXPECT_EQ(verifier_.fileCheckedAgainst, verifier_.signedSha);
        for (const char* never : {"close ", "quit ", "terminate ", "engine ", "start "}) {
            EXPECT_EQ(IndexOf(never), -1) << never << "\n" << Events();
        }
        EXPECT_EQ(original_.VersionOriginal(), 1);
        EXPECT_TRUE(host_.running.count(kProgram) == 1);
    }
}

TEST_F(SignedPublication, SignedUpdateGoesAheadWithTheSignedHash) {
    ProbeNow();
    EXPECT_EQ(verifier_.fileCheckedAgainst, verifier_.signedSha);
    EXPECT_GE(IndexOf("engine "), 0) << Events();
}

}  // namespace
}  // namespace pd
