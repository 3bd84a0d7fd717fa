// Delta updates end to end: version 1 is installed with an agent that takes
// signed updates; the setup run leaves its files for the agent, so a fresh
// installation's first update comes as a delta; else version 2 comes whole
// and the agent keeps its files; later
// versions are published with packbuilder publish --delta-from and come as a
// delta from the kept files. A delta the server does not have, kept files
// changed on disk and a delta transfer cut short all end in an installed
// update: the full package in the same check, or the rest of the delta at
// the next one.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/setup/pending_base.h"
#include "packlauncher/signing/sha256.h"
#include "update_e2e_fixture_win.h"

namespace pd::e2e {
namespace {

class DeltaUpdate : public SignedAgentUpdate {
protected:
    std::string Package(int32_t version) const {
        return updates_ + "\\Setup" + std::to_string(version) + ".exe";
    }

    // Version `version` on the server, signed, with deltas from the earlier
    // packages `from`; the agent finds the package and the deltas at `url`
    // (empty: the server's folder). Published into a folder of its own and
    // moved beside the package, the information file last: the agent, which
    // checks every two seconds, sees the whole publication or none of it.
    // `keepDeltas` false: the deltas are not put on the server.
    void Publish(int32_t version, const std::vector<int32_t>& from, const std::string& url = "",
                 bool keepDeltas = true) {
        const std::string folder = work_.File("v" + std::to_string(version));
        const std::string stage = work_.File("stage" + std::to_string(version));
        CreateDirectoryA(stage.c_str(), nullptr);
        MakeSampleApp(folder, version);
        BuildPackage(Package(version), folder, version, kTestToken, KeyOption());
        std::string deltas;
        for (const int32_t old : from) deltas += " --delta-from \"" + Package(old) + "\"";
        std::string log;
        ASSERT_TRUE(RunPackbuilder(
            "publish --out \"" + stage + "\\sample.info\" --package \"" + Package(version) +
                "\" --version " + std::to_string(version) + " --url \"" +
                (url.empty() ? base_ : url) +
                "\" --program-name \"Sample App\" --running-process \"" + app_ +
                "\" --shutdown terminate --restart --sign \"" + publisher_ + ".private\"" + deltas,
            &log))
            << log;
        for (const int32_t old : from) {
            const std::string name = DeltaName(version, old);
            ASSERT_TRUE(FileExists(stage + "\\" + name)) << log;
            if (keepDeltas) {
                ASSERT_TRUE(MoveFileExA((stage + "\\" + name).c_str(),
                                        (updates_ + "\\" + name).c_str(),
                                        MOVEFILE_REPLACE_EXISTING));
            }
        }
        ASSERT_TRUE(MoveFileExA((stage + "\\sample.info").c_str(),
                                (updates_ + "\\sample.info").c_str(), MOVEFILE_REPLACE_EXISTING));
    }

    // Version 1 installed, version 2 taken whole by the agent's first probe.
    void InstallAndUpdateTo2() {
        InstallVersion1("", 2, KeyOption());
        Publish(2, {});
        StartAgent();
        ASSERT_TRUE(WaitForUpdates(1)) << AgentLog();
        ASSERT_EQ(InstalledVersion(), "2");
        ASSERT_EQ(KeptPackage(), ShaOf(Package(2)));
    }

    // The user asks for a check; the update installs and the program starts again.
    void CheckNowAndInstall(size_t updates) {
        CheckNow();
        Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
        Answer("Confirm", {"Sample App has been updated.", "Start it again?"}, "Yes");
        ASSERT_TRUE(WaitForUpdates(updates)) << AgentLog();
    }

