// The fixture of the update scenarios: version 1 of the sample program
// installed with its agent, version 2 published on the HTTP test server or in
// a folder, and the agent's boxes answered.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "update_e2e_support_win.h"

namespace pd::e2e {

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

inline std::string ReplacePort(std::string text) {
    const size_t at = text.find("@PORT@");
    if (at != std::string::npos) text.replace(at, 6, Env("PD_E2E_PORT"));
    return text;
}

// What the scenarios of one run can share: packages built with the same
// options (the scratch folder, and so every path in them, is the same for the
// whole run) and installations of version 1 made from the same options. A
// scenario that finds its installation here copies it instead of building and
// running the setup again; the first scenario of each kind installs for real
// (and the install scenarios test installing).
class SharedBuilds {
public:
    static SharedBuilds& Get() {
        static SharedBuilds builds;
        return builds;
    }
    // The bytes of a package built with `options`, "" when none was.
    std::string Package(const std::string& options) const {
        const auto found = packages_.find(options);
        return found == packages_.end() ? std::string() : found->second;
    }
    void KeepPackage(const std::string& options, const std::string& bytes) {
        packages_[options] = bytes;
    }
    // The folder that holds the installation made with `options`, "" when none.
    std::string Installation(const std::string& options) const {
        const auto found = installations_.find(options);
        return found == installations_.end() ? std::string() : found->second;
    }
    bool KeepInstallation(const std::string& options, const std::string& installed) {
        const std::string copy = folder_.File(std::to_string(installations_.size()));
        if (!CopyTree(installed, copy)) return false;
        installations_[options] = copy;
        return true;
    }
    std::string File(const std::string& name) const { return folder_.File(name); }

private:
    ScratchFolder folder_{"update_e2e_shared"};
    std::map<std::string, std::string> packages_;
    std::map<std::string, std::string> installations_;
};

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

    void TearDown() override {
        EndProcessesIn(installed_);
        if (testMode_) RegDeleteKeyA(HKEY_CURRENT_USER, kTestModeKey);
        SetEnvironmentVariableA("DVX", nullptr);
    }

    static constexpr const char* kTestModeKey = "Software\\Velantis\\Instally\\AutoUpdate";

    // A package of `folder` as version `version`, installing into installed_.
    // The options of packbuilder build for such a package (all but --out).
    std::string PackageOptions(const std::string& folder, int32_t version, const std::string& token,
                               const std::string& extra, const std::string& base,
                               int32_t probeInterval) const {
        return "--stub \"" + std::string(kPacklauncherExe) + "\" --dir \"" + folder +
               "\" --engine \"" + kSetupEngineExe +
               "\" --program-name \"Sample App\" --target-dir \"" + installed_ +
               "\" --info-file sample.info --agent SampleUpdate.exe --install-agent --agent-log"
               " --update-base " +
               (base.empty() ? base_ : base) + " --token " + token + " --program-version " +
               std::to_string(version) + " --probe-interval " + std::to_string(probeInterval) +
               " --reask-interval 0 " + extra;
    }

    // A package of `folder` as version `version`, installing into installed_;
    // built once per run for the same options.
    void BuildPackage(const std::string& out, const std::string& folder, int32_t version,
                      const std::string& token = kTestToken, const std::string& extra = "",
                      const std::string& base = "", int32_t probeInterval = 2) {
        const std::string options =
            PackageOptions(folder, version, token, extra, base, probeInterval);
        const std::string built = SharedBuilds::Get().Package(options);
        if (!built.empty()) {
            ASSERT_TRUE(WriteFileBytes(out, built));
            return;
        }
        std::string log;
        ASSERT_TRUE(RunPackbuilder("build --out \"" + out + "\" " + options, &log)) << log;
        SharedBuilds::Get().KeepPackage(options, ReadWholeFile(out));
    }

