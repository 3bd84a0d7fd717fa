// The inform window: class "ZyRichEditBox" with a read-only rich-text control
// and, with a link, a button in a band at the bottom.
#include "packlauncher/msgbox/stub_inform_dlg_win.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "packlauncher/msgbox/stub_inform_dlg.h"
#include "packlauncher/msgbox/zy_msg_box_gdi_win.h"
#include "packlauncher/msgbox/zy_msg_box_layout.h"

namespace pd {
namespace {

// The class name given to ScopedWindowClass and to CreateWindowExA; the two must match.
constexpr char kInformClass[] = "ZyRichEditBox";
constexpr int kTextControlId = 100;
// The button's id; WM_COMMAND is matched on the button's handle rather than on this id.
constexpr int kLinkButtonId = 1;

// State of one shown window, kept on ShowInformDlg's stack; the window procedure reaches it
// through GWLP_USERDATA, so it must outlive the window, and ShowInformDlg destroys the window
// before returning.
struct InformWindow {
    HWND window = nullptr;
    HWND text = nullptr;
    HWND button = nullptr;
    std::string link;
    // Set on WM_DESTROY; this is the flag ShowInformDlg hands to RunWindowLoop.
    bool done = false;
};

void OpenLink(HWND owner, const std::string& link) {
    // The link goes to the shell's default open action; the result is not checked. Both the button
    // and the no-text path open links here.
    ShellExecuteA(owner, nullptr, link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void LayOut(const InformWindow& inform) {
    RECT client = {};
    GetClientRect(inform.window, &client);
    // Called on every WM_SIZE and once after the controls exist; the layout reserves a button band
    // only when the button was created.
    const InformLayout layout =
        InformDlgLayout({client.right, client.bottom}, inform.button != nullptr);
    const auto place = [](HWND control, const MsgBoxRect& rect) {
        if (control) {
            SetWindowPos(control, nullptr, rect.left, rect.top, rect.width, rect.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    place(inform.text, layout.text);
    // Without a link the button slot stays empty and no button is placed.
    if (layout.button) place(inform.button, *layout.button);
}

void Paint(const InformWindow& inform) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(inform.window, &paint);
    RECT client;
    GetClientRect(inform.window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (inform.button) {
        // This band top equals the text height InformDlgLayout computes, so the one-pixel dark
        // line sits on the text control's lower edge.
        const int lineTop = client.bottom - kInformButtonBand;
        const RECT line = {0, lineTop, client.right, lineTop + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DDKSHADOW));
        const RECT band = {0, lineTop + 1, client.right, client.bottom};
        FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    }
    EndPaint(inform.window, &paint);
}

void PressLinkButton(InformWindow& inform) {
    OpenLink(inform.window, inform.link);
    // Posting WM_CLOSE lets the default handling destroy the window after the click message
    // returns, and WM_DESTROY then sets done.
    PostMessageA(inform.window, WM_CLOSE, 0, 0);
}

std::optional<LRESULT> Handle(InformWindow& inform, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut(inform);
            return 0;
        case WM_PAINT:
            Paint(inform);
            return 0;
        case WM_COMMAND:
            // Only a click from this window's own button counts; any other command goes to
            // DefWindowProcA.
            if (HIWORD(wParam) != BN_CLICKED || inform.button == nullptr ||
                reinterpret_cast<HWND>(lParam) != inform.button) {
                return std::nullopt;
            }
            PressLinkButton(inform);
            return 0;
        case WM_DESTROY:
            inform.done = true;
            return 0;
        default:
            return std::nullopt;
    }
}

LRESULT CALLBACK InformProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the InformWindow passed as the last argument of CreateWindowExA, so
    // inform.window is set before CreateWindowExA returns. Messages that arrive before it find no
    // user data and get the default handling.
    if (message == WM_NCCREATE) {
        auto* inform =
            static_cast<InformWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        inform->window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(inform));
    }
    auto* inform = reinterpret_cast<InformWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (inform) {
        try {
            // A handled message returns its result; an unhandled message, or one whose handling
            // threw, falls through to DefWindowProcA.
            if (const std::optional<LRESULT> result = Handle(*inform, message, wParam, lParam)) {
                return *result;
            }
        } catch (...) {
            // Nothing may escape into the system's code.
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Enter presses the link button (it is the default button); Escape closes the
// window, as in a dialog.
bool HandleKey(InformWindow& inform, const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    // Through IsChild, keys sent to the rich-text control or the button count as well.
    if (message.hwnd != inform.window && !IsChild(inform.window, message.hwnd)) return false;
    // Without a button, Enter is not consumed, so it reaches the focused control.
    if (message.wParam == VK_RETURN && inform.button) {
        PressLinkButton(inform);
        return true;
    }
    if (message.wParam == VK_ESCAPE) {
        PostMessageA(inform.window, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

bool ShowInformDlg(HWND owner, std::string_view title, std::string_view buttonCaption,
                   int32_t charset, int32_t fontSize, std::string_view fontName, bool rightToLeft,
                   int32_t width, int32_t height, std::string_view link, std::string_view text) {
    InformWindow inform;
    // The link is trimmed before the choice, so a link of only spaces counts as none.
    inform.link = TrimInformLink(link);
    switch (ChooseInformAction(text, inform.link)) {
        case InformAction::kNothing:
            return false;
        case InformAction::kOpenLink:
            OpenLink(owner, inform.link);
            return true;
        case InformAction::kShowText:
            break;
    }

    // The rich-edit library, the fonts and the class are scoped objects declared before the
    // window, so they stay alive through the message loop and the final DestroyWindow.
    const RichEditLibraryUse richEdit;
    const ScopedFont buttonFont(
        CreateSwissFont(std::string(fontName), MsgBoxFontHeight(fontSize, ScreenDpiY()), charset));
    const ScopedFont textFont(
        CreateSwissFont(InformTextFontName(fontName), kInformTextFontHeight, charset));
    const ScopedWindowClass informClass(kInformClass, InformProc);

    // Centred on the primary screen; a window larger than the screen gets negative coordinates.
    const int32_t left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int32_t top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const std::string caption(title);
    CreateWindowExA(WS_EX_DLGMODALFRAME, kInformClass, caption.c_str(),
                    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, left, top, width, height, owner,
                    nullptr, GetModuleHandleA(nullptr), &inform);
    // inform.window is set in WM_NCCREATE, so it stays null only when creation failed before that
    // message.
    if (!inform.window) return false;

    const DWORD textStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE |
                            (rightToLeft ? ES_RIGHT : 0);
    // Created at a placeholder size of 10 x 10; LayOut below gives it its real place.
    inform.text = CreateWindowExA(rightToLeft ? WS_EX_RTLREADING : 0, kRichEditClass, "", textStyle,
                                  0, 0, 10, 10, inform.window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextControlId)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (inform.text) {
        SendMessageA(inform.text, WM_SETFONT, reinterpret_cast<WPARAM>(textFont.get()), FALSE);
        SetWindowTextA(inform.text, std::string(text).c_str());
    }
    if (!inform.link.empty()) {
        const std::string label(buttonCaption);
        inform.button = CreateWindowExA(
            0, "BUTTON", label.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
            kInformButtonWidth, kInformButtonHeight, inform.window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLinkButtonId)), GetModuleHandleA(nullptr),
            nullptr);
        SendMessageA(inform.button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont.get()), FALSE);
    }
    LayOut(inform);
    ShowWindow(inform.window, SW_SHOW);
    // Focus on the default button lets Enter act on it as well; HandleKey also catches Enter
    // first.
    if (inform.button) SetFocus(inform.button);

    RunWindowLoop(inform.done,
                  [&inform](const MSG& message) { return HandleKey(inform, message); });
    // A window closed through WM_CLOSE is already destroyed; only a window still alive after the
    // loop is destroyed here.
    if (IsWindow(inform.window)) DestroyWindow(inform.window);
    return true;
}

}  // namespace pd
