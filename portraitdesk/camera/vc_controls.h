// Controls, command opcodes, status queries and the face record of the camera
// library. Shared by the station and by the simulated camera, so both sides speak
// exactly the same numbers. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vc {

// Controls (registers) written with VcSetControlValue and read with VcGetControlValue.
enum Control : int32_t {
    VcCtlModeArg2 = 2,
    VcCtlModeArg3 = 3,
    VcCtlData2 = 6,          // read after the blue-gain and ready queries
    VcCtlStreamMode = 8,     // 0 stop, 1 preview, 2 still
    VcCtlCommand = 11,       // value = opcode
    VcCtlModeArg13 = 13,
    VcCtlOpenArg25 = 25,
    VcCtlData = 29,          // operand before a command, result after a query
    VcCtlFrameWidth = 31,
    VcCtlFrameHeight = 32,
    VcCtlOutWidth = 33,
    VcCtlOutHeight = 34,
    VcCtlOpenArg52 = 52,
    VcCtlStillArg130 = 130,
    VcCtlFlashMode = 133,    // before a still: 2 fire the flash, 0 no flash
    VcCtlFaceDetect = 173,   // 1 face detection on, 0 off
};

enum StreamMode : int32_t { VcStreamStop = 0, VcStreamPreview = 1, VcStreamStill = 2 };

// Opcodes written to VcCtlCommand.
enum Command : int32_t {
    VcCmdInit = 0,
    VcCmdZoomInMedium = 1,
    VcCmdZoomOutMedium = 2,
    VcCmdZoomStop = 3,
    VcCmdIrisClose = 5,
    VcCmdIrisOpen = 6,
    VcCmdWhiteAuto = 7,
    VcCmdWhiteFlash = 8,
    VcCmdFocusAuto = 9,
    VcCmdFocusManual = 10,
    VcCmdWhiteHold = 12,
    VcCmdExposureFlash = 18,
    VcCmdZoomInSlow = 21,
    VcCmdZoomOutSlow = 22,
    VcCmdZoomInFast = 23,
    VcCmdZoomOutFast = 24,
    VcCmdReadIris = 26,
    VcCmdSetChroma = 31,
    VcCmdWhiteStepA = 34,
    VcCmdWhiteStepB = 35,
    VcCmdIrisPosition = 40,  // 40 + n selects iris position n
    VcCmdShutterFlash = 57,
    VcCmdGainFlashOdd = 58,
    VcCmdGainFlashEven = 59,
    VcCmdReadFirmware = 60,
    VcCmdFlashStart = 127,
    VcCmdFlashEnd = 128,
    VcCmdFrameDelay = 129,
    VcCmdMeteringCenter = 130,
    VcCmdMeteringWide = 131,
    VcCmdReadyCheck = 137,
    VcCmdSetRedGain = 142,
    VcCmdSetBlueGain = 143,
    VcCmdReadRedGain = 144,
    VcCmdReadBlueGain = 145,
    VcCmdSetChromaDirect = 146,
    VcCmdReadZoom = 155,
    VcCmdMoveZoom = 157,
    VcCmdKeyStep = 161,
    VcCmdIdentify = 176,
    VcCmdSetSharpness = 178,
};

// Status queries: the opcode is written to VcCtlCommand, the status is then read
// from VcCtlData.
enum Query : int32_t {
    VcQryChroma = 32,
    VcQryExposure = 168,
    VcQryWhite = 169,
    VcQryFocus = 170,
    VcQryGain = 171,
    VcQryShutter = 172,
    VcQryIris = 173,
    VcQrySharpness = 174,
};

// The ready query answers this value in VcCtlData2 once the camera is ready.
constexpr int32_t kReadyValue = 175;

// Model codes of the two supported cameras.
constexpr int32_t kModelCode1135 = 1135;
constexpr int32_t kModelCode1600 = 1600;

// Frame geometry: 24-bit bottom-up BGR rows without gaps.
constexpr int32_t kPreviewWidth = 540;
constexpr int32_t kPreviewHeight = 960;
constexpr int32_t kStillWidth = 1080;
constexpr int32_t kStillHeight = 1920;
constexpr uint32_t kPreviewFrameBytes = kPreviewWidth * kPreviewHeight * 3;  // 1,555,200
constexpr uint32_t kStillFrameBytes = kStillWidth * kStillHeight * 3;        // 6,220,800

// The face record, 76 bytes, little-endian:
//
//   offset  type      meaning
//        0  int32     in: set to 1 before every call
//       24  uint8     out: 1 = face found in the last frame
//       28  4 x int32 out: face rectangle left, top, right, bottom (frame pixels)
//       48  int32     out: eye x-coordinate 1
//       64  int32     out: eye x-coordinate 2 (eye distance = 1 minus 2)
//
// Other bytes are not read.
struct VcFaceInfo {
    int32_t request;
    uint8_t reserved4[20];
    uint8_t found;
    uint8_t reserved25[3];
    int32_t faceLeft;
    int32_t faceTop;
    int32_t faceRight;
    int32_t faceBottom;
    uint8_t reserved44[4];
    int32_t eyeX1;
    uint8_t reserved52[12];
    int32_t eyeX2;
    uint8_t reserved68[8];
};
static_assert(sizeof(VcFaceInfo) == 76, "the face record is 76 bytes");
static_assert(offsetof(VcFaceInfo, found) == 24, "found flag at 24");
static_assert(offsetof(VcFaceInfo, faceLeft) == 28, "face rectangle at 28");
static_assert(offsetof(VcFaceInfo, eyeX1) == 48, "first eye at 48");
static_assert(offsetof(VcFaceInfo, eyeX2) == 64, "second eye at 64");

}  // namespace vc
