// An internet package: the stub downloads its setup file from the local test
// server, checks its token and installs it. Every fault of the server ends
// with a message and leaves no file under the setup file's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "install_e2e_support_win.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/setup/pending_base.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/signing/sha256.h"

namespace pd::e2e {
namespace {

// Set by run_install_e2e.sh: the server's port and its root folder.
std::string ServerPort() {
    const char* port = std::getenv("PD_E2E_PORT");
    return port != nullptr ? port : "";
}
std::string ServerRoot() {
    const char* root = std::getenv("PD_E2E_ROOT");
    return root != nullptr ? root : "";
}

class WebInstall : public ::testing::Test {
protected:
    // The packages, built once for every test (none changes them): the setup
    // file on the server and the same program with another token, put on the
    // server by the test that needs it (packbuilder will not build a web stub
    // for it).
    static void SetUpTestSuite() {
        static bool built = false;
        if (built || ServerPort().empty()) return;
        MakeSampleProgram(Package().File("app"));
        std::string log;
        ASSERT_TRUE(RunPackbuilder(
            SamplePackageArguments(ServerRoot() + "\\MySetup.exe", Package().File("app")), &log))
            << log;
        ASSERT_TRUE(RunPackbuilder(SamplePackageArguments(Package().File("OtherSetup.exe"),
                                                          Package().File("app"), "another-token"),
                                   &log))
            << log;
        built = true;
    }
    static ScratchFolder& Package() {
        static ScratchFolder package("install_web_package");
        return package;
    }

    void SetUp() override {
        ASSERT_FALSE(ServerPort().empty()) << "run through run_install_e2e.sh";
        ASSERT_TRUE(FileExists(ServerRoot() + "\\MySetup.exe"));
        DeleteFileA(downloaded_.c_str());
    }

    // A web stub that fetches `file` from the server below `path`.
    std::string WebStub(const std::string& name, const std::string& path, const std::string& file,
                        const std::string& extra = "") {
        const std::string out = work_.File(name);
        std::string log;
        const std::string base = "http://127.0.0.1:" + ServerPort() + path;
        EXPECT_TRUE(RunPackbuilder("web --out \"" + out + "\" --stub \"" + kPacklauncherExe +
                                       "\" --package \"" + ServerRoot() + "\\" + file +
                                       "\" --url " + base + " --token " + kTestToken + " " + extra,
                                   &log))
            << log;
        return out;
    }

    bool Installed() { return FileExists(target_ + "\\sample.original"); }

