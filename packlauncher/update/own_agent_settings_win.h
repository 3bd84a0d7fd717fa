// The agent commands' values of the running stub, kept in its ".original"
// file and its local copy of the update information.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/update/agent_commands.h"

namespace pd {

// The agent commands' values in the running stub: the ".original" file beside
// it, and VersionNew of the local update information file.
class OwnAgentSettings : public AgentSettings {
public:
    explicit OwnAgentSettings(std::function<std::string()> infoFileName);

    int64_t VersionOriginal() override { return original_.VersionOriginal(); }
    int64_t VersionNew() override;
    int64_t ProbeSecondsInterval() override { return original_.ProbeSecondsInterval(); }
    int64_t ReAskSecondsInterval() override { return original_.ReAskSecondsInterval(); }
    int64_t ProbeSecondsLast() override { return original_.ProbeSecondsLast(); }
    int64_t ReAskSecondsLast() override { return original_.ReAskSecondsLast(); }
    void SetProbeSecondsInterval(int64_t value) override {
        original_.SetProbeSecondsInterval(value);
    }
    void SetReAskSecondsInterval(int64_t value) override {
        original_.SetReAskSecondsInterval(value);
    }
    void SetProbeSecondsLast(int64_t value) override { original_.SetProbeSecondsLast(value); }
    void SetReAskSecondsLast(int64_t value) override { original_.SetReAskSecondsLast(value); }

private:
    std::function<std::string()> infoFileName_;
    TOwnOriginalSettings original_;
};

}  // namespace pd
