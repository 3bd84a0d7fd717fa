// Every persistent setting of the station, one member per settings key: the
// camera's own (camera/camera_settings.h) and the rest below. The comment after
// a member is its key as written in the INI file and the registry.
// Defaults, clamps, load and save order live in the schema (settings_schema.*);
// the values below are only what a freshly constructed record holds before any
// load.
#pragma once

#include <cstdint>
#include <string>

#include "portraitdesk/camera/camera_settings.h"

namespace pd {

struct StationSettings : CameraSettings {
    int32_t minimalZoomValue = 116;           // "Minimal Zoom Value"
    int32_t minimalZoomCheck = 1;             // "Minimal Zoom Check"
    int32_t badgePartnerCompatible = 0;   // "Entrust-InstantID Compatible"
    std::string jpgFileName = "C:\\USERS\\Public\\Orrivex USB.JPG";  // "JPG File Name"
    std::string path = "C:\\users\\public\\"; // "Path"
    int32_t autoCropVerticalIndexOffset = 0;  // "AutoCrop Vertical Index Offset"
    int32_t autoCropHorzIndexOffset = 0;      // "AutoCrop Horz Index Offset"
    float faceVerticalCorrectionFactor = 1.83f;          // "Face Vertical AutoCrop CorrectionFactor"
    std::string faceVerticalCorrectionFactorText = "1.83";  // the same key, as read
    float faceHorizontalCorrectionFactor = 1.25f;        // "Face Horizontal AutoCrop CorrectionFactor"
    std::string password = "None";            // "PassWord"
    int32_t faceVerticalOffsetDefault = 425;  // "Face Vertical Offset Default"
    int32_t faceVerticalOffset = 425;         // "Face Vertical Offset"
    int32_t faceHorizontalOffsetDefault = 250;  // "Face Horizontal Offset Default"
    int32_t faceHorizontalOffset = 250;       // "Face Horizontal Offset"
    int32_t eyeDistanceLimit = 130;           // "Eye Distance Limit"
    int32_t eyeDistanceSelect = 2;            // "Eye Distance Select"
    int32_t lookForFace = 0;                  // "Look For Face"
    int32_t scaledPreview = 0;                // "Scaled Preview"
    int32_t displayWidth = 480;               // "Display Width"
    int32_t displayHeight = 640;              // "Display Height"
    int32_t defaultSharpness = 8;             // "DefaultSharpness"
    int32_t defaultFlashSharpness = 6;        // "DefaultFlashSharpness"
    int32_t defaultRedPreviewOffset = 0;      // "DefaultRedPreviewOffset"
    int32_t defaultBluePreviewOffset = 0;     // "DefaultBluePreviewOffset"
    int32_t defaultRedFlashOffset = 0;        // "DefaultRedFlashOffset"
    int32_t defaultBlueFlashOffset = 0;       // "DefaultBlueFlashOffset"
    int32_t defaultChromaPreviewLevel = 4;    // "DefaultChromaPreviewLevel"
    int32_t defaultChromaFlashLevel = 2;      // "DefaultChromaFlashLevel"
    int32_t defaultFlashDelay = 500;          // "DefaultFlashDelay"
    int32_t top = 0;                          // "Top"
    int32_t left = 0;                         // "Left"
    int32_t previewCapture = 1;               // "PreviewCapture"
    int32_t ptzSpeed = 1;                     // "PTZSpeed"
    int32_t cropSelect = 0;                   // "CropSelect"
    int32_t reductionSelect = 0;              // "ReductionSelect"
    int32_t liveCapture = 1;                  // "LiveCapture"
    int32_t zoomAutoPosition = 0;             // "ZoomAutoPosition"
    int32_t autoPositionEnabled = 0;          // "AutoPositionEnabled"
    int32_t calibrationError = 60;            // "CalibrationError"
    int32_t lockZoom = 0;                     // "Lock Zoom"
    uint8_t lockIris = 0;                     // "Lock Iris" (8-bit)
    int8_t redFlashCorrection = 0;            // "RedFlashCorrection" (signed 8-bit)
    int8_t blueFlashCorrection = 0;           // "BlueFlashCorrection"
    int8_t redLiveCorrection = 0;             // "RedLiveCorrection"
    int8_t blueLiveCorrection = 0;            // "BlueLiveCorrection"
    int32_t colorCorrectionLock = 0;          // "ColorCorrectionLock"
    int32_t captureType = 0;                  // "Capture Type": 0 clipboard, 1 JPG, 2 BMP
    int32_t compressionFactor = 10;           // "Compression Factor"
    int32_t saveFileType = 1;                 // "Save File Type"
    int32_t horizontalDpi = 96;               // "Horizontal_DPI"
    int32_t verticalDpi = 96;                 // "Vertical_DPI"
    int32_t rotationAngle = 0;                // "RotationAngle"
    int32_t flashStart = 600;                 // "Flash_Start"
    int32_t flashEnd = 700;                   // "Flash_End"
    int32_t frameDelay = 4;                   // "Frame_Delay"
    int32_t cropWidth = 540;                  // "CropWidth": preview crop width
    int32_t cropHeight = 720;                 // "CropHeight": preview crop height

    // Written by the INI save, never read back from the INI file.
    int32_t flashDelay = 0;                   // "FlashDelay": the current flash delay
    int32_t panReverse = 0;                   // "Pan Reverse" (registry "m_PanReverse")

    // Held only by the registry store.
    int32_t faceVerticalOffset150Default = 525;    // "Face Vertical Offset 150 Default"
    int32_t faceVerticalOffset150 = 525;           // "Face Vertical Offset 150"
    int32_t faceHorizontalOffset150Default = 250;  // "Face Horizontal Offset 150 Default"
    int32_t faceHorizontalOffset150 = 250;         // "Face Horizontal Offset 150"
    int32_t faceVerticalOffset180Default = 600;    // "Face Vertical Offset 180 Default"
    int32_t faceVerticalOffset180 = 600;           // "Face Vertical Offset 180"
    int32_t faceHorizontalOffset180Default = 250;  // "Face Horizontal Offset 180 Default"
    int32_t faceHorizontalOffset180 = 250;         // "Face Horizontal Offset 180"
    int32_t brightness = 124;                 // "Brightness"
    int32_t contrast = 64;                    // "Contrast"
    int32_t compressionLevel = 75;            // "CompressionLevel"
    int32_t tiltReverse = 0;                  // "m_TiltReverse"
    int32_t xCenterOffset = 0;                // "XCenterOffset"
    int32_t yCenterOffset = 0;                // "YCenterOffset"

    // Held only by the legacy registry store.
    int32_t defaultAperature = 7;             // "DefaultAperature"
    int32_t aperature = 7;                    // "Aperature"

    // Derived when loading: the full-size crop is twice the stored preview crop,
    // the capture resolution comes from the DPI keys.
    int32_t captureCropWidth = 1080;
    int32_t captureCropHeight = 1440;

    // Set by the INI and registry loaders; the INI save writes nothing until then.
    bool settingsLoaded = false;
};

}  // namespace pd
