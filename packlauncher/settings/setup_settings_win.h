// The running stub's own settings: its ".original" file (beside the
// executable, named after the package's update information file) and the
// span-CD "ForcePrompt" registry value.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "packlauncher/stub/agent_commands.h"
#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/settings/utils.h"

namespace pd {

// The real INI files (one store for the whole process; it holds no state).
ProfileStore& PrivateProfiles();

// The time separator of the user's locale; ":" when it cannot be read.
std::string LocaleTimeSeparator();

// The settings file beside the running executable for `infoFileName`.
std::string OwnOriginalFilePath(std::string_view infoFileName);

// The ".original" accessors of the running stub. `infoFileName` gives the
// update information file name of the own package (UpdateInfoFileName of its
// package information) and is asked on every access.
class TOwnOriginalSettings : public TOriginalSettings {
public:
    explicit TOwnOriginalSettings(std::function<std::string()> infoFileName);
};

// The update information file's local copy beside the running executable.
std::string OwnUpdateInfoFilePath(std::string_view infoFileName);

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

// True when "ForcePrompt" under the SpanDisk key reads as "1" (text or DWORD).
bool SpanDiskForcePrompt();

}  // namespace pd
