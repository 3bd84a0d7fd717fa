#include "tools/setupengine/engine_command_line.h"

#include <gtest/gtest.h>

namespace pd::engine {
namespace {

constexpr const char* kExe = R"(C:\Temp Files\SETUP_1\setupengine.exe)";

struct CommandCase {
    const char* tail;  // after the engine path
    const char* threadId;
    std::optional<std::string> originExe;
    std::optional<std::string> infoFile;
    std::optional<std::string> targetDir;
    bool hide;
    bool autoUpdate;
};

class CommandLineTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTable, ReadsTheSwitches) {
    const CommandCase& c = GetParam();
    const EngineOptions options = ParseEngineCommandLine(std::string(kExe) + " " + c.tail, kExe);
    EXPECT_EQ(options.threadId, c.threadId);
    EXPECT_EQ(options.originExe, c.originExe);
    EXPECT_EQ(options.originalInfoFile, c.infoFile);
    EXPECT_EQ(options.targetDir, c.targetDir);
    EXPECT_EQ(options.hide, c.hide);
    EXPECT_EQ(options.autoUpdateProg, c.autoUpdate);
    EXPECT_EQ(options.UpdateMode(), c.infoFile.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    StubLines, CommandLineTable,
    ::testing::Values(
        // As the stub builds it for an ordinary setup run.
        CommandCase{R"(/TH_ID=_1234 /OriginExe="C:\My Downloads\setup.exe")", "_1234",
                    R"(C:\My Downloads\setup.exe)", std::nullopt, std::nullopt, false, false},
        // /OriginExe= given first by the caller; free parameters in between.
        CommandCase{R"(/OriginExe="D:\a b\s.exe" -lang "x /hide y" /TH_ID=_7 /AutoUpdateProg)",
                    "_7", R"(D:\a b\s.exe)", std::nullopt, std::nullopt, false, true},
        // Update by the agent: the information file in quotes; names in any case.
        CommandCase{R"(/originalinfofile="C:\App\upd.info" /th_id=_9 /ORIGINEXE="C:\App\X_a.exe")",
                    "_9", R"(C:\App\X_a.exe)", R"(C:\App\upd.info)", std::nullopt, false, false},
        // Target folder with spaces, unquoted, running to the next switch.
        CommandCase{R"(/TargetDir=C:\Program Files\Viewer /HIDE /TH_ID=_1)", "_1", std::nullopt,
                    std::nullopt, R"(C:\Program Files\Viewer)", true, false},
        // A quoted value may hold " /"; "/hidden" is not "/hide"; a path
        // holding "/hide" after a non-space is not a switch.
        CommandCase{R"(/TargetDir="C:\x /hide" /hidden a/hide /TH_ID=_2)", "_2", std::nullopt,
                    std::nullopt, R"(C:\x /hide)", false, false},
        // The first occurrence counts; a switch without "=" has no value.
        CommandCase{R"(/TargetDir /TH_ID=_3 /TH_ID=_4 /OriginExe="C:\1.exe" /OriginExe=C:\2.exe)",
                    "_3", R"(C:\1.exe)", std::nullopt, std::nullopt, false, false},
        // Nothing at all.
        CommandCase{"", "", std::nullopt, std::nullopt, std::nullopt, false, false}));

TEST(EngineCommandLine, EnginePathWithASwitchLikeFolderIsNotRead) {
    const std::string exe = R"(C:\t /hide\SETUP_1\setupengine.exe)";
    const EngineOptions options = ParseEngineCommandLine(exe + " /TH_ID=_5", exe);
    EXPECT_FALSE(options.hide);
    EXPECT_EQ(options.threadId, "_5");
}

TEST(EngineCommandLine, TestSwitches) {
    struct DelayCase {
        const char* tail;
        int64_t delayMs;
        bool fail;
    };
    const DelayCase cases[] = {
        {"/EngineDelay=1500", 1500, false},
        {"/enginefail /EngineDelay=-5", 0, true},
        {"/EngineDelay=soon", 0, false},
        {"/EngineDelay=99999999", kMaxDelayMs, false},
    };
    for (const DelayCase& c : cases) {
        const EngineOptions options =
            ParseEngineCommandLine(std::string(kExe) + " " + c.tail, kExe);
        EXPECT_EQ(options.delayMs, c.delayMs) << c.tail;
        EXPECT_EQ(options.failOnPurpose, c.fail) << c.tail;
    }
}

}  // namespace
}  // namespace pd::engine
