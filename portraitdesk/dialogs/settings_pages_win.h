// The "Flesh Tones", "Advanced" and "Capture Type" pages of the "Adjust" sheet.
// Their decisions live in settings_page_rules.h; each page exchanges the rules'
// fields with its controls and calls one rule per click, spin step or typing.
//
// The pages differ only in their rules, so one page template serves them all:
// a page table names the page's spins (range, field shown, the rule a click
// calls), its buttons (the rule a click calls, whether the controls are read
// first and the page refreshed after), the controls a field enables, and the
// exchange of the fields with the controls. What a page does beyond that (the
// main window moved aside, the output folder chooser, the typed compression
// factor) its own class adds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "portraitdesk/dialogs/settings_page_rules.h"
#include "portraitdesk/dialogs/settings_pages_host.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace ui {
class DataExchange;
}

namespace pd {

template <class Rules>
struct RulesPageTable {
    using Fields = typename Rules::Fields;

    // An up-down control whose clicks the page decides itself.
    struct Spin {
        int id;
        SpinRange range;
        int32_t Fields::*value;  // the position it shows
        void (*step)(Rules& rules, int32_t delta);
    };
    // A button or radio button (BN_CLICKED).
    struct Button {
        int id;
        void (*rule)(Rules& rules, int id);
        bool readControlsFirst;  // the fields take the controls' values before the rule
        bool refreshAfter;       // the controls show the fields after the rule
    };
    // A control enabled while a field is true.
    struct EnabledBy {
        int id;
        bool Fields::*enabled;
    };

    int templateId;
    std::span<const Spin> spins;
    std::span<const Button> buttons;
    std::span<const EnabledBy> enables;
    void (*exchange)(ui::DataExchange& dx, Fields& fields);
};

template <class Rules>
class RulesPage : public ui::SheetPage {
public:
    RulesPage(const RulesPageTable<Rules>& table, Rules rules);

protected:
    // The spins' ranges, then the rules' opening values on the controls.
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    bool OnCommand(int id, int notifyCode, HWND control) override;
    // A spin click steps its field by the page's rule; the up-down control
    // itself does not move.
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every change is applied at once: leaving the page reads nothing.
    bool OnKillActive() override { return true; }

    // Spin positions, enabled controls, then every bound control from the fields.
    void Refresh();
    // True while Refresh fills the controls: their change notifications are not
    // the operator's.
    bool filling() const { return filling_; }
    Rules& rules() { return rules_; }

private:
    const RulesPageTable<Rules>& table_;
    Rules rules_;
    bool filling_ = false;
};

class CPropAdjust : public RulesPage<FleshTonesRules> {
public:
    explicit CPropAdjust(SettingsPagesHost& host);

protected:
    // The main window makes room for the sheet on its left.
    bool OnInitDialog() override;
    // Closing puts the main window back where it stood when the page opened.
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SettingsPagesHost& host_;
    POINT mainWindowAtOpen_{};
};

class CPropAdvanced : public RulesPage<AdvancedRules> {
public:
    explicit CPropAdvanced(SettingsPagesHost& host);
};

class CCaptureType : public RulesPage<CaptureTypeRules> {
public:
    explicit CCaptureType(SettingsPagesHost& host);

protected:
    // Typing in the compression edit, and "Select Path".
    bool OnCommand(int id, int notifyCode, HWND control) override;
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Leaving the page takes the control values again.
    bool OnKillActive() override;

private:
    void CloseOrDestroy();

    SettingsPagesHost& host_;
};

}  // namespace pd
