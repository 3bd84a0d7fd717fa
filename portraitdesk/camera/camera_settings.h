// The settings the camera operations read and keep: exposure, focus, sharpness,
// colour and flash values, and the zoom of the session. The station's settings
// record (settings/station_settings.h) holds these among its other keys; the
// comment after a member is its key as written in the INI file and the registry.
#pragma once

#include <cstdint>

namespace pd {

struct CameraSettings {
    int32_t autoExposureMode = 0;      // "Auto Exposure Mode"
    int32_t zoomPosition = 0;          // "Zoom Position"
    int32_t autoFocus = 1;             // "AutoFocus"
    int32_t flashSharpness = 6;        // "FlashSharpness"
    int32_t chromaLevel = 4;           // "ChromaLevel"
    int32_t flashChromaLevel = 2;      // "FlashChromaLevel"
    int32_t flashIrisLevel = 17;       // "FlashIrisLevel"
    int32_t flashCapture = 0;          // "FlashCapture"
    int32_t sharpness = 8;             // "Sharpness"
    int32_t redPreviewOffset = 0;      // "RedPreviewOffset"
    int32_t redFlashOffset = 0;        // "RedFlashOffset"
    int32_t bluePreviewOffset = 0;     // "BluePreviewOffset"
    int32_t blueFlashOffset = 0;       // "BlueFlashOffset"
    int32_t autoWhite = 0;             // "Auto White"
    int32_t redLockGain = 0;           // "Red Lock Gain"
    int32_t blueLockGain = 0;          // "Blue Lock Gain"
    int32_t flashColorCorrection = 1;  // "Flash Color Correction"
};

}  // namespace pd
