// The check run on the registry key before it is loaded.
#pragma once

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/settings/settings_stores.h"

namespace pd {

// Opens or creates the key and queries "Auto White", "FlashCapture" and
// "Auto Exposure Mode", creating each missing one as REG_DWORD 0. When one of
// them holds anything but 0 or 1, the whole key is deleted so that the next load
// recreates every value with its default; a failed deletion is reported to the
// operator. Returns true when the key was found corrupt.
bool CheckAndRepairRegistry(RegistryStore& registry, OperatorMessages& messages);

}  // namespace pd
