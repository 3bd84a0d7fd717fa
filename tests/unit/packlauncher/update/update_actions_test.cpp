// The update and inform actions and the agent restart on a fake system.
#include "update_test_fixture.h"

namespace pd {
namespace {

using AutoUpdate = UpdateAgentTest;

TEST_F(AutoUpdate, GoodUpdateAsksInOrderClosesInstallsRestartsProgramAndAgent) {
    Publish(
        "RequestConfirmationBeforeDownload=1\nRequestConfirmationBeforeInstall=1\n"
        "InformFinish=1");
    store_.WriteString(OriginalPath(), "AutoUpdate", "s11", "Get PROG_NAME? ");
    ProbeNow();
    const std::vector<std::string> order = {
        "ask: Get Viewer? <s13>",
        std::string("download ") + kPackageUrl,
        "ask: <s14>",
        std::string("close ") + kProgram,
        "wait ",
        std::string("engine ") + kLocalPackage + " fg /OriginalInfoFile=\"C:\\App\\app.info\"",
        std::string("delete ") + kLocalPackage,
        "ask: <s16><s17>",
        std::string("start ") + kProgram,
        "start hidden C:\\App\\AppUpdate.exe /_ZZ=99 /WAIT=10 "
        "/TRANSIENT=|255|255|255|255|255|255|255|255|",
        "destroy",
    };
    int32_t last = -1;
    for (const std::string& step : order) {
        const int32_t at = IndexOf(step);
        EXPECT_GT(at, last) << step << "\n" << Events();
        last = at;
    }
    EXPECT_EQ(original_.VersionOriginal(), 2);
    EXPECT_EQ(original_.Stamp(), 6);
    EXPECT_EQ(original_.ReAskSecondsLast(), host_.now);
    EXPECT_TRUE(Happened("notify 42,1") && Happened("notify 42,2"));
}

TEST_F(AutoUpdate, DeclinedDownloadKeepsStampAndTouchesNothing) {
    Publish("RequestConfirmationBeforeDownload=1");
    host_.answers = {false};
    ProbeNow();
    EXPECT_EQ(IndexOf(std::string("download ") + kPackageUrl), -1);
    EXPECT_EQ(IndexOf("close"), -1);
    EXPECT_EQ(original_.Stamp(), 6);
    EXPECT_EQ(original_.ReAskSecondsLast(), host_.now);
    EXPECT_EQ(original_.VersionOriginal(), 1);
    host_.events.clear();
    ProbeNow();  // same stamp, no re-ask interval: too early
    EXPECT_TRUE(Logged("GetOkToPerformAU = 2 - Too early for retesting"));
}

TEST_F(AutoUpdate, FailedEngineStillBringsTheProgramBack) {
    host_.engineConfirms = false;
    Publish("InformFinish=1");
    ProbeNow();
    EXPECT_TRUE(Happened(std::string("start ") + kProgram)) << Events();
    EXPECT_EQ(original_.VersionOriginal(), 1);
    EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage));
    EXPECT_EQ(IndexOf("ask: <s16>"), -1);
    EXPECT_EQ(IndexOf("start hidden"), -1);
    EXPECT_FALSE(Happened("destroy"));
}

