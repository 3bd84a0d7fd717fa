// What the "Auto Crop Control" window needs from the main dialog that owns the
// settings, the face state and the camera: the settings it changes, the face
// finder whose runs it starts and watches, the camera operations and the pause
// of its single measurement, whether the live preview is running, and the main
// window it is placed beside.
#pragma once

#include <windows.h>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/imaging/face_finding.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

class AutoCropHost {
public:
    virtual ~AutoCropHost() = default;
    virtual StationSettings& Settings() = 0;
    virtual FaceFinder& Faces() = 0;
    virtual CameraOperations& Camera() = 0;
    virtual Clock& StationClock() = 0;
    // False while a captured image is on screen.
    virtual bool PreviewRunning() = 0;
    // The main dialog's window: owner of the tool window, moved to make room for it.
    virtual HWND MainWindow() = 0;
};

}  // namespace pd
