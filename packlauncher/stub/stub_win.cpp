/*
 * Runs the stub's hidden main window, which is the clock for both stub roles. WinMain stores the
 * agent cycle, registers the class under StubClassName and creates the window. Its WM_CREATE
 * builds the status label, the file progress bar, the hidden activity bar and the one-second timer
 * 1. Each tick, read through the shared Stub() context, drives either the agent cycle or
 * PerformSetup. Closing goes through RequestAbort, and the loop ends on WM_QUIT or when
 * DestroyMainWindow sets loopDone.
 */
#include "packlauncher/stub/stub_win.h"

#include <commctrl.h>

#include <exception>
#include <string>

#include "packlauncher/http/inet_http.h"
#include "packlauncher/http/inet_http_binding_win.h"
#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/support/system_folder_win.h"
#include "packlauncher/trace/agent_log_win.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/update/update_host_win.h"

namespace pd {

namespace {

constexpr UINT_PTR kStubTimer = 1;
constexpr UINT kTimerPeriodMs = 1000;
constexpr char kMainIcon[] = "MainIcon";

bool IsRightToLeftCharset(int32_t charset) { return charset == 177 || charset == 178; }

void CreateChildren(HWND window) {
    StubContext& stub = Stub();
    // A right-to-left charset swaps the two top elements. The label moves from x 70..410 to
    // 122..462, and the activity bar moves from 416..462 to 70..116.
    const bool rtl = IsRightToLeftCharset(OwnLanguageInt("Charset", 0));
    stub.run.window.statusLabel = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, rtl ? 122 : 70, 20,
                                       340, 18, window, nullptr, stub.run.window.instance, nullptr);
    // A height of -11 asks GDI for an 11-unit character height. The font is kept in the context so
    // WinMain can delete it after the loop.
    stub.run.window.statusFont = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
    if (stub.run.window.statusLabel != nullptr && stub.run.window.statusFont != nullptr) {
        SendMessageA(stub.run.window.statusLabel, WM_SETFONT, reinterpret_cast<WPARAM>(stub.run.window.statusFont),
                     FALSE);
    }
    stub.run.window.fileProgress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 70, 38, 392,
                                        13, window, nullptr, stub.run.window.instance, nullptr);
    stub.run.window.activityBar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, rtl ? 70 : 416, 20, 46, 13,
                                       window, nullptr, stub.run.window.instance, nullptr);
    // The timer starts inside CreateWindowExA, but its ticks are dispatched only once
    // RunMessageLoop runs, by which time WinMain has already set RunningCycle.
    SetTimer(window, kStubTimer, kTimerPeriodMs, nullptr);
}

void PaintMainWindow(HWND window) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client = {};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HICON icon = LoadIconA(Stub().run.window.instance, kMainIcon);
    if (icon != nullptr) DrawIcon(dc, 18, 20, icon);
    EndPaint(window, &paint);
}

// The agent's cycle while the window runs (null for a setup).
AgentCycle*& RunningCycle() {
    // Set by WinMain before the window exists and read on every tick.
    static AgentCycle* cycle = nullptr;
    return cycle;
}

