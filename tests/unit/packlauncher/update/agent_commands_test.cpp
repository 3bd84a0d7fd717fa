#include "packlauncher/update/agent_commands.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

class AgentCommandsTest : public ::testing::Test {
protected:
    AgentCommandsTest() {
        settings.versionOriginal = 0x100000007;  // truncated to 32 bits
        settings.versionNew = 9;
        settings.probeSecondsInterval = 8;
        settings.reAskSecondsInterval = 9;
        settings.probeSecondsLast = 10;
        settings.reAskSecondsLast = 11;
        state.agentActivity = 2;
    }
    int32_t Run(int64_t code, int64_t argument = 0) {
        return HandleAgentCommand(code, argument, state, settings);
    }
    StubState state;
    InMemoryAgentSettings settings;
};

TEST_F(AgentCommandsTest, GettersReturnTheirValue) {
    const std::pair<int64_t, int32_t> cases[] = {{4, 7}, {5, 9},   {7, 2},   {8, 8},
                                                 {9, 9}, {10, 10}, {11, 11}, {99, 0}};
    for (const auto& [code, expected] : cases) EXPECT_EQ(expected, Run(code)) << code;
}

TEST_F(AgentCommandsTest, SettersStoreTheArgumentAndReturnZero) {
    EXPECT_EQ(0, Run(12, 120));
    EXPECT_EQ(0, Run(13, 130));
    EXPECT_EQ(0, Run(14, 140));
    EXPECT_EQ(0, Run(15, 150));
    EXPECT_EQ(120, Run(8));
    EXPECT_EQ(130, Run(9));
    EXPECT_EQ(140, Run(10));
    EXPECT_EQ(150, Run(11));
}

TEST_F(AgentCommandsTest, TransientItemsOneToSixTakeTheLowByte) {
    for (int64_t code = 20; code <= 25; ++code) Run(code, 0x100 + code);
    const TransientState expected = {20, 21, 22, 23, 24, 25, 255, 255};
    EXPECT_EQ(expected, state.transientState);
}

TEST_F(AgentCommandsTest, ShutdownProbeAndInfoRequests) {
    Run(30, 4);
    EXPECT_EQ(4, state.shutdownCountdown);

    Run(31, 0);
    EXPECT_TRUE(state.forceProbe);
    EXPECT_EQ(1, state.autoUpdateTimerCount);  // from -3
    EXPECT_EQ(0, state.checkNowMode);
    state.autoUpdateTimerCount = 5;
    Run(31, 2);
    EXPECT_EQ(5, state.autoUpdateTimerCount);
    EXPECT_EQ(2, state.checkNowMode);

    Run(32);
    EXPECT_TRUE(state.infoOnlyRequest);
}

TEST(AgentTickSteps, CountsThenProbesAndEndsAfterTheCountdown) {
    StubState state;
    state.autoUpdateTimerCount = -2;
    std::vector<AgentTickStep> steps;
    for (int tick = 0; tick < 3; ++tick) {
        steps.push_back(BeginAgentTick(state));
        EndAgentTick(state);
    }
    EXPECT_EQ((std::vector<AgentTickStep>{AgentTickStep::Counting, AgentTickStep::Counting,
                                          AgentTickStep::Probe}),
              steps);

    // n = 1 quits at the second following tick.
    state.shutdownCountdown = 1;
    EXPECT_NE(AgentTickStep::Quit, BeginAgentTick(state));
    EndAgentTick(state);
    EXPECT_EQ(AgentTickStep::Quit, BeginAgentTick(state));
    EndAgentTick(state);
    EXPECT_EQ(-1, state.shutdownCountdown);
}

TEST(AgentTickSteps, NestedTicksReturnAtOnceAndRequestsComeFirst) {
    StubState state;
    EXPECT_EQ(AgentTickStep::Counting, BeginAgentTick(state));
    EXPECT_EQ(AgentTickStep::Busy, BeginAgentTick(state));
    EndAgentTick(state);

    state.infoOnlyRequest = true;
    EXPECT_EQ(AgentTickStep::InfoOnly, BeginAgentTick(state));
    EXPECT_FALSE(state.infoOnlyRequest);
    EndAgentTick(state);

    state.checkNowMode = 2;  // an interactive check probes at once
    EXPECT_EQ(AgentTickStep::Probe, BeginAgentTick(state));
    EXPECT_EQ(1, state.checkNowMode);
    EndAgentTick(state);
}

}  // namespace
}  // namespace pd
