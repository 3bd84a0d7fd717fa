// The message box window: class "ZyMsgBox", a read-only rich-text control and
// its buttons, run modally by its own message loop, which handles the keys
// before they are dispatched.
#include <windows.h>
// After windows.h, which it builds on.
#include <richedit.h>

#include <optional>
#include <string>
#include <vector>

#include "packlauncher/msgbox/zy_msg_box_buttons.h"
#include "packlauncher/msgbox/zy_msg_box_gdi_win.h"
#include "packlauncher/msgbox/zy_msg_box_layout.h"
#include "packlauncher/msgbox/zy_msg_box_markup.h"
#include "packlauncher/msgbox/zy_msg_box_win.h"

namespace pd {
namespace {

// Registered anew for each box's run by the ScopedWindowClass in ShowMsgBox.
constexpr char kBoxClass[] = "ZyMsgBox";
// The timeout timer; Choose and WM_CLOSE both kill it, so it cannot choose after the box closes.
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr int kTextControlId = 100;
constexpr COLORREF kStripColour = RGB(0, 78, 152);

// Everything one box needs while it is open.
struct Box {
    // Set in BoxProc at WM_NCCREATE, before CreateWindowExA returns, so Handle can use it at
    // WM_CREATE.
    HWND window = nullptr;
    // Null when neither text control could be created; sizing and placing skip it.
    HWND text = nullptr;
    // Parallel to buttonWindows: the same index names the same button in both.
    std::vector<MsgBoxButton> buttons;
    std::vector<HWND> buttonWindows;
    // Not owned here; the ScopedFont in ShowMsgBox deletes it after the window is gone.
    HFONT font = nullptr;
    // Null when no icon loaded; Paint then draws none.
    HICON icon = nullptr;
    HWND disabledWindow = nullptr;  // the window that was active when the box opened
    // True while the box keeps that window disabled (it was enabled before).
    bool windowStillDisabled = false;
    // A value of 0 or below starts no timer.
    int32_t timeoutMs = 0;
    bool noClose = false;
    // Cleared before each request, so a control that sends no notification leaves 0x0.
    MsgBoxSize requested;  // the text control's last resize request
    // Stays kMsgBoxClosed unless Choose stores a button's id.
    int32_t result = kMsgBoxClosed;
    // Set at WM_DESTROY and read by RunWindowLoop, which ends the box's run.
    bool done = false;
};

// The id is registered once per process; RegisterWindowMessageA returns 0 on failure, which is why
// Handle checks for 0 before comparing.
UINT AutoPlayMessage() {
    static const UINT message = RegisterWindowMessageA("QueryCancelAutoPlay");
    return message;
}

// The four icon kinds load stock system icons; any other icon bits, none included, take the
// program's "MainIcon" resource.
HICON BoxIcon(uint32_t flags) {
    switch (flags & kMsgBoxIconMask) {
        case kMsgBoxIconStop:
            return LoadIconA(nullptr, MAKEINTRESOURCEA(32513));
        case kMsgBoxIconQuestion:
            return LoadIconA(nullptr, MAKEINTRESOURCEA(32514));
        case kMsgBoxIconExclamation:
            return LoadIconA(nullptr, MAKEINTRESOURCEA(32515));
        case kMsgBoxIconInformation:
            return LoadIconA(nullptr, MAKEINTRESOURCEA(32516));
        default:
            return LoadIconA(GetModuleHandleA(nullptr), "MainIcon");
    }
}

// The result is stored before WM_CLOSE is posted, and the close runs only after the current
// message returns; the timer is killed so a queued WM_TIMER cannot choose again.
void Choose(Box& box, size_t index) {
    if (index >= box.buttons.size()) return;
    box.result = box.buttons[index].id;
    KillTimer(box.window, kTimeoutTimer);
    PostMessageA(box.window, WM_CLOSE, 0, 0);
}

// Returns -1 when the focus is on the text control or outside the box, which the focus helpers
// treat as no button focused.
int32_t FocusedButton(const Box& box) {
    HWND focus = GetFocus();
    for (size_t i = 0; i < box.buttonWindows.size(); ++i) {
        if (box.buttonWindows[i] == focus) return static_cast<int32_t>(i);
    }
    return -1;
}

void FocusButton(const Box& box, size_t index) {
    if (index < box.buttonWindows.size()) SetFocus(box.buttonWindows[index]);
}

// Virtual-key codes of letters are the uppercase ASCII letters, so they compare directly with the
// captions' letters.
bool IsLetterKey(WPARAM key) { return key >= 'A' && key <= 'Z'; }

// The box's keys, looked at before a message is dispatched; true when the
// message was consumed.
bool HandleKey(Box& box, const MSG& message) {
    // Keys for other windows of the thread pass through untouched.
    if (message.hwnd != box.window && !IsChild(box.window, message.hwnd)) return false;
    const WPARAM key = message.wParam;
    // Bit 29 of lParam, the context code, is set when Alt is held.
    const bool altDown = (message.lParam & (1 << 29)) != 0;
    // An Alt+letter that matches no caption returns false, so the system's own Alt handling still
    // gets it.
    if (message.message == WM_SYSKEYDOWN && altDown && IsLetterKey(key)) {
        const int32_t index = MsgBoxAltLetterButton(box.buttons, static_cast<char>(key));
        if (index < 0) return false;
        Choose(box, static_cast<size_t>(index));
        return true;
    }
    // Everything else, WM_CHAR and unmatched WM_SYSKEYDOWN among it, goes on to normal dispatch.
    if (message.message != WM_KEYDOWN) return false;
    const size_t count = box.buttons.size();
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            FocusButton(box, MsgBoxPreviousButton(FocusedButton(box), count));
            return true;
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
            FocusButton(box, MsgBoxNextButton(FocusedButton(box), count));
            return true;
        // Enter chooses only a focused button; with the focus elsewhere the key is still consumed
        // and nothing happens.
        case VK_RETURN: {
            const int32_t focused = FocusedButton(box);
            if (focused >= 0) Choose(box, static_cast<size_t>(focused));
            return true;
        }
        // Escape leaves the result at 0; the WM_CLOSE handler then re-enables the window and
        // destroys the box.
        case VK_ESCAPE:
            box.result = kMsgBoxClosed;
            PostMessageA(box.window, WM_CLOSE, 0, 0);
            return true;
        default:
            break;
    }
    // Plain letters are matched against the "&" letters: Y on a Yes/No box chooses Yes. Other keys
    // dispatch normally.
    if (!IsLetterKey(key)) return false;
    const int32_t index = MsgBoxAcceleratorButton(box.buttons, static_cast<char>(key));
    if (index < 0) return false;
    Choose(box, static_cast<size_t>(index));
    return true;
}

// FillRect leaves out the right and bottom edges, so adjacent bands touch without overlapping.
void FillBand(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    const RECT band = {left, top, right, bottom};
    FillRect(dc, &band, brush);
}

// White client, the coloured strip with the icon on the left, and under a
// shadow line the button band in the button-face colour.
void Paint(const Box& box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box.window, &paint);
    RECT client;
    GetClientRect(box.window, &client);
    // The dark shadow line and the white line below it are each one pixel high; the strip and
    // white area stop above them.
    const int lineTop = client.bottom - kMsgBoxButtonBandTop;
    FillBand(dc, 0, 0, client.right, lineTop, GetSysColorBrush(COLOR_WINDOW));
    // Deleted when Paint returns; the system colour brushes are not deleted here.
    const ScopedBrush strip(CreateSolidBrush(kStripColour));
    FillBand(dc, 0, 0, kMsgBoxStripWidth, lineTop, strip.get());
    if (box.icon) DrawIcon(dc, kMsgBoxIconLeft, kMsgBoxIconTop, box.icon);
    FillBand(dc, 0, lineTop, client.right, lineTop + 1, GetSysColorBrush(COLOR_3DDKSHADOW));
    FillBand(dc, 0, lineTop + 1, client.right, lineTop + 2,
             static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillBand(dc, 0, lineTop + 2, client.right, client.bottom, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(box.window, &paint);
}

// Returns nullopt for every message left to DefWindowProcA.
std::optional<LRESULT> Handle(Box& box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // WM_CREATE arrives inside CreateWindowExA, after BoxProc has stored the window in
            // box.window.
            if (box.timeoutMs > 0) {
                SetTimer(box.window, kTimeoutTimer, static_cast<UINT>(box.timeoutMs), nullptr);
            }
            return 0;
        case WM_TIMER:
            if (wParam != kTimeoutTimer) return std::nullopt;
            // A timeout always chooses the first button.
            Choose(box, 0);
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) return std::nullopt;
            // The sender is matched by window handle; each button's control id is its result id,
            // not its index.
            for (size_t i = 0; i < box.buttonWindows.size(); ++i) {
                if (box.buttonWindows[i] == reinterpret_cast<HWND>(lParam)) Choose(box, i);
            }
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Only the text control's resize requests, enabled by the event mask set in
            // CreateTextControl, are recorded.
            if (header->hwndFrom != box.text || header->code != EN_REQUESTRESIZE) {
                return std::nullopt;
            }
            // SizeTextControl reads this right after its EM_REQUESTRESIZE, which notifies before
            // returning.
            const RECT& asked = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
            box.requested = {asked.right - asked.left, asked.bottom - asked.top};
            return 0;
        }
        case WM_PAINT:
            Paint(box);
            return 0;
        case WM_SYSCOMMAND:
            // The grayed Close item is not enough: Alt+F4 would still close.
            if ((wParam & 0xFFF0) == SC_CLOSE && box.noClose) return 0;
            return std::nullopt;
        case WM_CLOSE:
            // The window is re-enabled before it is activated, as a disabled window cannot become
            // active.
            if (box.windowStillDisabled) {
                EnableWindow(box.disabledWindow, TRUE);
                box.windowStillDisabled = false;
            }
            if (box.disabledWindow) {
                SetActiveWindow(box.disabledWindow);
                SetFocus(box.disabledWindow);
            }
            // Killed here too for Escape and the close command, which do not pass through Choose.
            KillTimer(box.window, kTimeoutTimer);
            DestroyWindow(box.window);
            return 0;
        case WM_DESTROY:
            // Also reached when the owner's destruction takes the box with it, so the loop ends
            // either way.
            box.done = true;
            return 0;
        default:
            // Returning 1 to the shell's QueryCancelAutoPlay message cancels AutoPlay while the
            // box is open.
            if (message != 0 && message == AutoPlayMessage()) return 1;
            return std::nullopt;
    }
}

