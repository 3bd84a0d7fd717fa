// A property sheet with pages from dialog templates. Pages are Dialogs, so they
// get the same message routing and data exchange; the sheet adds the page
// notifications (set active, kill active, apply, reset). A sheet is either run
// modally or created modelessly and then shown and hidden as often as wanted.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "dialog_win.h"

namespace ui {

class SheetPage : public Dialog {
public:
    explicit SheetPage(int templateId) : Dialog(templateId) {}

protected:
    friend class SheetDialog;
    virtual bool OnSetActive() { return true; }
    // Leaving the page: false keeps it active (the data did not validate).
    virtual bool OnKillActive() { return UpdateData(true); }
    virtual bool OnApply() { return true; }  // OK or Apply
    virtual void OnReset() {}                // Cancel

    void SetModified(bool modified = true);

private:
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR RouteNotify(NMHDR& header);
};

class SheetDialog {
public:
    explicit SheetDialog(std::string title) : title_(std::move(title)) {}
    ~SheetDialog();

    SheetDialog(const SheetDialog&) = delete;
    SheetDialog& operator=(const SheetDialog&) = delete;

    void AddPage(SheetPage& page) { pages_.push_back(&page); }
    const std::string& title() const { return title_; }

    // Runs the sheet modally; IDOK or IDCANCEL.
    INT_PTR DoModal(HWND parent);
    // Creates the sheet without showing it. When the user presses OK or Cancel
    // the sheet only hides, so it can be shown again with its pages intact.
    bool Create(HWND parent);
    void Show(bool visible = true);
    bool IsVisible() const;
    void SetActivePage(int index);
    HWND hwnd() const { return hwnd_; }

private:
    std::vector<PROPSHEETPAGEA> BuildPages();
    static LRESULT CALLBACK SheetSubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
    void HideAfterButton();

    std::string title_;
    std::vector<SheetPage*> pages_;
    HWND hwnd_ = nullptr;
    WNDPROC originalProc_ = nullptr;
};

}  // namespace ui
