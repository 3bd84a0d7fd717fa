// The decisions of the "Adjust" sheet's "Flesh Tones", "Advanced" and "Capture
// Type" pages: what each page shows when it opens, how a spin click steps its
// value, what each click stores in the settings and sends to the camera, and
// what "Page Defaults" restores. The pages are thin windows over these rules:
// they exchange the fields below with their controls and call one rule per
// operator action.
#pragma once

#include <cstdint>
#include <string>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_state.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

struct SpinRange {
    int32_t minimum;
    int32_t maximum;
};

// A spin click moves its value by exactly one: down for a negative step, up
// for any other.
int32_t SpinStep(int32_t value, int32_t delta);

// The "Adjust" sheet (and its first page) stands to the left of the main
// window, tops level; when that would leave the screen, the main window moves
// right to sheet width + 2 and the sheet goes to x = 2.
struct SheetPlacement {
    int32_t sheetX = 0;
    int32_t sheetY = 0;
    bool moveMainWindow = false;
    int32_t mainX = 0;  // when moveMainWindow
};
SheetPlacement PlaceSheetLeftOf(int32_t mainLeft, int32_t mainTop, int32_t sheetWidth);

// ---- "Flesh Tones" ----

enum class FleshSpin { LiveRed, LiveBlue, LiveColour, FlashRed, FlashBlue, FlashColour };

constexpr SpinRange kColourOffsetRange{-50, 50};  // red and blue offsets
constexpr SpinRange kChromaRange{0, 4};           // colour levels
// A chroma default outside kChromaRange is replaced by this one.
constexpr int32_t kFallbackChromaLevel = 2;
constexpr int32_t kDefaultFlashDelay = 500;

SpinRange RangeOf(FleshSpin spin);

struct FleshTonesFields {
    int32_t liveRed = 0;
    int32_t liveBlue = 0;
    int32_t liveColour = 0;
    int32_t flashRed = 0;
    int32_t flashBlue = 0;
    int32_t flashColour = 0;
    int32_t whiteMode = 0;        // 0 "Auto White", 1 "Manual"
    int32_t flashCorrection = 0;  // 0 "Default", 1 "Fluorescent"
    int32_t zoomSpeed = 1;        // 0 "Slow", 1 "Med", 2 "Fast"
    int32_t flashDelay = 0;
    bool liveRedBlueEnabled = false;
    bool liveColourEnabled = true;
};

class FleshTonesRules {
public:
    using Fields = FleshTonesFields;

    FleshTonesRules(StationSettings& settings, CameraState& state, CameraOperations& camera)
        : settings_(settings), state_(state), camera_(camera) {}

    FleshTonesFields& fields() { return fields_; }

    // The page opens: the fields take the settings; with automatic white
    // balance the live red and blue offsets are cleared and their spins disabled.
    void Initialise();
    // One spin click: live values reach the camera at once, flash values are
    // only stored (the next flash capture sends them).
    void Spin(FleshSpin spin, int32_t delta);
    // The "Auto White" and "Manual" radios (the page has taken its controls'
    // values into the fields before "Manual").
    void ChooseAutoWhite();
    void ChooseManualWhite();
    void ChooseFlashCorrection(int32_t value);
    void ChooseZoomSpeed(int32_t value);
    void PageDefaults();

private:
    void ClearLiveOffsets();
    // The live red or blue gain: offset plus lock gain, within what the camera takes.
    void SendLiveGain(int32_t opcode, int32_t offset, int32_t lockGain);

    StationSettings& settings_;
    CameraState& state_;
    CameraOperations& camera_;
    FleshTonesFields fields_;
};

// ---- "Advanced" ----

constexpr SpinRange kSharpnessRange{1, 15};
// Stepping down stops here; stepping up past the top of kSharpnessRange gives
// the middle value.
constexpr int32_t kLowestSteppedSharpness = 3;
constexpr int32_t kSharpnessAfterTop = 8;

// Down: one less, not below 3. Up: one more, and past 15 back to 8.
int32_t SharpnessStep(int32_t value, int32_t delta);

struct AdvancedFields {
    int32_t liveSharpness = 0;
    int32_t flashSharpness = 0;
    int32_t focusMode = 1;     // 0 "Manual " (disabled), 1 "Auto "
    int32_t exposureMode = 0;  // 0 "Wide", 1 "Center"
    int32_t lockZoom = 0;      // check boxes: 0, 1 (2 indeterminate)
    int32_t lockIris = 0;
    int32_t lockColour = 0;
    int32_t previewCapture = 1;  // 0 "No", 1 "Yes"
    int32_t entrust = 0;
    std::string firmwareText;
};

class AdvancedRules {
public:
    using Fields = AdvancedFields;

    AdvancedRules(StationSettings& settings, CameraOperations& camera)
        : settings_(settings), camera_(camera) {}

    AdvancedFields& fields() { return fields_; }

    // The page opens: fields from the settings, the camera's focus and metering
    // set to match, and the firmware version read from the camera.
    void Initialise();
    void StepLiveSharpness(int32_t delta);
    void StepFlashSharpness(int32_t delta);
    void ChooseAutoFocus();
    void ChooseManualFocus();
    void ChooseCenterMetering();
    void ChooseWideMetering();
    // The lock boxes, "No"/"Yes" and "Entrust Compatible": the fields, as the
    // page read them from its controls, become the settings.
    void TakeChoices();
    // Locks and the Entrust switch stay as they are.
    void PageDefaults();

private:
    StationSettings& settings_;
    CameraOperations& camera_;
    AdvancedFields fields_;
};

// ---- "Capture Type" ----

constexpr SpinRange kCompressionOpenRange{4, 255};   // applied when the page opens
constexpr SpinRange kCompressionTypedRange{0, 255};  // accepted from the operator

struct CaptureTypeFields {
    int32_t captureType = 0;  // 0 "Clip Board (Twain)", 1 "JPG", 2 "BMP"
    int32_t compressionFactor = 10;
    int32_t fileNaming = 1;  // 0 "Fixed File Name", 1 "User File Name"
    std::string path;
    bool selectPathEnabled = true;
};

class CaptureTypeRules {
public:
    using Fields = CaptureTypeFields;

    explicit CaptureTypeRules(StationSettings& settings) : settings_(settings) {}

    CaptureTypeFields& fields() { return fields_; }

    // "Compression Factor" is brought into 4..255 in the settings first.
    void Initialise();
    // A capture type radio; an index outside 0..2 (none checked) changes nothing.
    void ChooseCaptureType(int32_t index);
    void ChooseFixedFileName();
    void ChooseUserFileName();
    // The compression edit changed and validated (0..255).
    void TakeCompressionFactor();
    // After "Select Path" changed "Path".
    void ShowPath();
    // The page closes or is destroyed: the compression factor is stored and the
    // fixed names follow the folder of the path field: "JPG File Name" becomes
    // that folder with the fixed JPEG name, so the fixed BMP file is written
    // beside the fixed JPEG file under the same name.
    void Close();

private:
    StationSettings& settings_;
    CaptureTypeFields fields_;
};

}  // namespace pd