void OnTimer(HWND window) {
    // A setup tick hands the window to PerformSetup, which keeps its state in Stub().run.
    if (Stub().state.thisIsAutoUpdateProg) {
        if (RunningCycle() != nullptr) RunningCycle()->Tick();
    } else {
        PerformSetup(Stub().run, window);
    }
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StubContext& stub = Stub();
    switch (message) {
        case WM_CREATE:
            CreateChildren(window);
            break;
        case WM_PAINT:
            PaintMainWindow(window);
            return 0;
        case WM_TIMER:
            if (wParam == kStubTimer) OnTimer(window);
            return 0;
        case WM_CLOSE:
            // The first WM_CLOSE returns 0 here, which skips DefWindowProcA and so skips
            // DestroyWindow. The second falls through and destroys the window.
            if (!CloseMainWindow()) return 0;
            break;
        case WM_DESTROY:
            TraceLine("- wm_Destroy -");
            DestroyMainWindow();
            break;
        case WM_QUIT:
            TraceLine("- wm_Quit -");
            DestroyMainWindow();
            break;
        case kWmShutDown:
            // wParam becomes the shutdown countdown as it is, and the message then goes on to the
            // default procedure.
            stub.state.shutdownCountdown = static_cast<int32_t>(wParam);
            break;
        case kWmLocalMsg:
            // A listener announces its window and message. The reply gives it this window's handle
            // (50) and the message id to send commands with (51, kWmAgentMsg).
            stub.state.listenerWnd = static_cast<uintptr_t>(wParam);
            stub.state.listenerMsg = static_cast<uint32_t>(lParam);
            NotifyListener(stub.state, kNotifyOwnWindow, reinterpret_cast<intptr_t>(window));
            NotifyListener(stub.state, kNotifyAgentMsgId, kWmAgentMsg);
            break;
        case kWmAgentMsg:
            return HandleAgentCommand(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam),
                                      stub.state, stub.agentSettings);
        default:
            // When autoPlayMsg is 0, nothing is registered and this branch never answers.
            if (stub.run.autoPlayMsg != 0 && message == stub.run.autoPlayMsg) return 1;
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// No exception leaves the window procedure: it is traced and the message is
// answered by default.
LRESULT CALLBACK StubWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return HandleMessage(window, message, wParam, lParam);
    } catch (const std::exception& error) {
        TraceException(error, "StubWindowProc", std::to_string(message));
    } catch (...) {
        TraceLine(" --- StubWindowProc --- unknown exception");
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RunMessageLoop() {
    MSG message = {};
    // Stops on WM_QUIT (0), on a GetMessageA error (-1), or once loopDone is set, which
    // DestroyMainWindow does right after posting WM_QUIT.
    while (!Stub().state.loopDone && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

void RequestAbort() {
    Stub().run.abortRequested = true;
    SetAbortRequested(true);
}

bool CloseMainWindow() {
    AgentLog(".. CloseMainWindow() - Start");
    // Read before RequestAbort sets the flag, so the first close sees false and the second sees
    // true. An abort already requested elsewhere makes the first close destroy the window at once.
    const bool destroy = Stub().run.abortRequested;
    RequestAbort();
    AgentLog(".. CloseMainWindow() - End");
    return destroy;
}

void DestroyMainWindow() {
    AgentLog(".. DestroyMainWindow() - Start");
    StubContext& stub = Stub();
    RequestAbort();
    // A running setup run deletes its folder itself once the unpacker and the
    // engine wait have stopped using it.
    if (!stub.run.setupRunning) DeleteSetupTempDirIfMade();
    PostQuitMessage(0);
    stub.state.loopDone = true;
    AgentLog(".. DestroyMainWindow() - End");
}

void WinMain(AgentCycle* cycle) {
    StubContext& stub = Stub();
    RunningCycle() = cycle;
    // A /SleepX= of 5 stores -5 in autoUpdateTimerCount. An absent or negative value (default -1)
    // leaves the count untouched.
    const int64_t sleep = GetParamInt("/SleepX=", -1);
    if (sleep >= 0) stub.state.autoUpdateTimerCount = static_cast<int32_t>(-sleep);

    InitCommonControlsFromSystem(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = StubWindowProc;
    windowClass.hInstance = stub.run.window.instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconA(stub.run.window.instance, kMainIcon);
    windowClass.lpszClassName = stub.state.stubClassName.c_str();
    RegisterClassA(&windowClass);

    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Example: a work area starting at x 0 with width 1920 gives left 0 + (1920 - 492) / 2 = 714.
    const int32_t left = CentredEdge(work.left, work.right - work.left, kMainWindowWidth);
    const int32_t top = CentredEdge(work.top, work.bottom - work.top, kMainWindowHeight);
    const std::string title = OwnLanguageText("s0", "Instally Installation Suite");
    stub.run.window.main =
        CreateWindowExA(0, stub.state.stubClassName.c_str(), title.c_str(),
                        WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, left, top, kMainWindowWidth,
                        kMainWindowHeight, nullptr, nullptr, stub.run.window.instance, nullptr);

    SetMsgBoxFont(OwnLanguageText("FontName", "Tahoma"), OwnLanguageInt("FontSize", 8),
                  OwnLanguageInt("Charset", 0));

    // The window is never shown here. If creation fails, ReportNoSetupWindow reports it and no
    // loop runs.
    if (stub.run.window.main != nullptr) {
        ShowWindow(stub.run.window.main, SW_HIDE);
        RunMessageLoop();
    } else {
        ReportNoSetupWindow(stub.run);
    }

    // This cleanup runs whether or not the window was created. The font handle is set to null
    // after deletion so it is not deleted twice.
    if (stub.run.window.main != nullptr) KillTimer(stub.run.window.main, kStubTimer);
    RequestAbort();
    inet::ReleaseWinInet();
    NotifyListener(stub.state, kNotifyLoopEnded, 0);
    if (stub.run.window.statusFont != nullptr) DeleteObject(stub.run.window.statusFont);
    stub.run.window.statusFont = nullptr;
}

}  // namespace pd
