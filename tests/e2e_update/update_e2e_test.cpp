// Updates end to end: version 1 of a sample program is installed with its
// agent from a package built by packbuilder; version 2 is published with
// packbuilder publish on the local HTTP test server; the installed agent finds
// it, asks, closes the program, installs, records the version, starts the
// program again and hands over to the freshly installed agent.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "update_e2e_fixture_win.h"

namespace pd::e2e {
namespace {

TEST_F(AgentUpdate, GoodUpdateAsksClosesInstallsRestartsAndHandsOver) {
    InstallVersion1();
    PublishVersion2(
        "--shutdown close --restart --confirm-download --confirm-install --inform-finish");
    const DWORD firstApp = ProcessesOf(app_).front();
    // A listener window of this thread: the agent posts its steps to it.
    HWND listener =
        CreateWindowExA(0, "Static", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    constexpr UINT kListenerMsg = WM_APP + 7;
    StartAgent("/DELAY=8");  // the first probe after the listener is registered
    ASSERT_TRUE(WaitFor(
        [] { return FindWindowA(".AutoUpdate.X_SampleUpdate", nullptr) != nullptr; }, 20000));
    EXPECT_EQ(RunAndWait(installed_ + "\\SampleUpdate.exe",
                         "/WM_MSG=" + std::to_string(reinterpret_cast<uintptr_t>(listener)) + ":" +
                             std::to_string(kListenerMsg)),
              0);

    Answer("Confirm", {"Download the update of Sample App?", "It will be installed next."}, "Yes",
           "update-download-question");
    // Agent command 7 tells what the agent does: 2 after the download.
    HWND agentWindow = FindWindowA(".AutoUpdate.X_SampleUpdate", nullptr);
    const StubBox install = WaitForStubBox(60000);
    DWORD_PTR activity = 99;
    SendMessageTimeoutA(agentWindow, WM_USER + 101, 7, 0, SMTO_NORMAL, 5000, &activity);
    EXPECT_EQ(activity, 2u);
    Answer("Confirm", {"Install the update of Sample App now?"}, "Yes");
    Answer("Confirm", {"Sample App has been updated.", "Start it again?"}, "Yes");
    std::vector<std::string> steps;
    for (MSG message; PeekMessageA(&message, listener, kListenerMsg, kListenerMsg, PM_REMOVE);) {
        if (message.wParam >= 40 && message.wParam <= 42) {
            steps.push_back(std::to_string(message.wParam) + "," + std::to_string(message.lParam));
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"40,1", "40,2", "41,1", "41,2", "42,1", "42,2"}));
    DestroyWindow(listener);

    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));  // the download is gone
    // The program was closed and runs again as version 2.
    ASSERT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    const std::vector<DWORD> apps = ProcessesOf(app_);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_NE(apps.front(), firstApp);
    EXPECT_TRUE(
        WaitFor([] { return FindWindowA("PdSampleApp", "Sample App 2") != nullptr; }, 10000));
    // The agent restarted itself: the old working copy ended, and a new one
    // runs after the plain agent's 10 s wait.
    EXPECT_TRUE(AgentLogHas(".. ReStartAutoUpdateExe() - End", 10000));
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<DWORD> agents = ProcessesOf(agent_);
            return agents.size() == 1 && agents.front() != firstAgent_;
        },
        40000))
        << AgentLog();
}

TEST_F(AgentUpdate, FailedEngineBringsTheProgramBackAndKeepsVersion1) {
    InstallVersion1();
    PublishVersion2("--shutdown close --restart", kTestToken, "--params /EngineFail");
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=FALSE", 90000)) << AgentLog();
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
    EXPECT_EQ(InstalledVersion(), "1");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "1");
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));
    EXPECT_EQ(AgentLog().find("ReStartAutoUpdateExe"), std::string::npos);
    EXPECT_EQ(ProcessesOf(agent_), std::vector<DWORD>{firstAgent_});
}

TEST_F(AgentUpdate, PackageWithAnotherTokenIsRefusedBeforeAnythingCloses) {
    InstallVersion1();
    PublishVersion2("--shutdown terminate --restart", "another-token");
    StartAgent();
    Answer("Error", {"Bad Secret Token!"}, "OK");
    EXPECT_TRUE(AgentLogHas("ERROR: Bad Secret Token!", 5000));
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
    EXPECT_EQ(InstalledVersion(), "1");
}

// A program that needs a few seconds to be gone after WM_CLOSE (saving its
// work) is waited for, updated and started again.
TEST_F(AgentUpdate, ProgramThatClosesSlowlyIsWaitedForAndRestarted) {
    InstallVersion1();
    WriteFileBytes(installed_ + "\\close_delay.txt", "3000");
    PublishVersion2("--shutdown close --restart");
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
}

