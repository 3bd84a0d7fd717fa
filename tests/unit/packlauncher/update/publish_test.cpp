// packbuilder publish writes what the agent reads: every key round trip.
#include "tools/packbuilder/publish.h"

#include "update_test_fixture.h"

namespace pd {
namespace {

std::string Unix(std::string text) { return SUB::ReplaceAll(text, "\r\n", "\n"); }

TEST(Publish, EveryKeyReachesTheAgent) {
    PublishSettings s;
    s.downloadUrl = "http://srv/pub";
    s.updateFile = "app_v2.exe";
    s.updateSize = 123456;
    s.version = 7;
    s.stamp = 99;
    s.validVersions = "5,6";
    s.programName = "Viewer";
    s.shutDownMethod = ShutDownMethodText("terminate");
    s.runningProcess = "C:\\Program Files\\App\\app.exe";
    s.restartProcess = s.confirmDownload = s.confirmInstall = s.forceInstall = true;
    s.informFinish = s.removeCheckShortcut = true;
    s.informWidth = 500;
    s.rolloutDays = 14;
    s.rolloutStart = 1'800'000'000;
    s.critical = true;
    ASSERT_EQ(CheckPublishSettings(s), "");

    FakeUpdateHost host;
    host.files["x.info"] = Unix(UpdateInformationText(s));
    FakeFilesProfileStore store(host);
    UpdateInfoFile info(store, [] { return std::string("x.info"); });
    EXPECT_EQ(info.DownloadUrlUpdate(), "http://srv/pub");
    EXPECT_EQ(info.NameOfUpdateFile(), "app_v2.exe");
    EXPECT_EQ(info.SizeOfUpdateFile(), 123456);
    EXPECT_EQ(info.VersionNew(), 7);
    EXPECT_EQ(info.Stamp(), 99);
    EXPECT_EQ(info.ValidVersions(), "5,6");
    EXPECT_EQ(info.ProgramName(), "Viewer");
    EXPECT_EQ(info.ShutDownMethod(), "Using Terminate Process");
    EXPECT_EQ(info.RunningProcess(), "C:\\Program Files\\App\\app.exe");
    const struct {
        UpdateFlag flag;
        bool set;
    } flags[] = {{UpdateFlag::RestartProcess, true},
                 {UpdateFlag::RequestConfirmationBeforeDownload, true},
                 {UpdateFlag::RequestConfirmationBeforeDownloadForce, false},
                 {UpdateFlag::RequestConfirmationBeforeInstall, true},
                 {UpdateFlag::RequestConfirmationBeforeInstallForce, true},
                 {UpdateFlag::BackgroundUpdate, false},
                 {UpdateFlag::InformFinish, true}};
    for (const auto& f : flags) EXPECT_EQ(info.FileFlag(f.flag), f.set) << UpdateFlagKey(f.flag);
    EXPECT_FALSE(info.RemoveStartUpShortcut());
    EXPECT_TRUE(info.RemoveCheckForNewUpdateShortcut());
    EXPECT_EQ(info.AutoInform(), 0);
    EXPECT_EQ(info.AutoInformW(), 500);
    EXPECT_EQ(info.AutoInformH(), 360);
    EXPECT_EQ(info.RolloutStart(), "2027-01-15T08:00:00Z");
    EXPECT_EQ(info.RolloutDays(), 14);
    EXPECT_TRUE(info.Critical());
    // Without a rollout neither key is written.
    s.rolloutDays = 0;
    s.critical = false;
    EXPECT_EQ(UpdateInformationText(s).find("Rollout"), std::string::npos);
    EXPECT_EQ(UpdateInformationText(s).find("Critical"), std::string::npos);
}

TEST(Publish, RefusesWhatNoAgentCouldUse) {
    PublishSettings good;
    good.downloadUrl = "\\\\srv\\pub";
    good.updateFile = "a.exe";
    good.version = 2;
    EXPECT_EQ(CheckPublishSettings(good), "");
    const struct {
        const char* name;
        void (*change)(PublishSettings&);
    } cases[] = {
        {"no version", [](PublishSettings& s) { s.version = 0; }},
        {"no url", [](PublishSettings& s) { s.downloadUrl.clear(); }},
        {"nothing published", [](PublishSettings& s) { s.updateFile.clear(); }},
        {"spaces in the list", [](PublishSettings& s) { s.validVersions = "1, 2"; }},
        {"forced without question", [](PublishSettings& s) { s.forceInstall = true; }},
        {"restart of nothing", [](PublishSettings& s) { s.restartProcess = true; }},
        {"a rollout of a year and more", [](PublishSettings& s) { s.rolloutDays = 366; }},
    };
    for (const auto& c : cases) {
        PublishSettings s = good;
        c.change(s);
        EXPECT_NE(CheckPublishSettings(s), "") << c.name;
    }
    EXPECT_EQ(ShutDownMethodText("close"), "Using WM_CLOSE");
    EXPECT_EQ(ShutDownMethodText("Issue a Message Box"), "Issue a Message Box");
    EXPECT_EQ(ShutDownMethodText("Close"), "");
}

}  // namespace
}  // namespace pd
