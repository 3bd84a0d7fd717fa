// The rules behind the "Auto Crop Control" window and the eye-width warning that
// need no window: the seven target eye widths of the combo box and the setting
// each one gives, the offset spins and edits, the eye-width read-out and the
// warning text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

constexpr int32_t kEyeWidthChoiceCount = 7;

// The combo box entries, in list order. The sorted combo box keeps them in this
// order, so a list index is the "Eye Distance Select" index.
extern const char* const kEyeWidthChoices[kEyeWidthChoiceCount];

// The target eye width of list entry `index`: 120 + 10 * index pixels.
int32_t EyeWidthOfChoice(int32_t index);

// The operator chose list entry `index`: "Eye Distance Select" and "Eye Distance
// Limit" follow it. An index outside the list (no selection) changes nothing and
// gives false.
bool ChooseEyeWidth(StationSettings& settings, int32_t index);

// The two offset spins run over -50 .. +50.
constexpr int32_t kOffsetSpinMinimum = -50;
constexpr int32_t kOffsetSpinMaximum = 50;

// The position a spin click moves to from `position` (delta is +1 or -1),
// stopping at the ends of the range.
int32_t SpinClickPosition(int32_t position, int32_t delta);

// The offset an offset edit's text gives: the decimal number it starts with, with
// no range check (75 stays 75). A text without a number yet (empty, a lone sign)
// gives nothing, so a half-typed entry leaves the stored offset alone.
std::optional<int32_t> OffsetFromEditText(std::string_view text);

// An offset or an eye width as the edits show it ("%d").
std::string NumberText(int64_t value);

// The full-resolution eye width of an eye distance measured on a preview frame
// (half resolution).
int64_t EyeWidthOfPreviewDistance(int32_t previewEyeDistance);

// The text of the eye-width warning for a captured eye distance below the target.
std::string EyeWidthWarningText(int32_t measured, int32_t target);

}  // namespace pd