    ScratchFolder work_{"install_web"};
    std::string target_ = work_.File("installed");
    std::string downloaded_ = UserTempFolder() + "\\MySetup.exe";
};

TEST_F(WebInstall, DownloadsChecksAndInstallsThenDeletesTheDownload) {
    const std::string stub = WebStub("WebSetup.exe", "", "MySetup.exe");
    EXPECT_EQ(RunAndWait(stub, "/TargetDir=\"" + target_ + "\""), 0);
    EXPECT_TRUE(Installed());
    EXPECT_EQ(ReadWholeFile(target_ + "\\data\\table.bin"),
              ReadWholeFile(Package().File("app\\data\\table.bin")));
    EXPECT_FALSE(FileExists(downloaded_));
}

// A web setup that installs its agent leaves it the downloaded package's
// files as its pending base, with the package's own agent copy (the one the
// publisher's deltas start from), not the web setup's copy it installed.
TEST_F(WebInstall, AnAgentItInstallsFindsThePackagesFiles) {
    const std::string stub =
        WebStub("WebSetup.exe", "", "MySetup.exe",
                "--agent SampleUpdate.exe --install-agent --info-file sample.info "
                "--update-base http://127.0.0.1/updates");
    EXPECT_EQ(RunAndWait(stub, "/TargetDir=\"" + target_ + "\""), 0);
    ASSERT_TRUE(Installed());
    const std::string web = ReadWholeFile(stub);
    TGFileInfo webInfo;
    webInfo.Load(MemoryPackageBytes(std::vector<uint8_t>(web.begin(), web.end())));
    const std::string pending = UserTempFolder() + "\\" + PendingBaseName(webInfo);
    const std::string package = ReadWholeFile(ServerRoot() + "\\MySetup.exe");
    EXPECT_EQ(ReadWholeFile(pending + "\\package.sha256"), ToHex(Sha256Of(package)));
    const std::vector<uint8_t> agent =
        PackageAgentCopy(MemoryPackageBytes(std::vector<uint8_t>(package.begin(), package.end())));
    ASSERT_FALSE(agent.empty());
    const std::string agentBytes(agent.begin(), agent.end());
    EXPECT_EQ(ReadWholeFile(pending + "\\files\\SampleUpdate.exe"), agentBytes);
    ASSERT_TRUE(FileExists(target_ + "\\SampleUpdate.exe"));  // the web setup's copy
    EXPECT_NE(ReadWholeFile(target_ + "\\SampleUpdate.exe"), agentBytes);
    EXPECT_EQ(ReadWholeFile(pending + "\\files\\data\\table.bin"),
              ReadWholeFile(Package().File("app\\data\\table.bin")));
}

TEST_F(WebInstall, TheConfirmationQuestionShowsTheSizeAndNoRefuses) {
    const std::string stub = WebStub("WebSetup.exe", "", "MySetup.exe", "--confirm");
    RunningProcess setup(stub, "/TargetDir=\"" + target_ + "\"");
    const StubBox question = WaitForStubBox(60000);
    ASSERT_NE(question.window, nullptr);
    EXPECT_EQ(question.caption, "Confirm");
    EXPECT_NE(question.text.find("INTERNET DOWNLOAD"), std::string::npos) << question.text;
    EXPECT_NE(question.text.find(" MB"), std::string::npos) << question.text;
    EXPECT_TRUE(PressBoxButton(question, "No"));
    EXPECT_EQ(setup.Wait(), 0);
    // A refusal is not an error: no further box, nothing downloaded or installed.
    EXPECT_EQ(FindWindowA("ZyMsgBox", nullptr), nullptr);
    EXPECT_FALSE(FileExists(downloaded_));
    EXPECT_FALSE(Installed());
}

TEST_F(WebInstall, HiddenRunAsksNothingEvenWithConfirmation) {
    const std::string stub = WebStub("WebSetup.exe", "", "MySetup.exe", "--confirm");
    RunningProcess setup(stub, "/hide /TargetDir=\"" + target_ + "\"");
    EXPECT_FALSE(ShowedAnythingUntilTheEnd(setup));
    EXPECT_EQ(setup.Wait(), 0);
    EXPECT_TRUE(Installed());
}

// The server drops the first connection halfway: the stub asks for the rest
// (Range from where it stopped), gets only the rest, and installs.
TEST_F(WebInstall, ADroppedConnectionGoesOnWhereItStopped) {
    const std::string stub = WebStub("WebSetup.exe", "/fault/cut", "MySetup.exe");
    EXPECT_EQ(RunAndWait(stub, "/TargetDir=\"" + target_ + "\""), 0);
    EXPECT_TRUE(Installed());
    EXPECT_FALSE(FileExists(downloaded_));
    EXPECT_FALSE(FileExists(downloaded_ + ".part"));

    const char* log = std::getenv("PD_E2E_REQUEST_LOG");
    ASSERT_NE(log, nullptr);
    const std::string half =
        std::to_string(ReadWholeFile(ServerRoot() + "\\MySetup.exe").size() / 2);
    std::vector<std::string> requests;
    std::istringstream lines(ReadWholeFile(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" GET /fault/cut/MySetup.exe ") != std::string::npos)
            requests.push_back(line);
    }
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find(" - 200"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find(" bytes=" + half + "- 206"), std::string::npos) << requests[1];
}

struct ServerFault {
    const char* name;
    const char* path;  // below the server's root
    const char* file;
    const char* expected;                 // part of the message
    const char* servedInstead = nullptr;  // a package of the scratch folder served under `file`
};

class WebFault : public WebInstall, public ::testing::WithParamInterface<ServerFault> {};

TEST_P(WebFault, EndsWithItsMessageAndLeavesNoFile) {
    const ServerFault& fault = GetParam();
    const std::string served = ServerRoot() + "\\" + fault.file;
    // A setup file that is not on the server: the stub is built while it is.
    const bool missing = !FileExists(served);
    if (missing) CopyFileA((ServerRoot() + "\\MySetup.exe").c_str(), served.c_str(), FALSE);
    const std::string stub = WebStub("WebSetup.exe", fault.path, fault.file);
    if (missing) DeleteFileA(served.c_str());
    if (fault.servedInstead != nullptr) {
        CopyFileA(Package().File(fault.servedInstead).c_str(), served.c_str(), FALSE);
    }
    RunningProcess setup(stub, "/TargetDir=\"" + target_ + "\"");
    const StubBox box = WaitForStubBox(90000);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.text.find(fault.expected), std::string::npos) << box.text;
    PressBoxButton(box, "OK");
    EXPECT_EQ(setup.Wait(), kExitDownloadFailed);
    EXPECT_FALSE(Installed());
    EXPECT_FALSE(FileExists(UserTempFolder() + "\\" + fault.file));
}