TEST_F(AutoUpdate, ShutDownMethods) {
    constexpr int64_t kNow = 0, kNever = -1;
    const struct {
        const char* method;
        int64_t closeTakesMs;  // after WM_CLOSE
        const char* action;    // "" = none
        bool waits;
        bool restarted;
    } cases[] = {
        {"Using WM_CLOSE", kNow, "close ", true, true},
        // A program that takes a few seconds to close is waited for and comes back.
        {"Using WM_CLOSE", 3900, "close ", true, true},
        {"Using WM_CLOSE", kNever, "close ", true, false},  // goes on, no restart
        {"Using WM_QUIT", kNow, "quit ", true, true},
        {"Using Terminate Process", kNow, "terminate ", true, true},
        {"Issue a Message Box", kNow, "warning: <s15>", true, true},
        {"Don't Shut Down", kNow, "", false, false},
        {"Just wait", kNow, "", true, false},
    };
    for (const auto& c : cases) {
        host_.events.clear();
        host_.running = {kProgram};
        host_.closeTakesMs.clear();
        if (c.closeTakesMs != kNow) host_.closeTakesMs[kProgram] = c.closeTakesMs;
        host_.warningsUntilClose = 1;
        original_.SetVersionOriginal(1);
        original_.SetStamp(0);
        Publish(std::string("ShutDownMethod=") + c.method);
        ProbeNow();
        const std::string action = std::string(c.action) + (*c.action == 'w' ? "" : kProgram);
        if (*c.action != '\0') EXPECT_GT(IndexOf(action), -1) << c.method << "\n" << Events();
        EXPECT_EQ(IndexOf("wait ") > -1, c.waits) << c.method;
        EXPECT_GT(IndexOf("engine "), -1) << c.method;
        EXPECT_EQ(Happened(std::string("start ") + kProgram), c.restarted) << c.method;
    }
}

TEST_F(AutoUpdate, MessageBoxMethodRepeatsUntilTheProgramEnds) {
    Publish("ShutDownMethod=Issue a Message Box");
    store_.WriteString(OriginalPath(), "AutoUpdate", "s15", "Close PROG_NAME");
    host_.warningsUntilClose = 3;
    ProbeNow();
    EXPECT_EQ(std::count(host_.events.begin(), host_.events.end(), "warning: Close app.exe"), 3)
        << Events();
    EXPECT_TRUE(Happened(std::string("start ") + kProgram));

    host_.events.clear();  // not running: no box at all
    host_.running.clear();
    original_.SetVersionOriginal(1);
    original_.SetStamp(0);
    ProbeNow();
    EXPECT_EQ(IndexOf("warning: Close"), -1) << Events();
    EXPECT_GT(IndexOf("engine"), -1);
}

TEST_F(AutoUpdate, ForcedQuestionsAreWarningsWithoutChoice) {
    Publish(
        "RequestConfirmationBeforeDownload=1\nRequestConfirmationBeforeDownloadForce=1\n"
        "RequestConfirmationBeforeInstall=1\nRequestConfirmationBeforeInstallForce=1");
    host_.answers = {false, false};
    ProbeNow();
    EXPECT_GT(IndexOf("warning: <s11><s19>"), -1) << Events();
    EXPECT_GT(IndexOf("warning: <s20>"), -1);
    EXPECT_EQ(IndexOf("ask:"), -1);
    EXPECT_EQ(original_.VersionOriginal(), 2);
}

TEST_F(AutoUpdate, TransientStateOverridesTheFile) {
    Publish("RestartProcess=1\nBackgroundUpdate=0");
    state_.transientState[5] = 0;  // item 6: no restart
    state_.transientState[3] = 1;  // item 4: background
    ProbeNow();
    EXPECT_GT(IndexOf(std::string("engine ") + kLocalPackage + " bg"), -1) << Events();
    EXPECT_FALSE(Happened(std::string("start ") + kProgram));
    EXPECT_GT(IndexOf("start hidden C:\\App\\AppUpdate.exe /_ZZ=99 /WAIT=10 "
                      "/TRANSIENT=|255|255|255|1|255|0|255|255|"),
              -1);
}

TEST_F(AutoUpdate, RefusedPackageShutsNothingDown) {
    host_.server[kPackageUrl] = otherPackage_;
    ProbeNow();
    EXPECT_TRUE(Happened("error: Bad Secret Token!")) << Events();
    EXPECT_EQ(IndexOf("close"), -1);
    EXPECT_EQ(IndexOf("engine"), -1);
    EXPECT_FALSE(host_.FileExists(kLocalPackage));
    EXPECT_EQ(original_.VersionOriginal(), 1);
}

