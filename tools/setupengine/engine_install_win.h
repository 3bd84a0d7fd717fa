// Carries out an install plan on Windows: the target folder, the package
// files, the update agent and the .original file, with the progress shown in
// the engine's window. Only the target folder is written.
#pragma once

#include <string>
#include <vector>

#include "tools/setupengine/engine_window_win.h"
#include "tools/setupengine/install_plan.h"

namespace pd::engine {

// `copied` receives the relative names installed, in order. Stops at the
// first failure with a sentence for the user in `error`.
bool RunInstallation(const InstallPlan& plan, const std::string& engineFolder, EngineWindow& window,
                     std::vector<std::string>& copied, std::string& error);

}  // namespace pd::engine
