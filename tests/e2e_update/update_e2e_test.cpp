// Updates end to end: version 1 of a sample program is installed with its
// agent from a package built by packbuilder; version 2 is published with
// packbuilder publish on the local HTTP test server; the installed agent finds
// it, asks, closes the program, installs, records the version, starts the
// program again and hands over to the freshly installed agent.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "update_e2e_support_win.h"

namespace pd::e2e {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ReplacePort(std::string text) {
    const size_t at = text.find("@PORT@");
    if (at != std::string::npos) text.replace(at, 6, Env("PD_E2E_PORT"));
    return text;
}

class AgentUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("PD_E2E_PORT").empty()) << "run through with_server.sh";
        base_ = "http://127.0.0.1:" + Env("PD_E2E_PORT") + "/updates";
        updates_ = Env("PD_E2E_ROOT") + "\\updates";
        CreateDirectoryA(updates_.c_str(), nullptr);
        DeleteFileA((updates_ + "\\sample.info").c_str());
        MakeSampleApp(work_.File("v1"), 1);
        MakeSampleApp(work_.File("v2"), 2);
    }

    void TearDown() override { EndProcessesIn(installed_); }

    // A package of `folder` as version `version`, installing into installed_.
    void BuildPackage(const std::string& out, const std::string& folder, int32_t version,
                      const std::string& token = kTestToken, const std::string& extra = "",
                      const std::string& base = "") {
        std::string log;
        ASSERT_TRUE(RunPackbuilder(
            "build --out \"" + out + "\" --stub \"" + kPacklauncherExe + "\" --dir \"" + folder +
                "\" --engine \"" + kSetupEngineExe +
                "\" --program-name \"Sample App\" --target-dir \"" + installed_ +
                "\" --info-file sample.info --agent SampleUpdate.exe --install-agent --agent-log"
                " --update-base " + (base.empty() ? base_ : base) + " --token " + token +
                " --program-version " + std::to_string(version) +
                " --probe-interval 2 --reask-interval 0 " + extra,
            &log))
            << log;
    }

    // Installs version 1 with its agent, gives the installation its texts and
    // starts the program.
    void InstallVersion1(const std::string& base = "") {
        const std::string setup = work_.File("Setup1.exe");
        BuildPackage(setup, work_.File("v1"), 1, kTestToken, "", base);
        ASSERT_EQ(RunAndWait(setup, ""), 0);
        ASSERT_TRUE(FileExists(app_));
        ASSERT_TRUE(FileExists(installed_ + "\\SampleUpdate.exe"));
        ASSERT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "1");
        const char* texts[][2] = {
            {"s11", "Download the update of PROG_NAME?"},
            {"s13", "<P>It will be installed next."},
            {"s14", "Install the update of PROG_NAME now?"},
            {"s15", "Please close PROG_NAME."},
            {"s16", "PROG_NAME has been updated."},
            {"s17", "<P>Start it again?"},
        };
        for (const auto& text : texts) {
            WritePrivateProfileStringA("AutoUpdate", text[0], text[1], original_.c_str());
        }
        ASSERT_TRUE(StartDetached(app_));
        ASSERT_TRUE(WaitFor([&] { return ProcessesOf(app_).size() == 1; }, 20000));
    }

    // Version 2 on the server with its information file.
    void PublishVersion2(const std::string& options, const std::string& token = kTestToken,
                         const std::string& extra = "") {
        const std::string package = updates_ + "\\Setup2.exe";
        BuildPackage(package, work_.File("v2"), 2, token, extra);
        std::string log;
        ASSERT_TRUE(RunPackbuilder("publish --out \"" + updates_ + "\\sample.info\" --package \"" +
                                       package + "\" --version 2 --url " + base_ +
                                       " --program-name \"Sample App\" --running-process \"" +
                                       app_ + "\" " + options,
                                   &log))
            << log;
    }

    void StartAgent() {
        ASSERT_TRUE(StartDetached(installed_ + "\\SampleUpdate.exe"));
        ASSERT_TRUE(WaitFor([&] { return !ProcessesOf(agent_).empty(); }, 20000));
        firstAgent_ = ProcessesOf(agent_).front();
    }

    // The next box of the stub: its caption and the parts of its text
    // checked, then `button`.
    void Answer(const std::string& caption, const std::vector<std::string>& parts,
                const std::string& button) {
        const StubBox box = WaitForStubBox(60000);
        ASSERT_NE(box.window, nullptr) << "no box for: " << parts.front() << "\n" << AgentLog();
        EXPECT_EQ(box.caption, caption);
        for (const std::string& part : parts) {
            EXPECT_NE(box.text.find(part), std::string::npos) << box.text;
        }
        EXPECT_TRUE(PressBoxButton(box, button));
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(box.window); }, 10000));
    }

    bool AgentLogHas(const std::string& line, uint32_t limitMs) {
        return WaitFor([&] { return AgentLog().find(line) != std::string::npos; }, limitMs);
    }
    std::string AgentLog() { return ReadWholeFile(installed_ + "\\X_SampleUpdate.log"); }
    std::string InstalledVersion() { return ReadWholeFile(installed_ + "\\version.txt"); }

    ScratchFolder work_{"update_e2e"};
    std::string installed_ = work_.File("installed");
    std::string app_ = installed_ + "\\app.exe";
    std::string agent_ = installed_ + "\\X_SampleUpdate.exe";
    std::string original_ = installed_ + "\\sample.original";
    std::string base_;
    std::string updates_;
    DWORD firstAgent_ = 0;
};

TEST_F(AgentUpdate, GoodUpdateAsksClosesInstallsRestartsAndHandsOver) {
    InstallVersion1();
    PublishVersion2("--shutdown close --restart --confirm-download --confirm-install --inform-finish");
    const DWORD firstApp = ProcessesOf(app_).front();
    StartAgent();

    Answer("Confirm", {"Download the update of Sample App?", "It will be installed next."}, "Yes");
    Answer("Confirm", {"Install the update of Sample App now?"}, "Yes");
    Answer("Confirm", {"Sample App has been updated.", "Start it again?"}, "Yes");

    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    EXPECT_FALSE(FileExists(installed_ + "\\Setup2.exe"));  // the download is gone
    // The program was closed and runs again as version 2.
    ASSERT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    const std::vector<DWORD> apps = ProcessesOf(app_);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_NE(apps.front(), firstApp);
    EXPECT_TRUE(WaitFor([] { return FindWindowA("PdSampleApp", "Sample App 2") != nullptr; }, 10000));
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
        Refusal{"ServerDown", "GetOkToPerformAU = 0 - Error downloading .INFO file", nullptr,
                "http://127.0.0.1:1/updates"},
        Refusal{"HtmlErrorPageAsInformation", "GetOkToPerformAU = 0 - Error downloading .INFO file",
                nullptr, "http://127.0.0.1:@PORT@/fault/error-page/updates"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pd::e2e
