// What the "Crop" page needs from the main dialog that owns the settings: the
// settings themselves, whether the live preview is running, the camera type it
// identified, and a new layout around a changed display area.
#pragma once

#include <cstdint>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

class CropPageHost {
public:
    virtual ~CropPageHost() = default;
    virtual StationSettings& Settings() = 0;
    // False while a captured image is on screen.
    virtual bool PreviewRunning() = 0;
    virtual int32_t CameraType() = 0;
    virtual void LayoutMainWindow() = 0;
};

}  // namespace pd
