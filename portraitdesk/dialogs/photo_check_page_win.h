// The "Photo Check" page of the "Adjust" sheet: the check on or off and its pass
// bands. Like the other pages it applies every change at once: a click on the
// box, a band as soon as its edit holds a readable band (a text that is no band
// changes nothing and is put back when the edit loses the focus).
#pragma once

#include <windows.h>

#include "portraitdesk/dialogs/settings_pages_host.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {

class CPhotoCheckPage : public ui::SheetPage {
public:
    explicit CPhotoCheckPage(SettingsPagesHost& host);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    bool OnKillActive() override { return true; }

private:
    void Fill();

    SettingsPagesHost& host_;
    bool filling_ = false;
};

}  // namespace pd
