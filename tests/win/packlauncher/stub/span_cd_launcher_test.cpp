// The span-CD launcher end to end: a copy or a start of its "Y_" copy that
// fails ends with a box (none in a quiet run) and exit code 96, leaving no
// temporary folder; a user's own /SpanCdLvl= never makes the copy relaunch
// itself, and the copy still cleans up after itself; /SpanCdLvl=2 on a setup
// that the launcher did not copy deletes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "install_e2e_support_win.h"
#include "packlauncher/setup/setup_exit_codes.h"

namespace pd::e2e {
namespace {

constexpr char kCopyName[] = "Y_MySetup.exe";

// An environment variable set for the processes started meanwhile.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        char old[MAX_PATH * 2] = {};
        const DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
        had_ = length > 0 && length < sizeof old;
        old_ = had_ ? std::string(old, length) : std::string();
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableA(name_, had_ ? old_.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class SpanCdLauncher : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new ScratchFolder("span_cd_launcher");
        MakeSampleProgram(work_->File("app"));
        // Two volumes: the stub with part of the program, and the rest.
        const size_t volumeSize = ReadWholeFile(kPacklauncherExe).size() + 120000;
        built_ =
            RunPackbuilder(SamplePackageArguments(work_->File("MySetup.exe"), work_->File("app")) +
                               " --volume-size " + std::to_string(volumeSize),
                           &log_) &&
            FileExists(work_->File("MySetup.exe.002"));
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(built_) << log_; }
    void TearDown() override {
        WaitFor([] { return !ProcessRunning(kCopyName); }, 60000);
    }

    static std::string SpanSetup() { return work_->File("MySetup.exe"); }
    static std::string Target(const char* name) { return work_->File(name); }

    static ScratchFolder* work_;
    static bool built_;
    static std::string log_;
};

ScratchFolder* SpanCdLauncher::work_ = nullptr;
bool SpanCdLauncher::built_ = false;
std::string SpanCdLauncher::log_;

// The temporary folder lies below a file, so no private setup temporary
// folder can be made: nothing is copied anywhere else.
TEST_F(SpanCdLauncher, AFailedCopyEndsWithABoxAndCode96) {
    const std::string blocker = work_->File("not_a_folder");
    ASSERT_TRUE(WriteFileBytes(blocker, "x"));
    ScopedVariable tmp("TMP", blocker + "\\temp");
    ScopedVariable temp("TEMP", blocker + "\\temp");

    RunningProcess quiet(SpanSetup(), "/hide");
    ASSERT_TRUE(quiet.Started());
    EXPECT_FALSE(ShowedAnythingUntilTheEnd(quiet));
    EXPECT_EQ(quiet.Wait(), kExitLaunchFailed);

    RunningProcess shown(SpanSetup(), "");
    ASSERT_TRUE(shown.Started());
    const StubBox box = WaitForStubBox(60000);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.text.find("could not make a private temporary folder"), std::string::npos)
        << box.text;
    EXPECT_NE(box.text.find(blocker), std::string::npos) << box.text;
    EXPECT_TRUE(PressBoxButton(box, "OK"));
    EXPECT_EQ(shown.Wait(), kExitLaunchFailed);
    EXPECT_FALSE(ProcessRunning(kCopyName));
}

// A command line that fits the launcher but not its copy, which gets the
// launcher's switches and two paths more: the copy cannot be started.
TEST_F(SpanCdLauncher, AFailedStartEndsWithCode96AndRemovesTheCopy) {
    const size_t room = 32767 - SpanSetup().size() - 8;
    const std::string tail = "/hide /Filler=" + std::string(room - 14, 'x');
    const std::vector<std::string> before = SetupTempFolders();
    RunningProcess launcher(SpanSetup(), tail);
    ASSERT_TRUE(launcher.Started()) << GetLastError();
    EXPECT_EQ(launcher.Wait(), kExitLaunchFailed);
    EXPECT_FALSE(ProcessRunning(kCopyName));
    EXPECT_EQ(SetupTempFolders(), before);
}

// The user's /SpanCdLvl=1 comes before the launcher's /SpanCdLvl=2 on the
// copy's command line: the copy still installs instead of copying itself
// again, and deletes itself and its folder at the end.
TEST_F(SpanCdLauncher, AUsersLevelOneNeverMakesTheCopyRelaunch) {
    const std::string target = Target("installed_level1");
    const std::vector<std::string> before = SetupTempFolders();
    RunningProcess launcher(SpanSetup(), "/hide /SpanCdLvl=1 /TargetDir=\"" + target + "\"");
    ASSERT_TRUE(launcher.Started());
    EXPECT_EQ(launcher.Wait(), 0);
    EXPECT_TRUE(WaitFor([&] { return SetupTempFolders() == before; }, 90000));
    EXPECT_FALSE(ProcessRunning("Y_Y_MySetup.exe"));
    EXPECT_TRUE(FileExists(target + "\\sample.original"));
}

// /SpanCdLvl=2 given to a setup that no launcher copied: it installs and
// stays where it is.
TEST_F(SpanCdLauncher, LevelTwoOnASetupThatWasNotCopiedDeletesNothing) {
    const std::string folder = work_->File("plain");
    const std::string setup = folder + "\\PlainSetup.exe";
    const std::string target = Target("installed_plain");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string log;
    ASSERT_TRUE(RunPackbuilder(SamplePackageArguments(setup, work_->File("app")), &log)) << log;
    RunningProcess plain(setup, "/hide /SpanCdLvl=2 /TargetDir=\"" + target + "\"");
    ASSERT_TRUE(plain.Started());
    EXPECT_EQ(plain.Wait(), 0);
    EXPECT_TRUE(FileExists(target + "\\sample.original"));
    // A self-deletion would have started its command interpreter before the
    // setup ended.
    WaitFor([] { return !ProcessRunning("cmd.exe"); }, 30000);
    EXPECT_TRUE(FileExists(setup));
}

}  // namespace
}  // namespace pd::e2e
