/*
 * Implements the crop page's rules over a CropModel. Each handler copies the main dialog's sizes
 * before it acts, then edits the page fields and the sizes, and reports through Finish whether the
 * sizes changed and what the page must redo. Fixed formats take their height from kFormats and
 * their display area from kDisplayAreas. ApplyFixedSizeTexts then turns the page's width and
 * height texts into capture sizes and half-resolution preview sizes, so those texts must be set
 * before it runs. Custom sizes wait in the page texts until ApplyCustomSize checks and applies
 * them.
 */
#include "portraitdesk/imaging/crop_formats.h"

#include <cstdio>

namespace pd {
namespace {

// One row of kFormats per CropFormat value, 0 to 5.
constexpr int32_t kFormatCount = 6;
// Formats 0 to 4 have a fixed height; "Custom" (5) is the only format without a row in
// kDisplayAreas.
constexpr int32_t kFixedFormatCount = 5;
// Columns of kDisplayAreas are indexed by PreviewSize value: Medium 0, Full Size 1, Small 2.
constexpr int32_t kPreviewSizeCount = 3;
// Every fixed format keeps this capture width; only the height differs between them.
constexpr int32_t kCropWidth = 1080;

// Indexed by CropFormat value. The Custom row's zero sizes never become a crop here, because
// ShowFixedSizeTexts is reached only for formats 0 to 4.
constexpr CropFormatInfo kFormats[kFormatCount] = {
    {"No Cropping", 1080, 1440}, {"4/5", 1080, 1350}, {"3/4", 1080, 1440},
    {"1/1", 1080, 1080},         {"2/3", 1080, 1620}, {"Custom", 0, 0},
};

// Display areas of the fixed formats; columns "Medium", "Full Size", "Small".
// "Full Size" is always half the crop: one screen pixel per preview pixel.
constexpr DisplaySize kDisplayAreas[kFixedFormatCount][kPreviewSizeCount] = {
    {{480, 640}, {540, 720}, {375, 500}},  // "No Cropping"
    {{480, 600}, {540, 675}, {400, 500}},  // "4/5"
    {{480, 640}, {540, 720}, {375, 500}},  // "3/4"
    {{480, 480}, {540, 540}, {480, 480}},  // "1/1"
    {{480, 720}, {540, 810}, {376, 568}},  // "2/3"
};

// These range checks keep both tables' indexes in bounds before any lookup.
bool IsFixedFormat(int32_t format) { return format >= 0 && format < kFixedFormatCount; }
bool IsPreviewSize(int32_t size) { return size >= 0 && size < kPreviewSizeCount; }

// A nullopt area, from a format or preview size outside the table, leaves the current display size
// as it was.
void SetDisplay(CropSizes& sizes, const std::optional<DisplaySize>& area) {
    if (!area) return;
    sizes.displayWidth = area->width;
    sizes.displayHeight = area->height;
}

// The tail shared by the format and preview-size buttons: the crop follows the
// page's texts, "Full Size" shows it one to one, and the width is always the full
// 1080 of the capture.
void ApplyFixedSizeTexts(CropModel& model) {
    // Example for "3/4" with "Full Size": the height text "1440" gives a capture height of 1440
    // and a preview height of 720. The display becomes 540 x 720, the same as the table's Full
    // Size entry.
    CropSizes& sizes = model.sizes;
    sizes.captureCropWidth = ParseCropNumber(model.page.widthText);
    sizes.previewCropWidth = sizes.captureCropWidth / 2;
    sizes.captureCropHeight = ParseCropNumber(model.page.heightText);
    sizes.previewCropHeight = sizes.captureCropHeight / 2;
    // Medium and Small already got their display area from the table, so only Full Size derives it
    // here from the halved crop.
    if (model.page.previewSizeIndex == kPreviewFullSize) {
        sizes.displayWidth = sizes.previewCropWidth;
        sizes.displayHeight = sizes.previewCropHeight;
    }
    // Both callers write 1080 into the width text before calling, so these lines restate the fixed
    // width rather than change it.
    sizes.captureCropWidth = kCropWidth;
    sizes.previewCropWidth = kCropWidth / 2;
    model.page.widthText = FormatCropNumber(kCropWidth);
}

// The format must be a fixed format, 0 to 4; both callers test IsFixedFormat first.
void ShowFixedSizeTexts(CropPageFields& page, int32_t format) {
    page.widthText = FormatCropNumber(kCropWidth);
    page.heightText = FormatCropNumber(kFormats[format].height);
}

// sizesChanged compares every CropSizes field with the copy taken before the handler ran, so a
// handler that writes back the same values reports no change.
CropOutcome Finish(const CropModel& model, const CropSizes& before, bool refresh, bool layout) {
    CropOutcome outcome;
    outcome.sizesChanged = !(model.sizes == before);
    outcome.refreshControls = refresh;
    outcome.layoutMainWindow = layout;
    return outcome;
}

}  // namespace

std::optional<CropFormatInfo> FindCropFormat(int32_t format) {
    if (format < 0 || format >= kFormatCount) return std::nullopt;
    return kFormats[format];
}

std::optional<DisplaySize> DisplaySizeForFormatClick(int32_t format, int32_t previewSize) {
    if (!IsFixedFormat(format) || !IsPreviewSize(previewSize)) return std::nullopt;
    return kDisplayAreas[format][previewSize];
}

std::optional<DisplaySize> DisplaySizeForPreviewSizeClick(int32_t format, int32_t previewSize) {
    if (format == kCropTwoThirds && previewSize == kPreviewSmall) return DisplaySize{376, 564};
    return DisplaySizeForFormatClick(format, previewSize);
}

// Examples: "  12px" gives 12, while "-" and "" give 0. "3000000000" saturates in the loop and
// ends as 2147483647, and "-3000000000" gives -2147483648. Only spaces and tabs are skipped before
// the sign.
int32_t ParseCropNumber(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > INT32_MAX) {
            // Saturate: one past the largest value still negates to the smallest.
            value = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    if (negative) value = -value;
    // Only a saturated positive value can exceed the range at this point; a negative one stops at
    // INT32_MIN.
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

std::string FormatCropNumber(int32_t value) {
    // Sixteen bytes hold the longest int32 text, "-2147483648", together with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

// The preview crop sizes are stored under the settings' cropWidth and cropHeight. StoreCropSizes
// writes the same eight fields back, so the two functions mirror each other.
CropSizes CropSizesFromSettings(const StationSettings& settings) {
    CropSizes sizes;
    sizes.cropSelect = settings.cropSelect;
    sizes.reductionSelect = settings.reductionSelect;
    sizes.captureCropWidth = settings.captureCropWidth;
    sizes.captureCropHeight = settings.captureCropHeight;
    sizes.previewCropWidth = settings.cropWidth;
    sizes.previewCropHeight = settings.cropHeight;
    sizes.displayWidth = settings.displayWidth;
    sizes.displayHeight = settings.displayHeight;
    return sizes;
}

void StoreCropSizes(const CropSizes& sizes, StationSettings& settings) {
    settings.cropSelect = sizes.cropSelect;
    settings.reductionSelect = sizes.reductionSelect;
    settings.captureCropWidth = sizes.captureCropWidth;
    settings.captureCropHeight = sizes.captureCropHeight;
    settings.cropWidth = sizes.previewCropWidth;
    settings.cropHeight = sizes.previewCropHeight;
    settings.displayWidth = sizes.displayWidth;
    settings.displayHeight = sizes.displayHeight;
}

// Fills the page from the sizes without changing them, so the outcome asks only for a refresh. Any
// cropSelect of 5 or above counts as custom and unlocks the size edits and Resize.
CropOutcome InitialiseCropPage(CropModel& model, int32_t cameraType) {
    CropPageFields& page = model.page;
    page.widthText = FormatCropNumber(model.sizes.captureCropWidth);
    page.heightText = FormatCropNumber(model.sizes.captureCropHeight);
    page.formatIndex = model.sizes.cropSelect;
    page.previewSizeIndex = model.sizes.reductionSelect;
    const bool custom = model.sizes.cropSelect >= kCropCustom;
    page.sizeEditsReadOnly = !custom;
    page.resizeEnabled = custom;
    page.cameraTypeText = FormatCropNumber(cameraType);
    CropOutcome outcome;
    outcome.refreshControls = true;
    return outcome;
}

CropOutcome SelectFixedFormat(CropModel& model, int32_t format) {
    const CropSizes before = model.sizes;
    if (!IsFixedFormat(format)) return {};
    // While a captured image is on screen its crop must not change under it.
    if (!model.previewRunning) {
        if (format == kCropNoCropping || format == kCropFourFifths) return {};
        if (format == kCropThreeQuarters) {
            model.page.formatIndex = model.sizes.cropSelect;
            return Finish(model, before, true, false);
        }
    }
    // From here the format is adopted: the size edits are locked, and the height text will come
    // from kFormats.
    model.sizes.cropSelect = format;
    model.page.formatIndex = format;
    model.page.sizeEditsReadOnly = true;
    model.page.resizeEnabled = false;

    const int32_t previewSize = model.page.previewSizeIndex;
    // Medium and Small take their area from the table, while Full Size gets its area later in
    // ApplyFixedSizeTexts from the halved crop.
    if (previewSize == kPreviewMedium || previewSize == kPreviewSmall) {
        ShowFixedSizeTexts(model.page, format);
        SetDisplay(model.sizes, DisplaySizeForFormatClick(format, previewSize));
    } else if (previewSize == kPreviewFullSize) {
        ShowFixedSizeTexts(model.page, format);
    } else {
        // A preview size outside 0 to 2 stops after recording the format, with no refresh and no
        // layout; sizesChanged still reports a new cropSelect.
        return Finish(model, before, false, false);
    }
    ApplyFixedSizeTexts(model);
    return Finish(model, before, true, true);
}

// Only marks the format and unlocks the edits. The sizes keep their old values until
// ApplyCustomSize, so no refresh or layout is requested.
CropOutcome SelectCustomFormat(CropModel& model) {
    const CropSizes before = model.sizes;
    model.sizes.cropSelect = kCropCustom;
    model.page.formatIndex = kCropCustom;
    model.page.sizeEditsReadOnly = false;
    model.page.resizeEnabled = true;
    return Finish(model, before, false, false);
}

CropOutcome SelectPreviewSize(CropModel& model, int32_t previewSize) {
    const CropSizes before = model.sizes;
    if (!IsPreviewSize(previewSize)) return {};
    // The choice is stored even for a custom format, so a later fixed-format click uses it through
    // page.previewSizeIndex.
    model.sizes.reductionSelect = previewSize;
    model.page.previewSizeIndex = previewSize;
    // A custom size keeps its display area until the next "Resize".
    const int32_t format = model.page.formatIndex;
    if (!IsFixedFormat(format)) return Finish(model, before, false, false);

    ShowFixedSizeTexts(model.page, format);
    model.page.sizeEditsReadOnly = true;
    // Example: "2/3" with "Small" gives a display of 376 x 564 here. A "2/3" click made while
    // Small is already selected gives 376 x 568 from the table instead.
    if (previewSize != kPreviewFullSize) {
        SetDisplay(model.sizes, DisplaySizeForPreviewSizeClick(format, previewSize));
    }
    ApplyFixedSizeTexts(model);
    return Finish(model, before, true, true);
}

CropOutcome ApplyCustomSize(CropModel& model) {
    // Example: a width of "801" and a height of "1000" pass, and the preview becomes 400 x 500
    // because the halves are truncated. The display matches the preview one to one. A width of 1
    // or 1081 is refused before any field changes.
    const int32_t width = ParseCropNumber(model.page.widthText);
    const int32_t height = ParseCropNumber(model.page.heightText);
    if (width < kMinCustomCropSide || width > kMaxCustomCropWidth || height < kMinCustomCropSide ||
        height > kMaxCustomCropHeight) {
        CropOutcome outcome;
        outcome.customSizeRefused = true;
        return outcome;
    }
    const CropSizes before = model.sizes;
    CropSizes& sizes = model.sizes;
    sizes.captureCropWidth = width;
    sizes.previewCropWidth = width / 2;
    sizes.captureCropHeight = height;
    sizes.previewCropHeight = height / 2;
    sizes.displayWidth = sizes.previewCropWidth;
    sizes.displayHeight = sizes.previewCropHeight;
    // A custom size is always shown at full size, so both the stored choice and the radio group
    // move to Full Size.
    sizes.reductionSelect = kPreviewFullSize;
    model.page.previewSizeIndex = kPreviewFullSize;
    // Show the size as it was applied ("800 px" becomes "800").
    model.page.widthText = FormatCropNumber(width);
    model.page.heightText = FormatCropNumber(height);
    return Finish(model, before, true, true);
}

}  // namespace pd