    // Installs version 1 with its agent, gives the installation its texts and
    // starts the program.
    // `extra`: more options of packbuilder build. `fresh`: the setup runs even
    // when an installation made with the same options could be copied.
    void InstallVersion1(const std::string& base = "", int32_t probeInterval = 2,
                         const std::string& extra = "", bool fresh = false) {
        const std::string options =
            PackageOptions(work_.File("v1"), 1, kTestToken, extra, base, probeInterval);
        const std::string installation = SharedBuilds::Get().Installation(options);
        if (!installation.empty() && !fresh) {
            ASSERT_TRUE(CopyTree(installation, installed_));
        } else {
            const std::string setup = work_.File("Setup1.exe");
            BuildPackage(setup, work_.File("v1"), 1, kTestToken, extra, base, probeInterval);
            ASSERT_EQ(RunAndWait(setup, ""), 0);
            if (installation.empty()) {
                ASSERT_TRUE(SharedBuilds::Get().KeepInstallation(options, installed_));
            }
        }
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
            {"s21", "No update is available."},
            {"s22", "Check for updates of PROG_NAME now?"},
        };
        for (const auto& text : texts) {
            WritePrivateProfileStringA("AutoUpdate", text[0], text[1], original_.c_str());
        }
        ASSERT_TRUE(StartDetached(app_));
        ASSERT_TRUE(WaitFor([&] { return ProcessesOf(app_).size() == 1; }, 20000));
    }

    // Version 2 on the server with its information file.
    void PublishVersion2(const std::string& options, const std::string& token = kTestToken,
                         const std::string& extra = "", const std::string& folder = "",
                         int32_t version = 2) {
        const std::string where = folder.empty() ? updates_ : folder;
        const std::string package = where + "\\Setup2.exe";
        BuildPackage(package, work_.File("v2"), 2, token, extra);
        std::string log;
        ASSERT_TRUE(RunPackbuilder("publish --out \"" + where + "\\sample.info\" --package \"" +
                                       package + "\" --version " + std::to_string(version) +
                                       " --url \"" + (folder.empty() ? base_ : folder) + "\"" +
                                       " --program-name \"Sample App\" --running-process \"" +
                                       app_ + "\" " + options,
                                   &log))
            << log;
    }

    // An inform publication of version 2: the scrambled inform file with
    // `message` (empty: none) and its information file, whose inform options
    // (the address to open and so on) are `informOptions`.
    void PublishInform(const std::string& message, const std::string& informOptions) {
        const std::string messageFile = work_.File("news-message.txt");
        WriteFileBytes(messageFile, message);
        std::string log;
        ASSERT_TRUE(RunPackbuilder("inform --out \"" + updates_ + "\\news.txt\" --token " +
                                       std::string(kTestToken) + " --message-file \"" +
                                       messageFile + "\" --scramble",
                                   &log))
            << log;
        ASSERT_TRUE(RunPackbuilder("publish --out \"" + updates_ + "\\sample.info\" --inform \"" +
                                       updates_ + "\\news.txt\" --version 2 --url " + base_ + " " +
                                       informOptions,
                                   &log))
            << log;
    }

    // The working copy probes at its first tick (/DELAY=0) rather than its
    // fourth: the scenarios wait for no count of ticks.
    void StartAgent(const std::string& arguments = "/DELAY=0") {
        ASSERT_TRUE(StartDetached(installed_ + "\\SampleUpdate.exe", arguments));
        ASSERT_TRUE(WaitFor([&] { return !ProcessesOf(agent_).empty(); }, 20000));
        firstAgent_ = ProcessesOf(agent_).front();
    }

    // The next box of the stub: its caption and the parts of its text
    // checked, then `button`.
    // With `shotName` and PD_E2E_SHOT_DIR set, a screenshot of the box is
    // taken first (scripts/update-screenshot.sh).
    void Answer(const std::string& caption, const std::vector<std::string>& parts,
                const std::string& button, const std::string& shotName = "") {
        const StubBox box = WaitForStubBox(60000);
        ASSERT_NE(box.window, nullptr) << "no box for: " << parts.front() << "\n" << AgentLog();
        if (!shotName.empty()) Screenshot(shotName, box.window);
        EXPECT_EQ(box.caption, caption);
        for (const std::string& part : parts) {
            EXPECT_NE(box.text.find(part), std::string::npos) << box.text;
        }
        EXPECT_TRUE(PressBoxButton(box, button));
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(box.window); }, 10000));
    }

    // Test mode for today with `folder` as the source, until the end of the test.
    void TestModeOn(const std::string& folder) {
        SYSTEMTIME now = {};
        GetLocalTime(&now);
        static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        char today[16] = {};
        wsprintfA(today, "%02u-%s-%04u", now.wDay, kMonths[now.wMonth - 1], now.wYear);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestModeKey, 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto set = [key](const char* name, const std::string& value) {
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        };
        set("TestMode", "1");
        set("TestModeDate", today);
        set("TestModeURL", folder);
        RegCloseKey(key);
        testMode_ = true;
    }

    // The plain agent forwards /TEST=2 to the running working copy.
    void CheckNow() {
        ASSERT_TRUE(WaitFor(
            [] { return FindWindowA(".AutoUpdate.X_SampleUpdate", nullptr) != nullptr; }, 20000));
        EXPECT_EQ(RunAndWait(installed_ + "\\SampleUpdate.exe", "/TEST=2"), 0);
    }

    // Writes the rectangle of the box into
    // "<name>.rect" and waits until "<name>.png" appears beside it.
    void Screenshot(const std::string& name, HWND box) {
        const std::string folder = Env("PD_E2E_SHOT_DIR");
        if (folder.empty()) return;
        Sleep(1500);  // the box has painted itself
        RECT area = {};
        GetWindowRect(box, &area);
        const std::string rect = std::to_string(area.left - 8) + " " +
                                 std::to_string(area.top - 8) + " " +
                                 std::to_string(area.right - area.left + 16) + " " +
                                 std::to_string(area.bottom - area.top + 16);
        WriteFileBytes(folder + "\\" + name + ".rect", rect);
        WaitFor([&] { return FileExists(folder + "\\" + name + ".png"); }, 30000);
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
    bool testMode_ = false;
};

// An agent that takes signed updates: one publisher key pair for the whole
// run (made once, copied into each test's folder).
class SignedAgentUpdate : public AgentUpdate {
protected:
    void SetUp() override {
        AgentUpdate::SetUp();
        if (HasFatalFailure()) return;
        const std::string shared = SharedBuilds::Get().File("publisher");
        std::string log;
        if (!FileExists(shared + ".private")) {
            ASSERT_TRUE(RunPackbuilder("keygen --out \"" + shared + "\"", &log)) << log;
        }
        for (const char* part : {".private", ".public"}) {
            ASSERT_TRUE(CopyFileA((shared + part).c_str(), (publisher_ + part).c_str(), FALSE));
        }
    }

    std::string KeyOption() const { return "--update-key \"" + publisher_ + ".public\""; }

    // The test server's log lines of GET requests whose path ends in `tail`.
    static std::vector<std::string> RequestsEndingIn(const std::string& tail) {
        std::vector<std::string> found;
        std::istringstream lines(ReadWholeFile(Env("PD_E2E_REQUEST_LOG")));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" GET ") != std::string::npos &&
                line.find(tail + " ") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::string publisher_ = work_.File("publisher");
};

}  // namespace pd::e2e
