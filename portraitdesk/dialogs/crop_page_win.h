// The "Crop" page of the "Adjust" sheet: crop format, custom size and live
// preview size. The rules live in crop_formats.h; the page moves the operator's
// clicks and typing into them and their results back onto its controls and into
// the main dialog's settings.
#pragma once

#include <windows.h>

#include "portraitdesk/dialogs/crop_page_host.h"
#include "portraitdesk/imaging/crop_formats.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {

class CPropPageCrop : public ui::SheetPage {
public:
    explicit CPropPageCrop(CropPageHost& host);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    // The page's fields are kept by its handlers; leaving it reads nothing back.
    bool OnKillActive() override { return true; }

private:
    template <typename Rule>
    void Run(Rule rule);
    void ApplyEditStates();

    CropPageHost& host_;
    CropPageFields fields_;
};

}  // namespace pd