TEST_F(AutoUpdate, NoAgentRestartWhileTheAgentIsEnding) {
    state_.shutdownCountdown = 3;
    ProbeNow();
    EXPECT_EQ(original_.VersionOriginal(), 2);
    EXPECT_EQ(IndexOf("start hidden"), -1);
    EXPECT_FALSE(Happened("destroy"));
}

using AutoInform = UpdateAgentTest;

TEST_F(AutoInform, ShowsTheMessageOnceAndRefusesAForeignFile) {
    const struct {
        std::string file;
        const char* link;
        const char* shown;  // "" = nothing shown
    } cases[] = {
        {"x|sTOK|1|2|Version <B>2</B>", "http://srv/get",
         "inform New Version/Download 400x300 http://srv/get [Version <B>2</B>]"},
        {"|sTOK|1|2|", "http://srv/get", "inform New Version/Download 400x300 http://srv/get []"},
        // Only the first element must be there: the token.
        {"|sTOK|", "http://srv/get", "inform New Version/Download 400x300 http://srv/get []"},
        {"|sBAD|1|2|News", "http://srv/get", ""},
        {"|sBAD|", "http://srv/get", ""},
    };
    for (const auto& c : cases) {
        host_.events.clear();
        original_.SetVersionOriginal(1);
        original_.SetStamp(0);
        host_.server["http://srv/pub/news.txt"] = c.file;
        Publish(std::string("[General]\nAutoInform=1\n[AutoInform]\nNameOfInformFile=news.txt\n"
                            "SizeOfInformFile=") +
                std::to_string(c.file.size()) +
                "\nAutoInformW=400\nAutoInformH=300\n"
                "DownloadURL_INFORM=" +
                c.link);
        ProbeNow();
        if (*c.shown != '\0') {
            EXPECT_TRUE(Happened(c.shown)) << Events();
            EXPECT_EQ(original_.VersionOriginal(), 2);
        } else {
            EXPECT_EQ(IndexOf("inform"), -1) << Events();
            EXPECT_TRUE(Happened("error: Bad Secret Token!"));
            EXPECT_EQ(original_.VersionOriginal(), 1);
        }
        EXPECT_EQ(IndexOf("engine"), -1);
    }
}

// Only a web address reaches the shell; anything else is logged and skipped,
// with a message as without one.
TEST_F(AutoInform, OpensOnlyWebAddresses) {
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"http://srv/get", true},
        {"HTTPS://srv/get", true},
        {"file:///C:/Windows/system32/calc.exe", false},
        {"\\\\srv\\share\\setup.exe", false},
        {"C:\\Tools\\setup.exe", false},
        {"ms-settings:privacy", false},
        {"httpx://srv/get", false},
    };
    const std::string news = "|sTOK|1|2|";
    for (const std::string message : {"", "News"}) {
        for (const auto& c : cases) {
            host_.events.clear();
            host_.logs.clear();
            original_.SetVersionOriginal(1);
            original_.SetStamp(0);
            host_.server["http://srv/pub/news.txt"] = news + message;
            Publish(
                "[General]\nAutoInform=1\n[AutoInform]\nNameOfInformFile=news.txt\n"
                "SizeOfInformFile=" +
                std::to_string(news.size() + message.size()) +
                "\nAutoInformW=400\nAutoInformH=300\nDownloadURL_INFORM=" + c.link);
            ProbeNow();
            const std::string link = c.opened ? c.link : "";
            const std::string shown =
                "inform New Version/Download 400x300 " + link + " [" + message + "]";
            EXPECT_TRUE(Happened(shown)) << c.link << "\n" << Events();
            EXPECT_EQ(
                Logged(std::string("Inform address skipped (not http: or https:): ") + c.link),
                !c.opened)
                << c.link;
            // Nothing shown or opened: the news comes again.
            EXPECT_EQ(original_.VersionOriginal(), c.opened || !message.empty() ? 2 : 1) << c.link;
        }
    }
}

}  // namespace
}  // namespace pd
