#include "packlauncher/update/own_agent_settings_win.h"

#include <utility>

#include "packlauncher/settings/utils.h"
#include "packlauncher/signing/update_info_keys.h"

namespace pd {

OwnAgentSettings::OwnAgentSettings(std::function<std::string()> infoFileName)
    : infoFileName_(infoFileName), original_(std::move(infoFileName)) {}

int64_t OwnAgentSettings::VersionNew() {
    return ReadProfileInt(PrivateProfiles(), OwnUpdateInfoFilePath(infoFileName_()),
                          info_keys::kNewSetup, info_keys::kVersionNew, 0);
}

}  // namespace pd
