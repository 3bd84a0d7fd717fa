// The installation's settings file that the update agent reads beside itself
// (its name comes from the script's OriginalFile). Times start at 0, so the
// agent's first probe is due at once.
#pragma once

#include <string>

#include "tools/setupengine/install_plan.h"

namespace pd::engine {

// The whole file as INI text with "\r\n" line ends: the sections
// OriginalSetup, Directories, UnInstall, MsgBox and AutoUpdate. `installId`
// (random hex, made once per installation) places the installation in a
// group of a phased rollout; "" leaves it out.
std::string OriginalFileText(const InstallPlan& plan, const std::string& installId = "");

}  // namespace pd::engine
