// A package cut into span-CD volumes: the launcher copies itself to the
// temporary folder and runs from there; with every volume present it installs
// without a question, with "ForcePrompt" set it asks for disk 2 first, and a
// set whose last volume lost its end ends with the "Bad CRC!" message.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "install_e2e_support_win.h"
#include "packlauncher/setup/setup_exit_codes.h"

namespace pd::e2e {
namespace {

constexpr char kSpanDiskKey[] = "Software\\Velantis\\Instally\\SpanDisk";

// Sets "ForcePrompt" for the life of the object and removes it again.
class ForcePrompt {
public:
    ForcePrompt() {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kSpanDiskKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(key, "ForcePrompt", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
            RegCloseKey(key);
        }
    }
    ~ForcePrompt() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kSpanDiskKey, 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(key, "ForcePrompt");
            RegCloseKey(key);
        }
    }
};

class SpanInstall : public ::testing::Test {
protected:
    // The set is built once; each test runs a copy of it (one test changes
    // its volumes).
    static void SetUpTestSuite() {
        MakeSampleProgram(Package().File("app"));
        std::string log;
        // The first volume holds the stub and about 120 KB of blocks; the
        // rest of the 340 KB program, half of it incompressible, follows.
        const size_t volumeSize = ReadWholeFile(kPacklauncherExe).size() + 120000;
        ASSERT_TRUE(RunPackbuilder(
            SamplePackageArguments(Package().File("MySetup.exe"), Package().File("app")) +
                " --block-size 32768 --volume-size " + std::to_string(volumeSize),
            &log))
            << log;
    }
    static ScratchFolder& Package() {
        static ScratchFolder package("install_span_package");
        return package;
    }

