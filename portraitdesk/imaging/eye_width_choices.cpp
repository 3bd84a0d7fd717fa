/*
 * Holds the window-free rules of the auto-crop controls. List indexes map linearly to eye widths
 * and settings, and spin positions are clamped to the offset range. Edit texts become offsets only
 * once they contain a digit, and numbers are rendered as text for the edits and for the warning.
 */
#include "portraitdesk/imaging/eye_width_choices.h"

#include <algorithm>
#include <cstdio>

#include "portraitdesk/settings/settings_text.h"

namespace pd {
namespace {

constexpr int32_t kSmallestEyeWidth = 120;
constexpr int32_t kEyeWidthStep = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

const char* const kEyeWidthChoices[kEyeWidthChoiceCount] = {
    "120 Pixels", "130 Pixels", "140 Pixels", "150 Pixels",
    "160 Pixels", "170 Pixels", "180 Pixels",
};

// There is no range check here: index 3 gives 150 and index 6 gives 180. ChooseEyeWidth checks the
// index before calling.
int32_t EyeWidthOfChoice(int32_t index) { return kSmallestEyeWidth + kEyeWidthStep * index; }

bool ChooseEyeWidth(StationSettings& settings, int32_t index) {
    if (index < 0 || index >= kEyeWidthChoiceCount) return false;
    settings.eyeDistanceSelect = index;
    settings.eyeDistanceLimit = EyeWidthOfChoice(index);
    return true;
}

// The sum is taken in 64 bits before clamping. A position already outside the range is pulled back
// to its nearest end, so 75 with -1 gives 50.
int32_t SpinClickPosition(int32_t position, int32_t delta) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{position} + delta, kOffsetSpinMinimum, kOffsetSpinMaximum));
}

std::optional<int32_t> OffsetFromEditText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // This check only decides whether a number has begun; ParseSettingInt converts the whole text,
    // blanks and sign included.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    // Saturates beyond the 32-bit range; the crop geometry widens before it scales.
    return ParseSettingInt(text);
}

std::string NumberText(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

// Doubling in 64 bits keeps INT32_MAX from overflowing; a preview distance of 70 gives 140.
int64_t EyeWidthOfPreviewDistance(int32_t previewEyeDistance) {
    return 2 * int64_t{previewEyeDistance};
}

std::string EyeWidthWarningText(int32_t measured, int32_t target) {
    const std::string measuredText = NumberText(measured);
    const std::string targetText = NumberText(target);
    return "Captured Eye Pixel Width is " + measuredText + " pixels\r\n\n" +
           "\r\nThis is below the Preset Zoom Setting of " + targetText +
           " pixels\r\n\nRecommended Eye Pixel Width is >= " + targetText +
           "Pixels for best printing \r\n\n" + "\r\nIncrease Zoom Manually or Use the Auto" +
           "\r\nZoom function in AutoCrop Settings";
}

}  // namespace pd