// A program that never ends is given its time (30 s), then left running.
TEST_F(AgentUpdate, ProgramThatIgnoresCloseIsLeftRunningAndNotRestarted) {
    InstallVersion1();
    WriteFileBytes(installed_ + "\\ignore_close.txt", "1");
    // In the background the engine shows no box when it cannot replace the
    // running program's file.
    PublishVersion2("--shutdown close --restart --background");
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END", 90000)) << AgentLog();
    const std::string log = AgentLog();
    EXPECT_LT(log.find("Shut Down Process() - END"), log.find("PerformAutoUpdate() - END"));
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);  // never started again
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));
}

TEST_F(AgentUpdate, CheckNowInTestModeUpdatesFromAFolder) {
    InstallVersion1("", -1);  // the agent never probes on its own
    const std::string folder = work_.File("pub");
    CreateDirectoryA(folder.c_str(), nullptr);
    PublishVersion2("--shutdown terminate --restart --confirm-download", kTestToken, "", folder);
    TestModeOn(folder);
    StartAgent();
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?", "PLEASE NOTE", "Test Mode"}, "Yes");
    // Asked for by the user: no download question, but the finish question.
    Answer("Confirm", {"Sample App has been updated.", "Start it again?"}, "Yes");
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    EXPECT_NE(AgentLog().find("TestMode=TRUE"), std::string::npos);
    EXPECT_NE(AgentLog().find("Download START: " + folder + "\\Setup2.exe"), std::string::npos)
        << AgentLog();
}

TEST_F(AgentUpdate, CheckNowWithNothingToDoSaysWhy) {
    InstallVersion1("", -1);
    PublishVersion2("--shutdown terminate", kTestToken, "", "", 1);  // not higher than installed
    SetEnvironmentVariableA("DVX", "964");
    StartAgent();
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
    Answer("Attention",
           {"No update is available.", "(3 - New version is not higher then old version)"}, "OK");
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
    EXPECT_EQ(InstalledVersion(), "1");
}

// The other ways of ending the program; each program comes back afterwards.
class ShutDown : public AgentUpdate, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShutDown, EndsTheProgramInstallsAndRestartsIt) {
    const std::string method = GetParam();
    InstallVersion1();
    PublishVersion2("--shutdown " + method + " --restart");
    // A program of the same name elsewhere is none of the agent's business.
    const std::string other = work_.File("other\\app.exe");
    MakeSampleApp(work_.File("other"), 1);
    ASSERT_TRUE(StartDetached(other));
    ASSERT_TRUE(WaitFor([&] { return ProcessesOf(other).size() == 1; }, 20000));
    StartAgent();
    if (method == "message-box") {
        const StubBox box = WaitForStubBox(60000);
        ASSERT_NE(box.window, nullptr) << AgentLog();
        EXPECT_EQ(box.caption, "Attention");
        EXPECT_NE(box.text.find("Please close app.exe."), std::string::npos) << box.text;
        // The user closes the program, then the box.
        for (DWORD id : ProcessesOf(app_)) CloseWindowsOf(id);
        ASSERT_TRUE(WaitFor([&] { return ProcessesOf(app_).empty(); }, 10000));
        PressBoxButton(box, "OK");
    }
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
    EXPECT_EQ(ProcessesOf(other).size(), 1u);
    EndProcessesIn(work_.File("other"));
}

INSTANTIATE_TEST_SUITE_P(Methods, ShutDown, ::testing::Values("quit", "terminate", "message-box"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(AgentUpdate, InformPublicationShowsTheNewsOnce) {
    InstallVersion1();
    PublishInform("Version 2 is out.", "--inform-url http://127.0.0.1:1/get --inform-width 420");
    StartAgent();
    HWND news = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (news = FindWindowA("ZyRichEditBox", "New Version")) != nullptr; }, 60000))
        << AgentLog();
    PostMessageA(news, WM_CLOSE, 0, 0);
    EXPECT_TRUE(AgentLogHas("PerformAutoInform() - END TRUE", 20000)) << AgentLog();
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    EXPECT_EQ(InstalledVersion(), "1");  // news only: nothing installed
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
}

// Only web addresses are opened: a publication cannot make the agent start a
// program (nor open a share or a protocol handler) through its address.
TEST_F(AgentUpdate, InformAddressThatIsNoWebAddressIsNeverOpened) {
    InstallVersion1();
    // The address is a program, so that an opening would show in its "starts.log".
    const std::string program = work_.File("opened") + "\\app.exe";
    MakeSampleApp(work_.File("opened"), 2);
    PublishInform("", "--inform-url \"" + program + "\"");
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoInform() - END FALSE", 60000)) << AgentLog();
    EXPECT_NE(AgentLog().find("Inform address skipped (not http: or https:): " + program),
              std::string::npos)
        << AgentLog();
    EXPECT_EQ(FindWindowA("ZyRichEditBox", nullptr), nullptr);  // no news window
    // Nothing was shown or opened: the news stays new.
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "1");
    EXPECT_TRUE(LinesOf(work_.File("opened") + "\\starts.log").empty());
    EXPECT_EQ(InstalledVersion(), "1");
    EndProcessesIn(work_.File("opened"));
}

