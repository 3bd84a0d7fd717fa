// Helpers of the output tests under Wine: an operator thread that answers the
// message boxes the code under test shows, a hidden main window, pictures of a
// given resolution, and readers of the density and size fields of JPEG and BMP
// files.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/image_output.h"

namespace pd::testing {

// What the operator saw in one message box.
struct SeenBox {
    std::string text;
    std::string caption;
    HWND owner = nullptr;
};

inline std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Presses OK on every message box that the given thread shows, until
// destroyed; the dialogs named in `leaveAlone` are left for other drivers.
class BoxAnswerer {
public:
    explicit BoxAnswerer(DWORD threadId = GetCurrentThreadId()) : threadId_(threadId) {
        worker_ = std::thread([this] { Run(); });
    }
    ~BoxAnswerer() {
        stop_ = true;
        worker_.join();
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> Seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
        reinterpret_cast<BoxAnswerer*>(self)->Answer(window);
        return TRUE;
    }

    void Answer(HWND window) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof(className));
        if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window)) return;
        const std::string caption = WindowText(window);
        if (caption == kEnterFileNameCaption || caption == "Save As") return;
        char text[512] = {};
        GetDlgItemTextA(window, 0xFFFF, text, sizeof(text));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({text, caption, GetWindow(window, GW_OWNER)});
        }
        // Wait for the box to go, so it is recorded once.
        SendMessageA(window, WM_COMMAND, IDOK, 0);
    }

    void Run() {
        while (!stop_) {
            EnumThreadWindows(threadId_, Visit, reinterpret_cast<LPARAM>(this));
            Sleep(10);
        }
    }

    DWORD threadId_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenBox> seen_;
    std::thread worker_;
};

// Drives a modal dialog of this thread like the operator: one step per tick
// of a thread timer, run inside the dialog's own modal loop, so every step sees
// the dialog exactly as the loop left it (a step runs only while the dialog is
// still open). A dialog still open after the last step is cancelled and
// counted, so a broken dialog cannot hang the test.
class OperatorSteps {
public:
    using Step = std::function<void(HWND dialog)>;

    OperatorSteps(std::string caption, std::vector<Step> steps)
        : caption_(std::move(caption)), steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    ~OperatorSteps() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    OperatorSteps(const OperatorSteps&) = delete;
    OperatorSteps& operator=(const OperatorSteps&) = delete;

    size_t StepsRun() const { return next_; }
    int SafetyCancels() const { return safetyCancels_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ != nullptr) current_->RunNext();
    }

    static BOOL CALLBACK Find(HWND window, LPARAM self) {
        OperatorSteps* steps = reinterpret_cast<OperatorSteps*>(self);
        if (IsWindowVisible(window) && WindowText(window) == steps->caption_) {
            steps->dialog_ = window;
            return FALSE;
        }
        return TRUE;
    }

    void RunNext() {
        dialog_ = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(this));
        if (dialog_ == nullptr) return;
        if (next_ < steps_.size()) {
            steps_[next_++](dialog_);
        } else {
            ++safetyCancels_;
            PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
        }
    }

    static inline OperatorSteps* current_ = nullptr;
    std::string caption_;
    std::vector<Step> steps_;
    HWND dialog_ = nullptr;
    size_t next_ = 0;
    int safetyCancels_ = 0;
    UINT_PTR timer_ = 0;
};

// A hidden top-level window standing for the station's main dialog.
class MainWindow {
public:
    MainWindow()
        : window_(CreateWindowExA(0, "STATIC", "main window", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr)) {}
    ~MainWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    HWND Get() const { return window_; }

private:
    HWND window_;
};

// A picture with a colour per position, carrying the capture resolution of
// the given DPI per axis.
inline BitmapRecord CapturePicture(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY) {
    std::vector<uint8_t> pixels(BitmapRecord::StrideFor(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    BitmapRecord picture;
    picture.LoadDib({width, height, 24, PelsPerMeterFromDpi(dpiX), PelsPerMeterFromDpi(dpiY)},
                    pixels.data(), pixels.size());
    return picture;
}

// The fields of a JPEG file that tell its resolution and size.
struct JpegFacts {
    bool jfif = false;
    int densityUnits = -1;
    int densityX = 0;
    int densityY = 0;
    bool frame = false;
    int width = 0;
    int height = 0;
};

// Walks the segments up to the start of the scan; nothing past the end is read.
inline JpegFacts ReadJpegFacts(const std::vector<uint8_t>& file) {
    JpegFacts facts;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return facts;
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        const uint8_t marker = file[at + 1];
        const size_t length = (static_cast<size_t>(file[at + 2]) << 8) | file[at + 3];
        if (length < 2 || at + 2 + length > file.size()) break;
        const uint8_t* body = &file[at + 4];
        if (marker == 0xE0 && length >= 16 &&
            std::string(body, body + 5) == std::string("JFIF", 5)) {
            facts.jfif = true;
            facts.densityUnits = body[7];
            facts.densityX = (body[8] << 8) | body[9];
            facts.densityY = (body[10] << 8) | body[11];
        }
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && length >= 8) {
            facts.frame = true;
            facts.height = (body[1] << 8) | body[2];
            facts.width = (body[3] << 8) | body[4];
        }
        at += 2 + length;
    }
    return facts;
}

}  // namespace pd::testing
