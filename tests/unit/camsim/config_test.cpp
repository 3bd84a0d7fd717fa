// Configuration from the INI file and the environment.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "camsim/sim_config.h"
#include "camsim_test_support.h"

namespace {

camsim::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SimConfig, IniTextSkipsSectionsCommentsAndTrims) {
    const auto values = camsim::ParseIniText(
        "[camera]\r\n; comment\r\n# another\r\n  Model = 1600 \r\n\r\nno "
        "equals\nlog=C:\\t\\a.log\n");
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("model"), "1600");
    EXPECT_EQ(values.at("log"), "C:\\t\\a.log");
}

TEST(SimConfig, DefaultsWithoutFileOrVariables) {
    const camsim::SimConfig config = camsim::LoadSimConfig(FakeEnv({}));
    EXPECT_EQ(config.modelCode, 1135);
    EXPECT_EQ(config.startZoom, 0);
    EXPECT_DOUBLE_EQ(config.subjectDistanceFt, 6.0);
    EXPECT_FALSE(config.unplugged);
    EXPECT_TRUE(config.logPath.empty());
}

TEST(SimConfig, VariablesOverrideTheFile) {
    camsim_test::ScratchPath ini("config.ini");
    std::ofstream(ini.str()) << "[sim]\nmodel=1600\nfirmware=321\ndistance_ft=2.5\n"
                                "sharpness_late=12\nnever_ready=1\nstart_zoom=4000\n";
    const camsim::SimConfig config =
        camsim::LoadSimConfig(FakeEnv({{"VCSIM_CONFIG", ini.str()},
                                       {"VCSIM_MODEL", "999"},
                                       {"VCSIM_NEVER_READY", "0"},
                                       {"VCSIM_UNPLUG_FILE", "plug.flag"},
                                       {"VCSIM_START_ZOOM", "lots"}}));
    EXPECT_EQ(config.modelCode, 999);
    EXPECT_EQ(config.firmwareVersion, 321);
    EXPECT_DOUBLE_EQ(config.subjectDistanceFt, 2.5);
    EXPECT_EQ(config.sharpnessLate, 12);
    EXPECT_FALSE(config.neverReady);
    EXPECT_EQ(config.unplugFile, "plug.flag");
    EXPECT_EQ(config.startZoom, 4000) << "an unreadable number keeps the file's value";
}

TEST(SimConfig, ImplausibleDistanceIsIgnored) {
    for (const char* feet : {"0", "-3", "0.1", "far"}) {
        const camsim::SimConfig config =
            camsim::LoadSimConfig(FakeEnv({{"VCSIM_DISTANCE_FT", feet}}));
        EXPECT_DOUBLE_EQ(config.subjectDistanceFt, 6.0) << feet;
    }
}

}  // namespace
