// The setup engine's one window: a caption, a status text and a progress bar.
// The stub waits for a window of its class to disappear, so the window lives
// from the start of the work until just before the process ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pd::engine {

class EngineWindow {
public:
    EngineWindow() = default;
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;
    ~EngineWindow() { Destroy(); }

    // Registers `className` and creates the window, shown with `showCommand`
    // (SW_HIDE keeps it hidden).
    bool Create(const std::string& className, const std::string& caption, int showCommand);
    void Destroy();
    HWND Handle() const { return hwnd_; }

    void SetStatus(const std::string& text);
    void SetProgress(int32_t done, int32_t total);

    // Handles the waiting window messages.
    static void PumpMessages();
    // Waits `milliseconds` while handling messages; a close request (the
    // window's close box) ends the wait early.
    void WaitWithMessages(int64_t milliseconds);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    std::string className_;
    bool closeRequested_ = false;
};

}  // namespace pd::engine