TEST_F(AgentUpdate, DontShutDownLeavesTheProgramAloneAndDoesNotRestartIt) {
    InstallVersion1();
    // In the background the engine shows no box when it cannot replace the
    // running program's file.
    PublishVersion2("--shutdown none --restart --background");
    const DWORD firstApp = ProcessesOf(app_).front();
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END", 90000)) << AgentLog();
    EXPECT_NE(AgentLog().find("Method: Don't Shut Down"), std::string::npos) << AgentLog();
    // Never closed, so never started again by the agent.
    EXPECT_EQ(ProcessesOf(app_), std::vector<DWORD>{firstApp});
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));
}

TEST_F(AgentUpdate, CheckNowWithTheServerDownSaysWhy) {
    InstallVersion1("http://127.0.0.1:1/updates", -1);
    WritePrivateProfileStringA("AutoUpdate", "s2", "No connection to the internet.",
                               original_.c_str());
    StartAgent();
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
    // The system reports a connection here (a network interface is up), so
    // the box names the failed download rather than "s2".
    Answer("Error", {"Unable to open Internet Connection: http://127.0.0.1:1/updates/sample.info"},
           "OK");
    EXPECT_TRUE(AgentLogHas("GetOkToPerformAU = 0 - Error downloading .INFO file", 10000))
        << AgentLog();
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
    EXPECT_EQ(InstalledVersion(), "1");
}

// Publications the agent's tests turn down: nothing is asked, closed or
// installed, and the agent log names the reason.
struct Refusal {
    const char* name;
    const char* logLine;
    // Changes the published information file (by hand, as a publisher might).
    void (*tweak)(const std::string& infoFile, const std::string& original);
    const char* updateBase;  // "" = the server's updates folder
};

class AgentRefusal : public AgentUpdate, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AgentRefusal, NothingHappensAndTheLogSaysWhy) {
    const Refusal& refusal = GetParam();
    std::string base = refusal.updateBase;
    if (!base.empty()) base = ReplacePort(base);
    InstallVersion1(base);
    PublishVersion2("--shutdown terminate --restart");
    if (refusal.tweak != nullptr) refusal.tweak(updates_ + "\\sample.info", original_);
    StartAgent();
    ASSERT_TRUE(AgentLogHas(refusal.logLine, 60000)) << AgentLog();
    EXPECT_EQ(FindWindowA("ZyMsgBox", nullptr), nullptr);
    EXPECT_EQ(ProcessesOf(app_).size(), 1u);
    EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
    EXPECT_EQ(InstalledVersion(), "1");
    // Nothing of a download is left beside the agent.
    for (const std::string& name : FilesBelow(installed_)) {
        EXPECT_EQ(name.find("Setup2.exe"), std::string::npos) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Publications, AgentRefusal,
    ::testing::Values(
        Refusal{"SizeMismatch", "GetOkToPerformAU = 5 - Download file size error",
                [](const std::string& info, const std::string&) {
                    char size[32] = {};
                    GetPrivateProfileStringA("NewSetup", "SizeOfUpdateFile", "0", size, sizeof size,
                                             info.c_str());
                    WritePrivateProfileStringA("NewSetup", "SizeOfUpdateFile",
                                               std::to_string(std::atoll(size) + 100).c_str(),
                                               info.c_str());
                },
                ""},
        Refusal{"SameStampTooEarly", "GetOkToPerformAU = 2 - Too early for retesting",
                [](const std::string& info, const std::string& original) {
                    char stamp[32] = {};
                    GetPrivateProfileStringA("NewSetup", "Stamp", "0", stamp, sizeof stamp,
                                             info.c_str());
                    WritePrivateProfileStringA("OriginalSetup", "Stamp", stamp, original.c_str());
                },
                ""},
        Refusal{"ValidVersionsWithSpaces", "GetOkToPerformAU = 4 - \"Valid for version\" mismatch",
                [](const std::string& info, const std::string&) {
                    WritePrivateProfileStringA("NewSetup", "ValidVersions", "0, 1", info.c_str());
                },
                ""},
        Refusal{"CutDownload", "--- Error downloading file",
                [](const std::string& info, const std::string&) {
                    const std::string cut =
                        "http://127.0.0.1:" + Env("PD_E2E_PORT") + "/fault/close/updates";
                    WritePrivateProfileStringA("NewSetup", "DownloadURL_UPDATE", cut.c_str(),
                                               info.c_str());
                },
                ""},
        Refusal{"ServerDown", "GetOkToPerformAU = 0 - Error downloading .INFO file", nullptr,
                "http://127.0.0.1:1/updates"},
        Refusal{"HtmlErrorPageAsInformation", "GetOkToPerformAU = 0 - Error downloading .INFO file",
                nullptr, "http://127.0.0.1:@PORT@/fault/error-page/updates"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pd::e2e
