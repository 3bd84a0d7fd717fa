/*
 * Answers agent commands against the stub state and the settings, and keeps the bookkeeping of
 * each agent tick. HandleAgentCommand reads or writes single values and records requests (the
 * shutdown countdown, a forced probe, an information-only refresh) that BeginAgentTick consumes on
 * later ticks. A tick that does not return Busy sets tickBusy, and EndAgentTick clears it together
 * with the activity.
 */
#include "packlauncher/update/agent_commands.h"

#include <algorithm>

namespace pd {

int32_t HandleAgentCommand(int64_t code, int64_t argument, StubState& state,
                           AgentSettings& settings) {
    switch (code) {
        case 4:
            return static_cast<int32_t>(settings.VersionOriginal());
        case 5:
            return static_cast<int32_t>(settings.VersionNew());
        case 7:
            return state.agentActivity;
        case 8:
            return static_cast<int32_t>(settings.ProbeSecondsInterval());
        case 9:
            return static_cast<int32_t>(settings.ReAskSecondsInterval());
        case 10:
            return static_cast<int32_t>(settings.ProbeSecondsLast());
        case 11:
            return static_cast<int32_t>(settings.ReAskSecondsLast());
        case 12:
            settings.SetProbeSecondsInterval(argument);
            return 0;
        case 13:
            settings.SetReAskSecondsInterval(argument);
            return 0;
        case 14:
            settings.SetProbeSecondsLast(argument);
            return 0;
        case 15:
            settings.SetReAskSecondsLast(argument);
            return 0;
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
            // Codes 20 to 25 select elements 0 to 5, and only the low byte is stored: 0x1FF
            // becomes 0xFF.
            state.transientState[static_cast<size_t>(code - 20)] =
                static_cast<uint8_t>(argument & 0xFF);
            return 0;
        case 30:
            state.shutdownCountdown = static_cast<int32_t>(argument);
            return 0;
        case 31:
            state.forceProbe = true;
            // Lifts a count that is still negative (it starts at -3) to 1, so the next tick probes
            // instead of counting.
            state.autoUpdateTimerCount = std::max(1, state.autoUpdateTimerCount);
            if (argument == 2) state.checkNowMode = 2;
            return 0;
        case 32:
            state.infoOnlyRequest = true;
            return 0;
        // An unknown code answers 0, the same result a setter gives.
        default:
            return 0;
    }
}

AgentTickStep BeginAgentTick(StubState& state) {
    // Returns without touching any state, so no EndAgentTick may follow it.
    if (state.tickBusy) return AgentTickStep::Busy;
    state.tickBusy = true;
    if (state.infoOnlyRequest) {
        state.infoOnlyRequest = false;
        return AgentTickStep::InfoOnly;
    }
    // Mode 2 becomes 1 at the next tick, and mode 1 then resets the count to 0 at every tick, so
    // each tick probes.
    if (state.checkNowMode == 2) state.checkNowMode = 1;
    if (state.checkNowMode == 1) state.autoUpdateTimerCount = 0;
    // A countdown of n quits on tick n + 1: with 2 the ticks leave 1, then 0, and the third tick
    // quits and leaves -1, which is never decremented again.
    const bool quit = state.shutdownCountdown == 0;
    if (state.shutdownCountdown >= 0) --state.shutdownCountdown;
    if (quit) return AgentTickStep::Quit;
    state.autoUpdateTimerCount += 1;
    // From the starting -3 the first three ticks reach -2, -1 and 0 and only count, and the fourth
    // reaches 1 and probes.
    return state.autoUpdateTimerCount <= 0 ? AgentTickStep::Counting : AgentTickStep::Probe;
}

void EndAgentTick(StubState& state) {
    state.agentActivity = 0;
    state.tickBusy = false;
}

}  // namespace pd
