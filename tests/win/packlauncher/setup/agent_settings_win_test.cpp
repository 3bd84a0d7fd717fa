// The agent commands of the running stub on its real ".original" file beside
// the executable (here: the test program) and the local update information file.
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/update/agent_commands.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/update/own_agent_settings_win.h"
#include "setup_run_win_test_support.h"

namespace pd {
namespace {

class OwnAgentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileA(original_.c_str());
        DeleteFileA(info_.c_str());
    }
    void TearDown() override {
        DeleteFileA(original_.c_str());
        DeleteFileA(info_.c_str());
    }

    const std::string infoName_ =
        "pd_setuprun_" + std::to_string(GetCurrentProcessId()) + ".1.info";
    const std::string original_ = OwnOriginalFilePath(infoName_);
    const std::string info_ = OwnUpdateInfoFilePath(infoName_);
    OwnAgentSettings settings_{[this] { return infoName_; }};
    StubState state_;
};

TEST_F(OwnAgentSettingsTest, CommandsReadAndWriteTheOriginalFile) {
    EXPECT_EQ(0, HandleAgentCommand(8, 0, state_, settings_));  // missing file: default
    EXPECT_EQ(0, HandleAgentCommand(12, 3600, state_, settings_));
    EXPECT_EQ(0, HandleAgentCommand(15, 3900000000LL, state_, settings_));
    EXPECT_EQ(3600, HandleAgentCommand(8, 0, state_, settings_));
    EXPECT_EQ(static_cast<int32_t>(3900000000LL), HandleAgentCommand(11, 0, state_, settings_));

    char text[64] = {};
    GetPrivateProfileStringA("OriginalSetup", "ProbeSecondsInterval", "", text, sizeof text,
                             original_.c_str());
    EXPECT_STREQ("3600", text);
    GetPrivateProfileStringA("OriginalSetup", "__ReAskSecondsLast", "", text, sizeof text,
                             original_.c_str());
    EXPECT_NE('\0', text[0]);

    WritePrivateProfileStringA("OriginalSetup", "VersionOriginal", "104", original_.c_str());
    WritePrivateProfileStringA("NewSetup", "VersionNew", "105", info_.c_str());
    EXPECT_EQ(104, HandleAgentCommand(4, 0, state_, settings_));
    EXPECT_EQ(105, HandleAgentCommand(5, 0, state_, settings_));
    EXPECT_EQ(OwnExePath().substr(0, OwnExePath().find_last_of('\\')) + "\\pd_setuprun_" +
                  std::to_string(GetCurrentProcessId()) + ".original",
              original_);
}

}  // namespace
}  // namespace pd
