// The command-line lookup on a real process command line: the test program
// starts itself with switches and checks them in the child.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/sub.h"

namespace pd {
namespace {

constexpr const char* kChildVariable = "PL_LISTS_CHILD";
constexpr DWORD kChildPassed = 42;

TEST(OwnCommandLine, ChildSeesItsSwitches) {
    char flag[8] = {};
    if (GetEnvironmentVariableA(kChildVariable, flag, sizeof flag) == 0) {
        GTEST_SKIP() << "runs in the child started by StartedWithSwitches";
    }
    EXPECT_EQ(GetCommandTail().rfind("--gtest_filter=", 0), 0u) << GetCommandTail();
    EXPECT_TRUE(HasSwitch("/hide"));
    EXPECT_EQ(GetParamStr("/OriginExe=", ""), "C:\\My Files\\setup.exe");
    EXPECT_EQ(GetParamInt("/SleepX=", -1), 7);
    EXPECT_EQ(GetParamStr("/hide", "none"), "none");
    ExitProcess(::testing::Test::HasFailure() ? 1 : kChildPassed);
}

TEST(OwnCommandLine, StartedWithSwitches) {
    const std::string exe = OwnExePath();
    ASSERT_FALSE(exe.empty());
    std::string commandLine = "\"" + exe +
                              "\" --gtest_filter=OwnCommandLine.ChildSeesItsSwitches /hide "
                              "/OriginExe=\"C:\\My Files\\setup.exe\" /SleepX=7";
    ASSERT_TRUE(SetEnvironmentVariableA(kChildVariable, "1"));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kChildVariable, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, kChildPassed);
}

TEST(OwnCommandLine, ExePathNamesThisProgram) {
    const std::string exe = OwnExePath();
    const size_t slash = exe.find_last_of('\\');
    ASSERT_NE(slash, std::string::npos);
    EXPECT_TRUE(SUB::SameText(exe.substr(slash + 1), "stub_lists_win_tests.exe")) << exe;
}

}  // namespace
}  // namespace pd
