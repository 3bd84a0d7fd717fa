#include "packlauncher/update/own_agent_settings_win.h"

#include "packlauncher/settings/utils.h"

namespace pd {

OwnAgentSettings::OwnAgentSettings(std::function<std::string()> infoFileName)
    : infoFileName_(infoFileName), original_(std::move(infoFileName)) {}

int64_t OwnAgentSettings::VersionNew() {
    return ReadProfileInt(PrivateProfiles(), OwnUpdateInfoFilePath(infoFileName_()), "NewSetup",
                          "VersionNew", 0);
}

}  // namespace pd