    bool WaitForUpdates(size_t count) {
        return WaitFor(
            [&] { return Count(AgentLog(), "PerformAutoUpdate() - END    Result=TRUE") >= count; },
            90000);
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    static std::string ShaOf(const std::string& file) {
        return ToHex(Sha256Of(ReadWholeFile(file)));
    }
    std::string KeptPackage() {
        return ReadWholeFile(installed_ + "\\SampleUpdate.exe.base\\package.sha256");
    }
    std::string DeltaName(int32_t version, int32_t from) {
        return "Setup" + std::to_string(version) + ".from-" + ShaOf(Package(from)).substr(0, 16) +
               ".delta";
    }
};

// A fresh setup run of version 1 leaves the unpacked files beside the user's
// temporary files for the agent it installs; the agent takes them over and
// its first update, 1 -> 2, comes as a delta: the full package is not fetched.
TEST_F(DeltaUpdate, AFreshInstallationsFirstUpdateComesAsADelta) {
    InstallVersion1("", 2, KeyOption(), true);
    BuildPackage(Package(1), work_.File("v1"), 1, kTestToken, KeyOption());
    const std::string bytes = ReadWholeFile(Package(1));
    TGFileInfo setup;
    setup.Load(MemoryPackageBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    char temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string pending = std::string(temp) + PendingBaseName(setup);
    ASSERT_EQ(ReadWholeFile(pending + "\\package.sha256"), ShaOf(Package(1)));
    ASSERT_TRUE(FileExists(pending + "\\files\\SampleUpdate.exe"));

    const size_t fullBefore = RequestsEndingIn("/updates/Setup2.exe").size();
    Publish(2, {1});
    StartAgent();
    ASSERT_TRUE(WaitForUpdates(1)) << AgentLog();
    EXPECT_NE(AgentLog().find("are taken over as the kept package " + ShaOf(Package(1))),
              std::string::npos)
        << AgentLog();
    EXPECT_NE(AgentLog().find("Delta: version 2 rebuilt from " + DeltaName(2, 1)),
              std::string::npos)
        << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(KeptPackage(), ShaOf(Package(2)));
    EXPECT_FALSE(FileExists(pending));
    EXPECT_EQ(RequestsEndingIn("/updates/Setup2.exe").size(), fullBefore);
    EXPECT_EQ(RequestsEndingIn("/updates/" + DeltaName(2, 1)).size(), 1u);
}

// 2 -> 3 by a delta and 3 -> 4 by the next one: neither full package is
// downloaded, each version is installed and recorded as after the package.
TEST_F(DeltaUpdate, TwoUpdatesInARowComeAsDeltas) {
    InstallAndUpdateTo2();
    Publish(3, {2});
    ASSERT_TRUE(WaitForUpdates(2)) << AgentLog();
    EXPECT_NE(AgentLog().find("Delta: version 3 rebuilt from " + DeltaName(3, 2)),
              std::string::npos)
        << AgentLog();
    EXPECT_EQ(InstalledVersion(), "3");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "3");
    EXPECT_EQ(KeptPackage(), ShaOf(Package(3)));

    Publish(4, {3, 2});
    ASSERT_TRUE(WaitForUpdates(3)) << AgentLog();
    EXPECT_NE(AgentLog().find("Delta: version 4 rebuilt from " + DeltaName(4, 3)),
              std::string::npos)
        << AgentLog();
    EXPECT_EQ(InstalledVersion(), "4");
    EXPECT_EQ(KeptPackage(), ShaOf(Package(4)));
    EXPECT_TRUE(RequestsEndingIn("/updates/Setup3.exe").empty());
    EXPECT_TRUE(RequestsEndingIn("/updates/Setup4.exe").empty());
    EXPECT_EQ(RequestsEndingIn("/updates/" + DeltaName(4, 3)).size(), 1u);
}

// A delta the server does not have (404), then kept files changed on disk:
// each time the full package installs in the same check, and is kept.
TEST_F(DeltaUpdate, AMissingDeltaAndAChangedBaseFallBackToTheFullPackage) {
    InstallAndUpdateTo2();
    Publish(3, {2}, "", false);  // the delta is not on the server
    ASSERT_TRUE(WaitForUpdates(2)) << AgentLog();
    EXPECT_NE(AgentLog().find("404"), std::string::npos) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "3");
    EXPECT_EQ(RequestsEndingIn("/updates/Setup3.exe").size(), 1u);
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "DeltaFailedVersion"), "3");
    EXPECT_EQ(KeptPackage(), ShaOf(Package(3)));

    const std::string keptApp = installed_ + "\\SampleUpdate.exe.base\\files\\app.exe";
    std::string bytes = ReadWholeFile(keptApp);
    ASSERT_FALSE(bytes.empty());
    bytes[bytes.size() / 2] ^= 1;
    ASSERT_TRUE(WriteFileBytes(keptApp, bytes));
    Publish(4, {3});
    ASSERT_TRUE(WaitForUpdates(3)) << AgentLog();
    EXPECT_NE(AgentLog().find("Delta: " + DeltaName(4, 3) + ": "), std::string::npos) << AgentLog();
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "DeltaFailedVersion"), "4");
    EXPECT_EQ(InstalledVersion(), "4");
    EXPECT_EQ(RequestsEndingIn("/updates/Setup4.exe").size(), 1u);
    EXPECT_EQ(KeptPackage(), ShaOf(Package(4)));
}

// The first transfers of the delta and of the package break off halfway; the
// next check asks for the rest of the delta and installs from it.
TEST_F(DeltaUpdate, ACutDeltaGoesOnAtTheNextCheck) {
    InstallAndUpdateTo2();
    const std::string url = "http://127.0.0.1:" + Env("PD_E2E_PORT") + "/fault/cut/updates";
    Publish(3, {2}, url);
    const size_t size = ReadWholeFile(updates_ + "\\" + DeltaName(3, 2)).size();
    ASSERT_TRUE(AgentLogHas("(to go on at the next check)", 60000)) << AgentLog();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=FALSE", 60000)) << AgentLog();
    CheckNowAndInstall(2);
    EXPECT_NE(AgentLog().find("Delta: version 3 rebuilt"), std::string::npos) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "3");
    const std::vector<std::string> requests =
        RequestsEndingIn("/fault/cut/updates/" + DeltaName(3, 2));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find(" bytes=" + std::to_string(size / 2) + "- 206"), std::string::npos)
        << requests[1];
}

}  // namespace
}  // namespace pd::e2e
