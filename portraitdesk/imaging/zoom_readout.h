// The zoom read-out box of the main dialog: it shows the camera zoom divided by
// 100 and lets the operator type a zoom. The window side (edit control 1259)
// stays in the dialog; this class holds the box's behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

// Typed zooms of this many camera units or more are refused.
constexpr int32_t kMaxTypedZoom = 31000;

// The read-out text for a zoom position: zoom / 100 (truncated) with "%i".
std::string ZoomReadoutText(int32_t zoomPosition);

// The edit control as the read-out needs it.
class ZoomReadoutEdit {
public:
    virtual ~ZoomReadoutEdit() = default;
    virtual void MakeWritable() = 0;
    // Clearing the text notifies a change (EN_CHANGE) before it returns.
    virtual void ClearText() = 0;
};

enum class ZoomEntryOutcome {
    Ignored,   // the change caused by clearing the box on focus
    Written,   // the typed zoom was sent to the camera
    Rejected,  // "Exceeded Max Zoom Range": nothing sent
};

class ZoomReadout {
public:
    ZoomReadout(StationSettings& settings, CameraOperations& operations,
                OperatorMessages& messages);

    // The box gained the focus: writable, next change ignored, text cleared.
    void OnFocus(ZoomReadoutEdit& edit);

    // The box's text changed (keystroke by keystroke). "Zoom Position" becomes
    // the number in the box times 100 and is written to the camera below
    // kMaxTypedZoom; otherwise the operator is told and it keeps the refused value.
    ZoomEntryOutcome OnTextChanged(std::string_view text);

private:
    StationSettings& settings_;
    CameraOperations& operations_;
    OperatorMessages& messages_;
    bool ignoreNextChange_ = false;
};

}  // namespace pd
