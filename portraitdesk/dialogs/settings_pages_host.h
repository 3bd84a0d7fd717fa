// What the pages of the "Adjust" sheet need from the main dialog: the Crop
// page's needs, the camera operations and camera state the other pages drive,
// the photo check's settings, and the main window they are placed beside.
#pragma once

#include <windows.h>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_state.h"
#include "portraitdesk/dialogs/crop_page_host.h"
#include "portraitdesk/photocheck/photo_check_settings.h"

namespace pd {

class SettingsPagesHost : public CropPageHost {
public:
    virtual CameraOperations& Camera() = 0;
    virtual CameraState& CameraStatus() = 0;
    virtual PhotoCheckSettings& PhotoCheck() = 0;
    virtual HWND MainWindow() = 0;
};

}  // namespace pd
