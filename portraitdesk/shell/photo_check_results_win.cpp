#include "portraitdesk/shell/photo_check_results_win.h"

namespace pd {
namespace {

const char kResultsClassName[] = "PhotoCheckResults";
constexpr int kResultsWidth = 640;
constexpr int kResultsHeight = 230;

bool RegisterResultsClass(HINSTANCE instance) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, kResultsClassName, &existing)) return true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kResultsClassName;
    return RegisterClassA(&windowClass) != 0;
}

}  // namespace

std::string PhotoCheckResultsText(const PhotoCheckReport& report) {
    int32_t failed = 0;
    for (const CheckResult& result : report.checks) failed += result.Failed() ? 1 : 0;
    std::string text = failed == 0 ? "Photo check: every check passes"
                                   : "Photo check: " + std::to_string(failed) + " failing";
    for (const CheckResult& result : report.checks) text += "\r\n" + DescribeCheck(result);
    return text;
}

PhotoCheckResultsWindow::~PhotoCheckResultsWindow() {
    if (window_) DestroyWindow(window_);
}

void PhotoCheckResultsWindow::Show(HWND owner, const PhotoCheckReport& report) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    if (!window_) {
        if (!RegisterResultsClass(instance)) return;
        // Owned, so it stays above the station and goes with it; a tool window,
        // so it has no taskbar button of its own.
        window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kResultsClassName, kPhotoCheckResultsTitle,
                                  WS_POPUP | WS_CAPTION, 0, 0, kResultsWidth, kResultsHeight, owner,
                                  nullptr, instance, nullptr);
        if (!window_) return;
        RECT client = {};
        GetClientRect(window_, &client);
        text_ = CreateWindowExA(
            0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 4, 4,
            client.right - 8, client.bottom - 8, window_,
            reinterpret_cast<HMENU>(kPhotoCheckResultsTextId), instance, nullptr);
        SendMessageA(text_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
    }
    SetWindowTextA(text_, PhotoCheckResultsText(report).c_str());
    RECT main = {};
    GetWindowRect(owner, &main);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int x = main.right + 2;
    if (x + kResultsWidth > screenWidth) x = main.left - kResultsWidth - 2;
    if (x < 0) x = screenWidth - kResultsWidth;
    SetWindowPos(window_, HWND_TOP, x, main.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void PhotoCheckResultsWindow::Hide() {
    if (window_) ShowWindow(window_, SW_HIDE);
}

}  // namespace pd
