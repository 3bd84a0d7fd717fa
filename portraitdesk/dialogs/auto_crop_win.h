// "Auto Crop Control": the modeless tool window of the face-based framing. It
// chooses the target eye width, starts an auto-zoom run ("Set Zoom") and shows
// the measured eye width while the run goes on, trims the crop box with two
// offsets, and switches the post-capture eye-width warning on or off. Everything
// it sets goes straight into the main dialog's settings.
//
// The offset edits take their text whatever eye width is chosen: the trim of the
// crop box means the same at every target width, and an edit that silently kept
// its old value at 150 to 180 pixels would leave the shown and the stored offset
// apart.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "portraitdesk/dialogs/auto_crop_host.h"
#include "portraitdesk/ui/dialog_win.h"

namespace pd {

// The window's refresh timer: 500 ms from "Set Zoom" until the run has ended.
constexpr UINT_PTR kAutoCropRefreshTimerId = 1;
constexpr UINT kAutoCropRefreshMs = 500;

class Auto_Crop : public ui::Dialog {
public:
    explicit Auto_Crop(AutoCropHost& host);

    // Puts the window at the main window's right edge and top, as a topmost
    // window; the main window first moves left when the pair would reach past the
    // right edge of the desktop.
    void PlaceBesideMainWindow();
    // Starts (or restarts) the refresh timer of an auto-zoom run.
    void StartRefreshTimer();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter in an edit must not close the tool window.
    void OnOK() override {}

private:
    void FillEyeWidthList();
    void OnEyeWidthChosen();
    void OnOffsetTextChanged(int editId);
    void OnSpinClick(int spinId, const NMUPDOWN& click);
    void OnDefaultSettings();
    void OnSetZoom();
    void OnWarningCheck();
    void OnUpdateEyeWidth();
    void OnRefreshTick();
    void ShowRunEyeWidth();
    int32_t& StoredOffset(int editId);
    std::string& OffsetText(int editId);

    AutoCropHost& host_;

    // Dialog data.
    std::string verticalOffsetText_;
    std::string sizeOffsetText_;
    std::string eyeWidthText_;
    int32_t warningChecked_ = 0;
};

// The main dialog's one "Auto Crop Control" window. The first "Settings" creates
// it; it lives until the operator closes it, and the next "Settings" then
// creates a new one. An auto-zoom run goes on without it.
class AutoCropWindow {
public:
    explicit AutoCropWindow(AutoCropHost& host) : host_(host) {}

    // "Settings" (1245): creates, shows and places the window when none is open,
    // then brings it to the top. False when the window could not be created.
    bool OpenOrBringToTop();
    // The start of an auto-zoom run: the open window (if any) refreshes its eye
    // width every 500 ms until the run ends.
    void StartRefreshTimer();
    // The open window, or nullptr.
    Auto_Crop* OpenWindow() const;

private:
    AutoCropHost& host_;
    std::unique_ptr<Auto_Crop> dialog_;
};

}  // namespace pd
