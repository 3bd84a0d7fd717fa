// The process-wide state of the stub's main window and the agent commands that
// other processes send it (wm_AgentMsg: wParam the code, lParam the argument).
// Getters return their value truncated to 32 bits, setters return 0.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/update/transient_state.h"

namespace pd {

struct StubState {
    bool thisIsAutoUpdateProg = false;
    bool agentLogOn = false;
    std::string stubClassName;
    bool abortRequested = false;
    bool loopDone = false;
    uintptr_t listenerWnd = 0;
    uint32_t listenerMsg = 0;
    int32_t shutdownCountdown = -1;  // -1: none
    int32_t autoUpdateTimerCount = -3;
    TransientState transientState = kFreshTransientState;
    uint32_t autoPlayMsg = 0;
    // Requests of the update cycle.
    bool forceProbe = false;
    int32_t checkNowMode = 0;
    bool infoOnlyRequest = false;
    int32_t agentActivity = 0;  // 0 idle, 1 info file, 2 download, 3 installing
    bool tickBusy = false;
};

// The values the agent commands read and write in the installation's settings
// (the ".original" file) and the downloaded update information.
class AgentSettings {
public:
    virtual ~AgentSettings() = default;
    virtual int64_t VersionOriginal() = 0;
    virtual int64_t VersionNew() = 0;
    virtual int64_t ProbeSecondsInterval() = 0;
    virtual int64_t ReAskSecondsInterval() = 0;
    virtual int64_t ProbeSecondsLast() = 0;
    virtual int64_t ReAskSecondsLast() = 0;
    virtual void SetProbeSecondsInterval(int64_t value) = 0;
    virtual void SetReAskSecondsInterval(int64_t value) = 0;
    // Also write their readable copies.
    virtual void SetProbeSecondsLast(int64_t value) = 0;
    virtual void SetReAskSecondsLast(int64_t value) = 0;
};

// Keeps the values in memory, all starting at 0 (the defaults of a missing
// settings file).
class InMemoryAgentSettings : public AgentSettings {
public:
    int64_t VersionOriginal() override { return versionOriginal; }
    int64_t VersionNew() override { return versionNew; }
    int64_t ProbeSecondsInterval() override { return probeSecondsInterval; }
    int64_t ReAskSecondsInterval() override { return reAskSecondsInterval; }
    int64_t ProbeSecondsLast() override { return probeSecondsLast; }
    int64_t ReAskSecondsLast() override { return reAskSecondsLast; }
    void SetProbeSecondsInterval(int64_t value) override { probeSecondsInterval = value; }
    void SetReAskSecondsInterval(int64_t value) override { reAskSecondsInterval = value; }
    void SetProbeSecondsLast(int64_t value) override { probeSecondsLast = value; }
    void SetReAskSecondsLast(int64_t value) override { reAskSecondsLast = value; }

    int64_t versionOriginal = 0;
    int64_t versionNew = 0;
    int64_t probeSecondsInterval = 0;
    int64_t reAskSecondsInterval = 0;
    int64_t probeSecondsLast = 0;
    int64_t reAskSecondsLast = 0;
};

// Runs one agent command; the result is the message result.
int32_t HandleAgentCommand(int64_t code, int64_t argument, StubState& state,
                           AgentSettings& settings);

// The bookkeeping at the start of an agent tick: nested ticks, the interactive
// check, the shutdown countdown and the timer count.
enum class AgentTickStep {
    Busy,      // another tick is running
    InfoOnly,  // only refresh the update information file
    Quit,      // the countdown ran out: end the agent
    Counting,  // the first ticks only count
    Probe,     // the update cycle may run
};
AgentTickStep BeginAgentTick(StubState& state);
// Ends a tick begun with anything but Busy.
void EndAgentTick(StubState& state);

}  // namespace pd
