// The flash timing commands the settings load sends to the camera.
#pragma once

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

// Data register = "Flash_Start", 10 ms, command 127; data = "Flash_End", 10 ms,
// command 128; data = "Frame_Delay", 100 ms, command 129.
void SendFlashTiming(CameraPort& camera, Clock& clock, const StationSettings& settings);

}  // namespace pd
