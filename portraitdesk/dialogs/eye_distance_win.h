// "Set Zoom For Proper Eye Pixel Distance": the modal warning a capture opens
// when the captured eye width is clearly below the target. Its check box "Don't
// Show this error again" switches the warning off ("Minimal Zoom Check" 0).
#pragma once

#include <windows.h>

#include <cstdint>

#include "portraitdesk/settings/station_settings.h"
#include "portraitdesk/ui/dialog_win.h"

namespace pd {

class CDialogEyeDistance : public ui::Dialog {
public:
    // measured and target are full-resolution eye widths; the settings are the
    // main dialog's, owner its window.
    CDialogEyeDistance(int32_t measured, int32_t target, StationSettings& settings, HWND owner);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode, HWND control) override;

private:
    int32_t measured_;
    int32_t target_;
    StationSettings& settings_;
};

}  // namespace pd
