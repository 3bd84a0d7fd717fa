// A package built by packbuilder from a sample program folder installs with
// the stub and the sample engine: files, settings file and update agent in
// the target folder, exit code 0, no temporary folder left.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "install_e2e_support_win.h"

namespace pd::e2e {
namespace {

class DiskInstall : public ::testing::Test {
protected:
    // One package for every test: none of them changes it.
    static void SetUpTestSuite() {
        MakeSampleProgram(Package().File("app"));
        std::string log;
        ASSERT_TRUE(
            RunPackbuilder(SamplePackageArguments(SetupFile(), Package().File("app")), &log))
            << log;
    }
    static ScratchFolder& Package() {
        static ScratchFolder package("install_disk_package");
        return package;
    }
    static std::string SetupFile() { return Package().File("MySetup.exe"); }

    void SetUp() override {
        ASSERT_TRUE(FileExists(setup_));
        SetEnvironmentVariableA("SETUPENGINE_LOG", engineLog_.c_str());
    }
    void TearDown() override { SetEnvironmentVariableA("SETUPENGINE_LOG", nullptr); }

    void ExpectInstalled() {
        for (const char* name : {"viewer.exe", "docs\\readme.txt", "data\\table.bin"}) {
            EXPECT_EQ(ReadWholeFile(target_ + "\\" + name),
                      ReadWholeFile(Package().File("app\\") + name))
                << name;
        }
        const std::string original = target_ + "\\sample.original";
        EXPECT_EQ(IniValue(original, "OriginalSetup", "ProgramName"), "Sample Viewer");
        EXPECT_EQ(IniValue(original, "Directories", "TargetDir"), target_);
        // The update agent is the stub marked as agent (trailer byte 69).
        const std::string agent = ReadWholeFile(target_ + "\\SampleUpdate.exe");
        ASSERT_GT(agent.size(), 74u);
        EXPECT_EQ(agent.substr(0, 2), "MZ");
        EXPECT_EQ(agent[agent.size() - 5], 1);
    }

    ScratchFolder work_{"install_disk"};
    std::string setup_ = SetupFile();
    std::string target_ = work_.File("installed");
    std::string engineLog_ = work_.File("engine.log");
};

TEST_F(DiskInstall, InstallsTheProgramWithItsSettingsFileAndAgent) {
    RunningProcess setup(setup_, "/TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    // The stub's window is shown while it works in the foreground.
    EXPECT_TRUE(WaitFor([&] { return HasVisibleWindow(setup.Id()); }, 20000));
    EXPECT_EQ(setup.Wait(), 0);
    ExpectInstalled();

    // The engine got the stub's contract on its command line.
    const std::string log = ReadWholeFile(engineLog_);
    EXPECT_NE(log.find("/TH_ID=_"), std::string::npos) << log;
    EXPECT_NE(log.find("/OriginExe=\"" + setup_ + "\""), std::string::npos) << log;
    EXPECT_FALSE(FileExists(SetupTempFolderOf(setup_)));
}

TEST_F(DiskInstall, HiddenRunShowsNothingAndRemovesALeftoverTemporaryFolder) {
    // A leftover of an earlier run of the same file is removed before reuse.
    const std::string leftover = SetupTempFolderOf(setup_);
    ASSERT_TRUE(WriteFileBytes(leftover + "\\stale.txt", "from an earlier run"));

    RunningProcess setup(setup_, "/hide /TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    EXPECT_FALSE(ShowedAnythingUntilTheEnd(setup));
    EXPECT_EQ(setup.Wait(), 0);
    ExpectInstalled();
    EXPECT_FALSE(FileExists(leftover));
}

TEST_F(DiskInstall, TheEnginesExitCodeBecomesTheStubsAndAFailedInstallIsNotConfirmed) {
    EXPECT_EQ(RunAndWait(setup_, "/hide /EngineFail /TargetDir=\"" + target_ + "\""), 3);
    EXPECT_FALSE(FileExists(target_ + "\\sample.original"));
    EXPECT_FALSE(FileExists(SetupTempFolderOf(setup_)));
}

// The longest path a setup file may have (259 characters) is longer than a
// window class name may be: the stub's class is fitted to it, and it installs.
TEST_F(DiskInstall, ASetupWithTheLongestPathInstalls) {
    const std::string name = "MySetup.exe";
    const std::string folder =
        work_.Path() + "\\" + std::string(259 - work_.Path().size() - 2 - name.size(), 'p');
    const std::string setup = folder + "\\" + name;
    ASSERT_EQ(setup.size(), 259u);
    ASSERT_TRUE(WriteFileBytes(setup, ReadWholeFile(setup_)));
    EXPECT_EQ(RunAndWait(setup, "/hide /TargetDir=\"" + target_ + "\""), 0);
    ExpectInstalled();
    EXPECT_FALSE(FileExists(SetupTempFolderOf(setup)));
}

// A user's close (the window's close button) ends the run: nothing is
// installed or started, no message appears and the exit code is 0, whether
// the close comes as the window appears (during the pause before the
// unpacking, which then stops at its integrity check) or once the last file
// is being unpacked.
TEST_F(DiskInstall, AUsersCloseEndsTheRunQuietly) {
    const std::string lastFile = SetupTempFolderOf(setup_) + "\\data\\table.bin";
    const struct {
        const char* when;
        std::function<bool(const RunningProcess&)> moment;
    } cases[] = {
        {"as the window appears",
         [](const RunningProcess& run) { return HasVisibleWindow(run.Id()); }},
        {"at the last file", [&lastFile](const RunningProcess&) { return FileExists(lastFile); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        RunningProcess setup(setup_, "/TargetDir=\"" + target_ + "\"");
        ASSERT_TRUE(setup.Started());
        ASSERT_TRUE(WaitFor([&] { return c.moment(setup); }, 20000));
        PostMessageA(VisibleWindowOf(setup.Id()), WM_CLOSE, 0, 0);
        StubBox box;
        WaitFor(
            [&] {
                if (box.window == nullptr) box = StubBoxOf(setup.Id());
                return !setup.Running();
            },
            30000);
        EXPECT_EQ(box.window, nullptr) << box.caption << ": " << box.text;
        EXPECT_EQ(setup.Wait(), 0);
        EXPECT_FALSE(FileExists(engineLog_));
        EXPECT_FALSE(FileExists(target_));
        EXPECT_FALSE(FileExists(SetupTempFolderOf(setup_)));
    }
}

}  // namespace
}  // namespace pd::e2e
