// setupengine.exe as built, run the way the setup stub runs it: from a package
// folder that holds the engine, its script and the files, with the token atom
// created beforehand.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packlauncher/setup/engine_contract.h"

namespace pd::engine {
namespace {

namespace fs = std::filesystem;

constexpr int kShownNormally = -1;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string IniValue(const fs::path& file, const char* section, const char* key) {
    char buffer[512] = {};
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof(buffer),
                             file.string().c_str());
    return buffer;
}

std::string Script(const std::string& files) {
    return "[Setup]\r\nProgramName=Sample Viewer\r\nTargetDir=C:\\unused\r\n"
           "OriginalFile=sample.original\r\nAgent=SampleUpdate.exe\r\nVersion=100\r\n"
           "ProbeSecondsInterval=86400\r\nReAskSecondsInterval=3600\r\n"
           "StartUpLink=C:\\Links\\Viewer.lnk\r\nCheckforNewUpdateLink=\r\n"
           "[Files]\r\n" +
           files + "[AutoUpdate]\r\ns2=Checking for PROG_NAME\r\n";
}

const char* const kTwoFiles = "Count=2\r\n1=viewer.exe\r\n2=docs\\readme.txt\r\n";

// A package folder with the engine, its script, two files and the agent copy,
// and a target folder (not yet there) beside it, under a fresh temp folder.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        threadId_ = "_" + std::to_string(GetCurrentProcessId()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = fs::path(temp) / ("engine test" + threadId_);
        fs::remove_all(root_);
        package_ = root_ / "SETUP_1";
        target_ = root_ / "Program Files" / "Sample Viewer";
        fs::create_directories(package_);
        ASSERT_TRUE(CopyFileA(PD_SETUPENGINE_EXE, Engine().string().c_str(), FALSE));
        WriteText(package_ / "viewer.exe", "viewer v1");
        WriteText(package_ / "docs" / "readme.txt", "read me");
        WriteText(package_ / "SampleUpdate.exe", "agent");
        logFile_ = root_ / "engine.log";
        SetEnvironmentVariableA(std::string(kLogVariable).c_str(), logFile_.string().c_str());
        atom_ = GlobalAddAtomA(TokenAtomName(threadId_).c_str());
        ASSERT_NE(atom_, 0);
    }

    void TearDown() override {
        while (GlobalFindAtomA(TokenAtomName(threadId_).c_str()) != 0) GlobalDeleteAtom(atom_);
        SetEnvironmentVariableA(std::string(kLogVariable).c_str(), nullptr);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Engine() const { return package_ / "setupengine.exe"; }

    // Starts the engine as the stub does (its path unquoted) and returns it;
    // `show` is the STARTUPINFO show flag, or kShownNormally for none.
    PROCESS_INFORMATION Start(const std::string& switches, int show) {
        std::string line = Engine().string() + " " + switches + " /TH_ID=" + threadId_;
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        if (show != kShownNormally) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = static_cast<WORD>(show);
        }
        PROCESS_INFORMATION process{};
        EXPECT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   root_.string().c_str(), &startup, &process));
        return process;
    }

    // Waits for the engine to end; a message box nobody answers would keep it
    // running, so after a minute it is stopped and the run fails.
    DWORD Finish(PROCESS_INFORMATION& process) {
        DWORD code = 0xFFFF;
        if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the engine did not end (a message box?)";
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }

    DWORD Run(const std::string& switches, int show = SW_HIDE) {
        PROCESS_INFORMATION process = Start(switches, show);
        return Finish(process);
    }

    std::string TargetSwitch() const { return "/TargetDir=\"" + target_.string() + "\""; }
    bool AtomLeft() const { return GlobalFindAtomA(TokenAtomName(threadId_).c_str()) != 0; }

    std::string threadId_;
    fs::path root_, package_, target_, logFile_;
    ATOM atom_ = 0;
};