// A package lying beside the web stub under the setup file's name is used
// instead of a download only when its bytes are the pinned ones: a planted or
// changed one is refused with a box (a quiet run: the exit code only), and is
// neither installed nor deleted.
TEST_F(WebInstall, APlantedPackageBesideTheStubIsRefused) {
    const std::string stub = WebStub("WebSetup.exe", "", "MySetup.exe");
    const std::string beside = work_.File("MySetup.exe");
    std::string planted = ReadWholeFile(ServerRoot() + "\\MySetup.exe");
    planted[planted.size() / 2] ^= 1;
    ASSERT_TRUE(WriteFileBytes(beside, planted));
    {
        RunningProcess setup(stub, "/TargetDir=\"" + target_ + "\"");
        const StubBox box = WaitForStubBox(90000);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_NE(box.text.find("not the one this setup was made for"), std::string::npos)
            << box.text;
        PressBoxButton(box, "OK");
        EXPECT_EQ(setup.Wait(), kExitDownloadFailed);
    }
    RunningProcess quiet(stub, "/hide /TargetDir=\"" + target_ + "\"");
    EXPECT_FALSE(ShowedAnythingUntilTheEnd(quiet));
    EXPECT_EQ(quiet.Wait(), kExitDownloadFailed);
    EXPECT_FALSE(Installed());
    EXPECT_EQ(ReadWholeFile(beside), planted);
    // The very file the stub was built for installs from beside it.
    ASSERT_TRUE(CopyFileA((ServerRoot() + "\\MySetup.exe").c_str(), beside.c_str(), FALSE));
    EXPECT_EQ(RunAndWait(stub, "/hide /TargetDir=\"" + target_ + "\""), 0);
    EXPECT_TRUE(Installed());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WebFault,
    ::testing::Values(
        ServerFault{"ErrorPage", "/fault/error-page", "MySetup.exe", "404"},
        ServerFault{"CutShort", "/fault/close", "MySetup.exe", "Error downloading file"},
        ServerFault{"WrongLength", "/fault/wrong-length", "MySetup.exe", "Error downloading file"},
        ServerFault{"Missing", "", "NotThere.exe", "File Not Found"},
        // Another package (here of another token) under the name of the one
        // the web stub was built for: its bytes are not the pinned ones.
        ServerFault{"SwappedPackage", "", "SwappedSetup.exe", "not the one this setup was made for",
                    "OtherSetup.exe"}),
    [](const ::testing::TestParamInfo<ServerFault>& info) { return info.param.name; });

}  // namespace
}  // namespace pd::e2e
