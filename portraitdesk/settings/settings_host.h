// What the settings loaders need from the main dialog and the camera while they
// load: the screen size for the window position checks, and three moments where
// the dialog or the camera must act on values just loaded.
#pragma once

#include <cstdint>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;
};

class SettingsLoadHost {
public:
    virtual ~SettingsLoadHost() = default;
    // The main window's display, in pixels; asked once at the start of a load.
    virtual ScreenSize GetScreenSize() = 0;
    // Right after "FlashCapture" was read and checked: with 1 the dialog runs
    // UpdateSubjectDistance and titles group 1095 "Flash Brightness"; with 0 the
    // subject distance text becomes "N.A." and the group "Live Brightness".
    virtual void FlashCaptureLoaded(const StationSettings& settings) = 0;
    // Right after "Frame_Delay" was read: send the flash timing to the camera
    // (SendFlashTiming in flash_timing.h does exactly that).
    virtual void SendFlashTiming(const StationSettings& settings) = 0;
    // After the flash timing, before "CropWidth" and "CropHeight" are read: the
    // dialog's controls take the members' values.
    virtual void RefreshControls(const StationSettings& settings) = 0;
};

}  // namespace pd
