// An installation's id for phased rollouts: 16 random bytes as 32 lowercase
// hex digits, made by the setup engine at install (and by the update agent for
// an installation made before ids existed).
#pragma once

#include <string>

namespace pd {

std::string NewInstallId();

}  // namespace pd