// Messages before WM_NCCREATE find no pointer yet and go straight to DefWindowProcA.
LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* box = static_cast<Box*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        box->window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    }
    // The Box lives on ShowMsgBox's stack, and ShowMsgBox destroys the window before returning, so
    // the pointer stays valid for every message.
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (box) {
        try {
            if (const std::optional<LRESULT> result = Handle(*box, message, wParam, lParam)) {
                return *result;
            }
        } catch (...) {
            // Nothing may escape into the system's code; the box goes on.
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateTextControl(const Box& box, uint32_t flags, const MsgBoxText& content) {
    // The same id and styles serve the plain EDIT fallback.
    const DWORD exStyle = (flags & kMsgBoxRightToLeft) ? WS_EX_RTLREADING : 0;
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE |
                        ((flags & kMsgBoxRightAligned) ? ES_RIGHT : 0);
    HWND text = CreateWindowExA(exStyle, kRichEditClass, "", style, 0, 0, 10, 10, box.window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextControlId)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!text) {
        // Without the rich-text library the message is still shown, plainly.
        text = CreateWindowExA(exStyle, "EDIT", "", style, 0, 0, 10, 10, box.window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextControlId)),
                               GetModuleHandleA(nullptr), nullptr);
        if (!text) return nullptr;
    }
    // Only resize requests are notified, which Handle records in box.requested.
    SendMessageA(text, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    SendMessageA(text, EM_SETBKGNDCOLOR, 1, 0);  // 1: the window colour
    SetWindowTextA(text, content.text.c_str());
    // The ranges are already in positions of the final text, so each one is selected and made bold
    // in turn.
    for (const BoldRange& range : content.bold) {
        CHARRANGE selection = {range.first, range.end};
        SendMessageA(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        CHARFORMATA format = {};
        format.cbSize = sizeof(format);
        format.dwMask = CFM_BOLD;
        format.dwEffects = CFE_BOLD;
        SendMessageA(text, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    }
    // Collapses the selection to the start, so no text is shown selected.
    SendMessageA(text, EM_SETSEL, 0, 0);
    return text;
}

// The text control's size from the lines' extents in the box font; bold text
// makes it wider until the control no longer wraps it.
MsgBoxSize SizeTextControl(Box& box, const MsgBoxText& content) {
    // The box font is selected only for measuring; the previous object is put back before the DC
    // is released.
    HDC dc = GetDC(box.window);
    HGDIOBJ previous = SelectObject(dc, box.font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    const int32_t lineHeight =
        MsgBoxLineHeight(metrics.tmHeight, metrics.tmExternalLeading, MsgBoxFont().name);
    std::vector<int32_t> extents;
    // MsgBoxLines gives " " for an empty text, so the control still gets one line height.
    for (const std::string& line : MsgBoxLines(content.text)) {
        SIZE extent = {};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        extents.push_back(extent.cx);
    }
    SelectObject(dc, previous);
    ReleaseDC(box.window, dc);

    MsgBoxSize size = MsgBoxTextSize(extents, lineHeight);
    // Widening is tried only with bold ranges and a text control; each ask resizes the real
    // control to the measured height, and MsgBoxTextPlace sets its final size later.
    if (!content.bold.empty() && box.text) {
        size.width = MsgBoxWidthForBold(size, [&](int32_t width) {
            SetWindowPos(box.text, nullptr, 0, 0, width, size.height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // A request that never arrives leaves 0x0, which counts as fitting and stops widening
            // at that width.
            box.requested = {};
            SendMessageA(box.text, EM_REQUESTRESIZE, 0, 0);
            return box.requested;
        });
    }
    return size;
}

void PlaceBox(const Box& box, MsgBoxSize textSize) {
    const MsgBoxSize size =
        MsgBoxWindowSize(textSize, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME),
                         GetSystemMetrics(SM_CYCAPTION));
    MsgBoxRect place;
    // Taking the position clears it, so only this box uses it; every later box is centred again.
    if (const std::optional<MsgBoxPosition> fixed = TakeMsgBoxPosition()) {
        place = {fixed->x, fixed->y, size.width, size.height};
    } else {
        RECT work = {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        place = MsgBoxCentred({work.left, work.top, work.right - work.left, work.bottom - work.top},
                              size);
    }
    // The box is made topmost here without activation; ShowMsgBox activates it afterwards.
    SetWindowPos(box.window, HWND_TOPMOST, place.left, place.top, place.width, place.height,
                 SWP_NOACTIVATE);
}

MsgBoxSize ClientSize(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    // A client rectangle always starts at 0,0, so right and bottom are its size.
    return {client.right, client.bottom};
}

// Must run after PlaceBox, since the places come from the final client size. The default button
// gets both the default style and the focus.
void CreateButtons(Box& box, uint32_t flags) {
    const MsgBoxSize client = ClientSize(box.window);
    const std::vector<MsgBoxRect> places = MsgBoxButtonPlaces(client, box.buttons.size());
    const size_t defaultButton = MsgBoxDefaultButton(flags, box.buttons.size());
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                            (i == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button =
            CreateWindowExA(0, "BUTTON", box.buttons[i].caption.c_str(), style, places[i].left,
                            places[i].top, places[i].width, places[i].height, box.window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(box.buttons[i].id)),
                            GetModuleHandleA(nullptr), nullptr);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
        box.buttonWindows.push_back(button);
    }
    FocusButton(box, defaultButton);
}

}  // namespace

int32_t ShowMsgBox(HWND owner, std::string_view text, std::string_view caption, int32_t timeoutMs,
                   uint32_t flags, std::string_view buttonCaptions) {
    // Declared first, so the library outlives the class registration, the font and the window.
    const RichEditLibraryUse richEdit;
    Box box;
    box.disabledWindow = GetActiveWindow();
    // EnableWindow returns nonzero when the window was already disabled, so only a window that was
    // enabled is re-enabled later.
    box.windowStillDisabled =
        box.disabledWindow != nullptr && !EnableWindow(box.disabledWindow, FALSE);
    box.timeoutMs = timeoutMs;
    box.noClose = (flags & kMsgBoxNoClose) != 0;
    box.buttons = MsgBoxButtons(flags, buttonCaptions);
    box.icon = BoxIcon(flags);

    const MsgBoxFontSettings& font = MsgBoxFont();
    const ScopedFont boxFont(
        CreateSwissFont(font.name, MsgBoxFontHeight(font.points, ScreenDpiY()), font.charset));
    box.font = boxFont.get();

    // A box opened from a box registers the class again while the outer box is still open.
    const ScopedWindowClass boxClass(kBoxClass, BoxProc);
    const std::string title(caption);
    // &box reaches BoxProc through CREATESTRUCTA; box.window is set there, so the return value is
    // not needed. The 360x200 size is replaced by PlaceBox.
    CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kBoxClass, title.c_str(),
                    WS_CAPTION | WS_SYSMENU, 0, 0, kMsgBoxMinWidth, 200, owner, nullptr,
                    GetModuleHandleA(nullptr), &box);
    // On failure the disabled window is enabled again and 0 is returned.
    if (!box.window) {
        if (box.windowStillDisabled) EnableWindow(box.disabledWindow, TRUE);
        return kMsgBoxClosed;
    }
    // Only the menu item is grayed here; WM_SYSCOMMAND blocks Alt+F4.
    if (box.noClose) {
        EnableMenuItem(GetSystemMenu(box.window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }

    const MsgBoxText content = ConvertMsgBoxMarkup(text);
    // The text control must exist before sizing, since widening for bold asks it for its size.
    box.text = CreateTextControl(box, flags, content);
    const MsgBoxSize textSize = SizeTextControl(box, content);
    PlaceBox(box, textSize);
    ShowWindow(box.window, SW_SHOW);
    // The box is the stub's only way to reach the user: it comes to the front
    // even when another program was in front when it opened.
    SetForegroundWindow(box.window);
    if (box.text) {
        // Uses the client size that results from PlaceBox.
        const MsgBoxRect place = MsgBoxTextPlace(ClientSize(box.window), textSize);
        SetWindowPos(box.text, nullptr, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateButtons(box, flags);

    // HandleKey sees each key before TranslateMessage and DispatchMessageA, so the buttons and the
    // text control never receive the keys it consumes.
    RunWindowLoop(box.done, [&box](const MSG& message) { return HandleKey(box, message); });
    // A loop ended by WM_QUIT or a GetMessageA error leaves the window open, so it is destroyed
    // here.
    if (IsWindow(box.window)) DestroyWindow(box.window);
    // A box destroyed with its owner never saw WM_CLOSE.
    if (box.windowStillDisabled && IsWindow(box.disabledWindow)) {
        EnableWindow(box.disabledWindow, TRUE);
    }
    // 0 unless Choose ran.
    return box.result;
}

}  // namespace pd
