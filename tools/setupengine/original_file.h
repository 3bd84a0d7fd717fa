// The installation's settings file that the update agent reads beside itself
// (its name comes from the script's OriginalFile). Times start at 0, so the
// agent's first probe is due at once.
#pragma once

#include <string>

#include "tools/setupengine/install_plan.h"

namespace pd::engine {

// The whole file as INI text with "\r\n" line ends: the sections
// OriginalSetup, Directories, UnInstall, MsgBox and AutoUpdate.
std::string OriginalFileText(const InstallPlan& plan);

}  // namespace pd::engine
