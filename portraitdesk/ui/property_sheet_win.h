// A property sheet with pages from dialog templates. Pages are Dialogs, so they
// get the same message routing and data exchange; the sheet adds the page
// notifications (set active, kill active, apply, reset). A sheet is either run
// modally or created modelessly and then shown and hidden as often as wanted.
#pragma once

#include <windows.h>
// After windows.h.
#include <prsht.h>

#include <functional>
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
    // Takes the last page out of the sheet (its window must be gone).
    void RemoveLastPage() {
        if (!pages_.empty()) pages_.pop_back();
    }
    size_t PageCount() const { return pages_.size(); }
    const std::string& title() const { return title_; }

    // By default closing a modeless sheet only hides it. Once this is called
    // closing destroys its window instead, and `destroyed` runs when the window
    // is gone (whoever destroyed it), so the owner can let go of the pages and
    // create the sheet anew later.
    void DestroyOnClose(std::function<void()> destroyed) {
        destroyOnClose_ = true;
        destroyed_ = std::move(destroyed);
    }

    // Runs the sheet modally; IDOK or IDCANCEL.
    INT_PTR DoModal(HWND parent);
    // Creates the sheet without showing it. A modeless sheet's pages apply
    // every change at once, so it has no OK, Cancel or Apply button (the
    // sheet is made shorter by their row): the close box or Esc closes it,
    // Enter does nothing. Closing sends WM_CLOSE to every page that has a
    // window, then hides the sheet (or destroys it, see DestroyOnClose).
    bool Create(HWND parent);
    // What the close box does.
    void Close();
    void Show(bool visible = true);
    // Destroys the sheet's window (modeless).
    void DestroyWindow();
    bool IsVisible() const;
    void SetActivePage(int index);
    HWND hwnd() const { return hwnd_; }

private:
    std::vector<PROPSHEETPAGEA> BuildPages();
    static LRESULT CALLBACK SheetSubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
    void CloseAfterButton();
    void RemoveButtonRow();

    std::string title_;
    std::vector<SheetPage*> pages_;
    HWND hwnd_ = nullptr;
    WNDPROC originalProc_ = nullptr;
    bool destroyOnClose_ = false;
    std::function<void()> destroyed_;
};

}  // namespace ui
