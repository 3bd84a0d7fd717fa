// Crop formats, output sizes and live preview sizes, and the rules of the "Crop"
// page that edits them. Every format is 1080 pixels wide and cut from the centre
// of the 1080 x 1920 capture; the live preview shows the same region at half
// resolution, stretched into a display area of the chosen preview size.
//
// The page rules are pure functions over CropModel: the page's own fields, the
// main dialog's crop fields and whether the live preview is running. Each returns
// what the page has to do next (refresh its controls, have the main dialog laid
// out again, tell the operator that a custom size was refused).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

// "CropSelect" values.
enum CropFormat : int32_t {
    kCropNoCropping = 0,
    kCropFourFifths = 1,
    kCropThreeQuarters = 2,
    kCropSquare = 3,
    kCropTwoThirds = 4,
    kCropCustom = 5,
};

// "ReductionSelect" values.
enum PreviewSize : int32_t {
    kPreviewMedium = 0,
    kPreviewFullSize = 1,
    kPreviewSmall = 2,
};

struct CropFormatInfo {
    const char* caption;  // the radio button's caption
    int32_t width;        // capture pixels; 0 for "Custom" (typed by the operator)
    int32_t height;
};

struct DisplaySize {
    int32_t width;
    int32_t height;
};

// The format behind a "CropSelect" value; nothing outside 0..5.
std::optional<CropFormatInfo> FindCropFormat(int32_t format);

// Display area when a fixed-format button is clicked, by the current preview size.
std::optional<DisplaySize> DisplaySizeForFormatClick(int32_t format, int32_t previewSize);
// Display area when a preview-size button is clicked, by the current format. Only
// "2/3" with "Small" differs from the table above (376 x 564 instead of 376 x 568).
std::optional<DisplaySize> DisplaySizeForPreviewSizeClick(int32_t format, int32_t previewSize);

// Limits of a custom size: the crop must lie inside the 1080 x 1920 capture and
// its preview half must keep at least one pixel.
constexpr int32_t kMinCustomCropSide = 2;
constexpr int32_t kMaxCustomCropWidth = 1080;
constexpr int32_t kMaxCustomCropHeight = 1920;
constexpr const char kCustomSizeRefusedCaption[] = "Crop";
constexpr const char kCustomSizeRefusedText[] =
    "Enter a width from 2 to 1080 and a height from 2 to 1920 pixels.";

// Numbers typed into the page: optional blanks and sign, then the leading digits;
// no digits gives 0; values beyond 32 bits saturate.
int32_t ParseCropNumber(const std::string& text);
std::string FormatCropNumber(int32_t value);

// The fields of the page, exchanged with its controls.
struct CropPageFields {
    std::string widthText;         // edit "Horizonal"
    std::string heightText;        // edit "Vertical"
    int32_t formatIndex = 0;       // radio group "No Cropping" .. "Custom"
    int32_t previewSizeIndex = 0;  // radio group "Medium", "Full Size", "Small"
    std::string cameraTypeText;    // hidden edit "Camera Type"
    bool sizeEditsReadOnly = true;
    bool resizeEnabled = false;
};

// The main dialog's crop and display fields.
struct CropSizes {
    int32_t cropSelect = 0;       // "CropSelect"
    int32_t reductionSelect = 0;  // "ReductionSelect"
    int32_t captureCropWidth = 1080;
    int32_t captureCropHeight = 1440;
    int32_t previewCropWidth = 540;   // stored as "CropWidth"
    int32_t previewCropHeight = 720;  // stored as "CropHeight"
    int32_t displayWidth = 480;       // "Display Width"
    int32_t displayHeight = 640;      // "Display Height"

    bool operator==(const CropSizes&) const = default;
};

CropSizes CropSizesFromSettings(const StationSettings& settings);
void StoreCropSizes(const CropSizes& sizes, StationSettings& settings);

struct CropModel {
    CropPageFields page;
    CropSizes sizes;
    bool previewRunning = true;  // false while a captured image is on screen
};

struct CropOutcome {
    bool sizesChanged = false;       // a main-dialog field changed
    bool refreshControls = false;    // fill the page's controls from its fields
    bool layoutMainWindow = false;   // lay the main dialog out around the new display area
    bool customSizeRefused = false;  // nothing changed; tell the operator the limits
};

// Page initialisation, when the page is first shown.
CropOutcome InitialiseCropPage(CropModel& model, int32_t cameraType);
// "No Cropping", "4/5", "3/4", "1/1", "2/3".
CropOutcome SelectFixedFormat(CropModel& model, int32_t format);
// "Custom": the size edits become writable; the sizes wait for "Resize".
CropOutcome SelectCustomFormat(CropModel& model);
// "Medium", "Full Size", "Small".
CropOutcome SelectPreviewSize(CropModel& model, int32_t previewSize);
// "Resize": applies the typed width and height (the page fields) when they fit
// the capture; otherwise refuses and changes nothing.
CropOutcome ApplyCustomSize(CropModel& model);

}  // namespace pd
