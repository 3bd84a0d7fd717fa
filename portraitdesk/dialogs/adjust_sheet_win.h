// The "Adjust" settings sheet and the administrator's password prompt. The
// sheet object lives as long as the main dialog; its window is created on
// demand with five new pages ("Flesh Tones", "Advanced", "Capture Type",
// "Crop", "Photo Check"), modeless and without a parent, and when the window goes the pages
// are taken out from the last to the first and deleted.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "portraitdesk/dialogs/settings_pages_host.h"
#include "portraitdesk/ui/dialog_win.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {

class CMyPropSheet : public ui::SheetDialog {
public:
    explicit CMyPropSheet(SettingsPagesHost& host);
    ~CMyPropSheet();

    // "&Adjust" once the administrator check passed: an open sheet comes to the
    // top; otherwise the pages and the window are made and the sheet is placed
    // to the left of the main window.
    void OpenOrBringToTop();

private:
    void ReleasePages();

    SettingsPagesHost& host_;
    std::vector<std::unique_ptr<ui::SheetPage>> pages_;
};

// "Dialog": "Enter Password", a password edit that has the focus, and "OK".
class CPass : public ui::Dialog {
public:
    // Keeps its own copy of the password it checks against.
    CPass(const std::string& password, HWND parent);
    const std::string& typed() const { return typed_; }
    const std::string& password() const { return password_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

private:
    std::string password_;
    std::string typed_;
};

}  // namespace pd
