#include "portraitdesk/imaging/zoom_readout.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "portraitdesk/settings/settings_text.h"

namespace pd {

std::string ZoomReadoutText(int32_t zoomPosition) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(zoomPosition / 100));
    return text;
}

ZoomReadout::ZoomReadout(StationSettings& settings, CameraOperations& operations,
                         OperatorMessages& messages)
    : settings_(settings), operations_(operations), messages_(messages) {}

void ZoomReadout::OnFocus(ZoomReadoutEdit& edit) {
    edit.MakeWritable();
    // Armed before the clear, whose change notification arrives at once.
    ignoreNextChange_ = true;
    edit.ClearText();
}

ZoomEntryOutcome ZoomReadout::OnTextChanged(std::string_view text) {
    if (ignoreNextChange_) {
        ignoreNextChange_ = false;
        return ZoomEntryOutcome::Ignored;
    }
    // The box takes digits only, but a pasted huge number must not overflow.
    const int64_t zoom = int64_t{ParseSettingInt(text)} * 100;
    settings_.zoomPosition = static_cast<int32_t>(std::clamp<int64_t>(
        zoom, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    if (settings_.zoomPosition < kMaxTypedZoom) {
        operations_.WriteZoomPosition();
        return ZoomEntryOutcome::Written;
    }
    messages_.Show("Exceeded Max Zoom Range", "Exceeded Max Zoom Range");
    return ZoomEntryOutcome::Rejected;
}

}  // namespace pd