TEST_F(EngineRun, InstallsFilesAgentAndOriginalAndConfirms) {
    WriteText(package_ / "setupengine.ini", Script(kTwoFiles));
    EXPECT_EQ(Run(TargetSwitch() + " /OriginExe=\"C:\\Downloads\\setup.exe\""), 0u);

    EXPECT_FALSE(AtomLeft());
    EXPECT_EQ(ReadText(target_ / "viewer.exe"), "viewer v1");
    EXPECT_EQ(ReadText(target_ / "docs" / "readme.txt"), "read me");
    EXPECT_EQ(ReadText(target_ / "SampleUpdate.exe"), "agent");
    const fs::path original = target_ / "sample.original";
    EXPECT_EQ(IniValue(original, "OriginalSetup", "ProgramName"), "Sample Viewer");
    EXPECT_EQ(IniValue(original, "OriginalSetup", "VersionOriginal"), "100");
    EXPECT_EQ(IniValue(original, "OriginalSetup", "ProbeSecondsInterval"), "86400");
    EXPECT_EQ(IniValue(original, "OriginalSetup", "ReAskSecondsInterval"), "3600");
    EXPECT_EQ(IniValue(original, "OriginalSetup", "ProbeSecondsLast"), "0");
    EXPECT_EQ(IniValue(original, "Directories", "TargetDir"), target_.string());
    EXPECT_EQ(IniValue(original, "Directories", "SharedDir"), "");
    EXPECT_EQ(IniValue(original, "UnInstall", "StartUpLink"), "C:\\Links\\Viewer.lnk");
    EXPECT_EQ(IniValue(original, "MsgBox", "BtnText"),
              "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
    EXPECT_EQ(IniValue(original, "MsgBox", "FontName"), "Tahoma");
    EXPECT_EQ(IniValue(original, "AutoUpdate", "s2"), "Checking for PROG_NAME");

    // The package folder is only read.
    size_t packageEntries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(package_)) {
        (void)entry;
        ++packageEntries;
    }
    EXPECT_EQ(packageEntries, 6u);  // engine, script, 2 files, docs, agent
    const std::string log = ReadText(logFile_);
    EXPECT_EQ(log.rfind("result=0 target=\"" + target_.string() +
                            "\" copied=\"|viewer.exe|docs\\readme.txt|SampleUpdate.exe|\"",
                        0),
              0u)
        << log;
}

TEST_F(EngineRun, UpdateReplacesFilesAndKeepsTheOriginal) {
    WriteText(package_ / "setupengine.ini", Script(kTwoFiles));
    ASSERT_EQ(Run(TargetSwitch()), 0u);
    WritePrivateProfileStringA("OriginalSetup", "Stamp", "5",
                               (target_ / "sample.original").string().c_str());
    WriteText(package_ / "viewer.exe", "viewer v2");
    atom_ = GlobalAddAtomA(TokenAtomName(threadId_).c_str());

    const std::string agentCopy = (target_ / "X_SampleUpdate.exe").string();
    EXPECT_EQ(Run("/OriginalInfoFile=\"" + (target_ / "sample.info").string() + "\" /OriginExe=\"" +
                  agentCopy + "\" /AutoUpdateProg"),
              0u);
    EXPECT_FALSE(AtomLeft());
    EXPECT_EQ(ReadText(target_ / "viewer.exe"), "viewer v2");
    EXPECT_EQ(IniValue(target_ / "sample.original", "OriginalSetup", "Stamp"), "5");
}

// Every failure leaves the atom (the stub reads that as "not installed") and
// writes nothing outside the target folder; started hidden, no box is shown.
TEST_F(EngineRun, FailuresKeepTheAtom) {
    struct FailCase {
        const char* files;
        const char* extra;
        DWORD exitCode;
    };
    const FailCase cases[] = {
        {"Count=3\r\n1=viewer.exe\r\n2=docs\\readme.txt\r\n3=missing.dll\r\n", "", 2},
        {"Count=2\r\n1=viewer.exe\r\n2=..\\outside.txt\r\n", "", 2},
        {kTwoFiles, " /EngineFail", 3},
    };
    // What "..\outside.txt" names from the package folder.
    WriteText(root_ / "outside.txt", "never installed");
    for (const FailCase& c : cases) {
        WriteText(package_ / "setupengine.ini", Script(c.files));
        EXPECT_EQ(Run(TargetSwitch() + c.extra), c.exitCode) << c.files;
        EXPECT_TRUE(AtomLeft()) << c.files;
        EXPECT_FALSE(fs::exists(target_.parent_path() / "outside.txt")) << c.files;
    }
    const std::string log = ReadText(logFile_);
    EXPECT_NE(log.find("result=2 "), std::string::npos) << log;
    EXPECT_NE(log.find("missing.dll"), std::string::npos) << log;
    EXPECT_NE(log.find("result=3 "), std::string::npos) << log;
}

TEST_F(EngineRun, MissingScriptFails) {
    EXPECT_EQ(Run(TargetSwitch()), 2u);
    EXPECT_TRUE(AtomLeft());
    EXPECT_FALSE(fs::exists(target_));
}

// While it works (held open by /EngineDelay) the engine's window of the
// agreed class is there, shown, with the program's caption; a close request
// ends the delay and the window is gone when the process has ended.
TEST_F(EngineRun, WindowOfTheAgreedClassWhileRunning) {
    WriteText(package_ / "setupengine.ini", Script(kTwoFiles));
    const std::string windowClass = WindowClassName(threadId_);
    PROCESS_INFORMATION process = Start(TargetSwitch() + " /EngineDelay=30000", kShownNormally);
    // The engine first waits for input once its window is up and shown.
    WaitForInputIdle(process.hProcess, 30000);
    HWND window = nullptr;
    while (window == nullptr && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        window = FindWindowA(windowClass.c_str(), nullptr);
    }
    ASSERT_NE(window, nullptr);
    char caption[128] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Sample Viewer Setup");
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Finish(process), 0u);
    EXPECT_EQ(FindWindowA(windowClass.c_str(), nullptr), nullptr);
    EXPECT_FALSE(AtomLeft());
}

}  // namespace
}  // namespace pd::engine
