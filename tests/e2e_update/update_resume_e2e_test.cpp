// Downloads of the agent against hostile and unreliable servers, end to end:
// an information file that never ends and a package that never ends are
// stopped at their limits with the agent's memory bounded; a signed package
// whose transfer was cut goes on from where it stopped at the next probe (or
// starts again when the server ignores the range) and installs.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <sstream>

#include "update_e2e_fixture_win.h"

namespace pd::e2e {
namespace {

// The most memory the agent may have committed at its peak, downloads
// included. An agent without limits holds every byte of an endless
// information file: 4 MB of line feeds made 170 MB.
constexpr SIZE_T kAgentMemoryBound = 48u << 20;

class BoundedUpdate : public SignedAgentUpdate {
protected:
    // Version 2 on the server, signed, its package named to the agent at
    // `packageBase` (the server's address with a fault in front).
    void PublishSignedAt(const std::string& packageBase) {
        const std::string package = updates_ + "\\Setup2.exe";
        BuildPackage(package, work_.File("v2"), 2, kTestToken, KeyOption());
        std::string log;
        ASSERT_TRUE(RunPackbuilder("publish --out \"" + updates_ + "\\sample.info\" --package \"" +
                                       package + "\" --version 2 --url \"" + packageBase +
                                       "\" --program-name \"Sample App\" --running-process \"" +
                                       app_ + "\" --shutdown terminate --restart --sign \"" +
                                       publisher_ + ".private\"",
                                   &log))
            << log;
    }

    std::string Server() const { return "http://127.0.0.1:" + Env("PD_E2E_PORT"); }

    // The peak of the agent's committed memory (its private bytes), 0 when
    // it cannot be read.
    SIZE_T AgentPeakMemory() {
        const std::vector<DWORD> agents = ProcessesOf(agent_);
        if (agents.empty()) return 0;
        HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, agents.front());
        if (process == nullptr) return 0;
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        const BOOL ok = GetProcessMemoryInfo(process, &counters, sizeof counters);
        CloseHandle(process);
        return ok ? counters.PeakPagefileUsage : 0;
    }
};

// An information file that never ends: the download stops at 64 KB, says so
// in the agent's log, and the agent's memory stays bounded.
TEST_F(BoundedUpdate, AnEndlessInformationFileStopsAtItsLimit) {
    InstallVersion1(Server() + "/fault/newlines/updates", 2, KeyOption());
    StartAgent();
    ASSERT_TRUE(AgentLogHas(
        "sample.info --- Error downloading file (more than 65536 bytes: refused)", 60000))
        << AgentLog();
    const SIZE_T peak = AgentPeakMemory();
    std::printf("agent peak private bytes: %zu KB\n", peak / 1024);
    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, kAgentMemoryBound);
}

// A package that never ends stops at its announced size: the agent's log says
// so, its memory and the disk stay bounded, nothing is installed.
TEST_F(BoundedUpdate, AnEndlessPackageStopsAtItsSize) {
    InstallVersion1("", 2, KeyOption());
    PublishSignedAt(Server() + "/fault/endless/updates");
    const size_t size = ReadWholeFile(updates_ + "\\Setup2.exe").size();
    StartAgent();
    ASSERT_TRUE(AgentLogHas("Setup2.exe --- Error downloading file (more than " +
                                std::to_string(size + 99) + " bytes: refused)",
                            90000))
        << AgentLog();
    const SIZE_T peak = AgentPeakMemory();
    std::printf("agent peak private bytes: %zu KB\n", peak / 1024);
    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, kAgentMemoryBound);
    EXPECT_EQ(InstalledVersion(), "1");
    for (const std::string& name : FilesBelow(installed_)) {
        if (name.find(".part") != std::string::npos) {
            EXPECT_LE(ReadWholeFile(installed_ + "\\" + name).size(), size + 99) << name;
        }
    }
}

struct CutCase {
    const char* name;
    const char* fault;
    int secondStatus;  // 206: the rest only; 200: the whole file again
};

class CutDownload : public BoundedUpdate, public ::testing::WithParamInterface<CutCase> {};

// The first transfer of the package breaks off halfway; the next attempt asks
// for the rest under the first answer's validator and installs (or, from a
// server that ignores the range, takes the whole file again and installs).
TEST_P(CutDownload, TheNextProbeGoesOnAndInstalls) {
    const CutCase& c = GetParam();
    InstallVersion1("", 2, KeyOption());
    PublishSignedAt(Server() + "/fault/" + c.fault + "/updates");
    const size_t size = ReadWholeFile(updates_ + "\\Setup2.exe").size();
    StartAgent();
    ASSERT_TRUE(AgentLogHas("Setup2.exe --- Error downloading file (" + std::to_string(size / 2) +
                                " of " + std::to_string(size) + " bytes received)",
                            60000))
        << AgentLog();
    // The probe does not take the same publication again before its re-ask
    // time; the user asks.
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
    Answer("Confirm", {"Sample App has been updated.", "Start it again?"}, "Yes");
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 60000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");

    const std::vector<std::string> requests =
        RequestsEndingIn("/fault/" + std::string(c.fault) + "/updates/Setup2.exe");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find(" - 200"), std::string::npos) << requests[0];
    const std::string range = " bytes=" + std::to_string(size / 2) + "- ";
    EXPECT_NE(requests[1].find(range + std::to_string(c.secondStatus)), std::string::npos)
        << requests[1];
    if (c.secondStatus == 206) {
        // Only the rest came over the line (headers aside).
        std::istringstream fields(requests[1]);
        std::string skip;
        uint64_t bytes = 0;
        for (int i = 0; i < 5; ++i) fields >> skip;
        fields >> bytes;
        EXPECT_LT(bytes, size / 2 + 1000) << requests[1];
    }
    // Nothing of the download is left.
    for (const std::string& name : FilesBelow(installed_)) {
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Resume, CutDownload,
                         ::testing::Values(CutCase{"Resumed", "cut", 206},
                                           CutCase{"RangeIgnored", "cut-ignore-range", 200}),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace pd::e2e
