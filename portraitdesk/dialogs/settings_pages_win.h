// The "Flesh Tones", "Advanced" and "Capture Type" pages of the "Adjust" sheet.
// Their decisions live in settings_page_rules.h; each page exchanges the rules'
// fields with its controls and calls one rule per click, spin step or typing.
#pragma once

#include <windows.h>

#include <optional>

#include "portraitdesk/dialogs/settings_page_rules.h"
#include "portraitdesk/dialogs/settings_pages_host.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {

class CPropAdjust : public ui::SheetPage {
public:
    explicit CPropAdjust(SettingsPagesHost& host);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKillActive() override { return true; }

private:
    void Refresh();

    SettingsPagesHost& host_;
    FleshTonesRules rules_;
    POINT mainWindowAtOpen_{};
};

class CPropAdvanced : public ui::SheetPage {
public:
    explicit CPropAdvanced(SettingsPagesHost& host);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKillActive() override { return true; }

private:
    void Refresh();

    SettingsPagesHost& host_;
    AdvancedRules rules_;
};

class CCaptureType : public ui::SheetPage {
public:
    explicit CCaptureType(SettingsPagesHost& host);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Leaving the page takes the control values again.
    bool OnKillActive() override;

private:
    void Refresh();
    void CloseOrDestroy();

    SettingsPagesHost& host_;
    CaptureTypeRules rules_;
    bool filling_ = false;
};

}  // namespace pd