    void SetUp() override {
        WIN32_FIND_DATAA found = {};
        HANDLE search = FindFirstFileA(Package().File("MySetup.exe*").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        do {
            ASSERT_TRUE(CopyFileA(Package().File(found.cFileName).c_str(),
                                  work_.File(found.cFileName).c_str(), FALSE));
        } while (FindNextFileA(search, &found));
        FindClose(search);
        ASSERT_TRUE(FileExists(setup_ + ".001"));
        ASSERT_TRUE(FileExists(setup_ + ".002"));
    }

    // The launcher ends after starting its copy; the copy does the work.
    void WaitForTheCopy() {
        EXPECT_TRUE(WaitFor([] { return !ProcessRunning("Y_MySetup.exe"); }, 90000));
    }

    void ExpectInstalled() {
        EXPECT_EQ(ReadWholeFile(target_ + "\\data\\table.bin"),
                  ReadWholeFile(Package().File("app\\data\\table.bin")));
        EXPECT_EQ(IniValue(target_ + "\\sample.original", "OriginalSetup", "ProgramName"),
                  "Sample Viewer");
    }

    ScratchFolder work_{"install_span"};
    std::string setup_ = work_.File("MySetup.exe");
    std::string target_ = work_.File("installed");
};

TEST_F(SpanInstall, InstallsFromAllVolumesWithoutAQuestion) {
    RunningProcess launcher(setup_, "/TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(launcher.Started());
    launcher.Wait();
    StubBox unexpected;
    WaitFor(
        [&] {
            if (unexpected.window == nullptr) unexpected = WaitForStubBox(0);
            return FileExists(target_ + "\\sample.original") && !ProcessRunning("Y_MySetup.exe");
        },
        90000);
    EXPECT_EQ(unexpected.window, nullptr) << unexpected.caption << ": " << unexpected.text;
    WaitForTheCopy();
    ExpectInstalled();
}

TEST_F(SpanInstall, ForcePromptAsksForDiskTwoAndOkContinues) {
    ForcePrompt force;
    RunningProcess launcher(setup_, "/TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(launcher.Started());
    const StubBox prompt = WaitForStubBox(60000);
    ASSERT_NE(prompt.window, nullptr);
    EXPECT_EQ(prompt.caption, "Attention");
    EXPECT_NE(prompt.text.find("DISK #2"), std::string::npos) << prompt.text;
    EXPECT_TRUE(PressBoxButton(prompt, "OK"));
    WaitFor([&] { return FileExists(target_ + "\\sample.original"); }, 90000);
    WaitForTheCopy();
    ExpectInstalled();
}

// The copy that the launcher starts in the temporary folder, started here
// directly and quietly (/hide): a missing volume (the disk prompt is answered
// with Cancel), a volume without its trailer and one that cannot be opened (a
// folder in its place) end the run with their exit codes, and nothing is
// installed.
TEST_F(SpanInstall, QuietRunsOfABrokenSetEndWithTheirExitCodes) {
    const std::string spanSwitches =
        "/hide /SpanCdLvl=2 /SpanDiskFName1=\"" + setup_ + ".001\" /TargetDir=\"" + target_ + "\"";
    const std::string second = ReadWholeFile(setup_ + ".002");
    struct Case {
        const char* what;
        std::string secondVolume;  // empty: removed
        int64_t exitCode;
        bool folderInstead = false;
    };
    for (const Case& c : {Case{"missing", "", kExitVolumeMissing},
                          Case{"cut", second.substr(0, second.size() / 2), kExitBadPackage},
                          Case{"a folder", "", kExitBadPackage, true}}) {
        SCOPED_TRACE(c.what);
        DeleteFileA((setup_ + ".002").c_str());
        if (!c.secondVolume.empty()) {
            ASSERT_TRUE(WriteFileBytes(setup_ + ".002", c.secondVolume));
        }
        if (c.folderInstead) {
            ASSERT_TRUE(CreateDirectoryA((setup_ + ".002").c_str(), nullptr));
        }
        RunningProcess run(setup_, spanSwitches);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(), c.exitCode);
        EXPECT_EQ(WaitForStubBox(0).window, nullptr);
        EXPECT_FALSE(FileExists(target_));
    }
}

// A set of four volumes whose last one lost its final 100,000 bytes (a bad
// copy): its trailer is gone, so the set is as bad as one with a failed
// checksum. Nothing is installed, nothing started, the temporary folder goes.
TEST(SpanInstallDamaged, ALastVolumeCutShortEndsWithTheBadPackageMessage) {
    ScratchFolder work("install_span_cut");
    const std::string app = work.File("app");
    MakeSampleProgram(app);
    const size_t stubSize = ReadWholeFile(kPacklauncherExe).size();
    const size_t volumeSize = stubSize + 120000;
    // Incompressible bytes for two full volumes after the first and most of a
    // fourth.
    std::string noise(2 * volumeSize + 150000, '\0');
    uint32_t state = 2463534242u;
    for (char& c : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state);
    }
    ASSERT_TRUE(WriteFileBytes(app + "\\data\\noise.bin", noise));
    const std::string setup = work.File("CutSetup.exe");
    const std::string target = work.File("installed");
    std::string log;
    ASSERT_TRUE(RunPackbuilder(SamplePackageArguments(setup, app) +
                                   " --block-size 32768 --volume-size " +
                                   std::to_string(volumeSize),
                               &log))
        << log;
    int32_t volumes = 1;
    while (FileExists(setup + ".00" + std::to_string(volumes + 1))) ++volumes;
    ASSERT_GE(volumes, 4);
    const std::string lastPath = setup + ".00" + std::to_string(volumes);
    const std::string last = ReadWholeFile(lastPath);
    ASSERT_GT(last.size(), 100000u);
    ASSERT_TRUE(WriteFileBytes(lastPath, last.substr(0, last.size() - 100000)));
    SetEnvironmentVariableA("SETUPENGINE_LOG", work.File("engine.log").c_str());

    RunningProcess launcher(setup, "/TargetDir=\"" + target + "\"");
    ASSERT_TRUE(launcher.Started());
    const StubBox box = WaitForStubBox(90000);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.text.find("Bad CRC!"), std::string::npos) << box.text;
    PressBoxButton(box, "OK");
    EXPECT_TRUE(WaitFor([] { return !ProcessRunning("Y_CutSetup.exe"); }, 90000));

    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(FileExists(work.File("engine.log")));
    // The copy in the temporary folder unpacked into a SETUP_ folder of its
    // own, which is gone again.
    for (const std::string& left : FilesBelow(UserTempFolder())) {
        EXPECT_FALSE(left.rfind("SETUP_", 0) == 0 && left.find("noise.bin") != std::string::npos)
            << left;
    }
    SetEnvironmentVariableA("SETUPENGINE_LOG", nullptr);
}

}  // namespace
}  // namespace pd::e2e
