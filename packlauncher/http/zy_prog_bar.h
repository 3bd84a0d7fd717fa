// Module ZyProgBar: TProgBar, the progress sink of a download. Each report goes
// to exactly one target, the first that is set:
//   1. a window target: the report joins the process-wide pending-report string
//      (under a lock) for that window to pick up;
//   2. the event handler;
//   3. the plain callback, the stub's own progress bar (mode 0 = reset to a
//      range, mode 1 = one step).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/support/progress_modes.h"

namespace pd {

enum ProgressKind : int32_t {
    kProgressRange = 1,  // value a = position, value b = maximum
    kProgressText = 2,   // one per chunk read: the rate text
    kProgressFinish = 3,
    kProgressTitle = 5,  // the file name
};

// Modes of the plain callback.

class TProgBar {
public:
    using EventHandler = std::function<void(TProgBar& sender, int32_t kind, int32_t valueA,
                                            const std::string& text, int32_t valueB)>;
    // `context` is what the owner gave with the callback.
    using PlainCallback = void (*)(void* context, int32_t mode, int32_t count);
    // How the bar waits (pumping messages) and how it stops its window's timer:
    // given by the Win32 edge, absent in portable use.
    using Pause = void (*)(uint32_t ms);
    using TimerKiller = void (*)(uintptr_t window, int32_t timerId);

    explicit TProgBar(PlainCallback callback = nullptr, void* context = nullptr);
    // With a window target set, kills that window's timer.
    ~TProgBar();

    TProgBar(const TProgBar&) = delete;
    TProgBar& operator=(const TProgBar&) = delete;

    void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    void SetPlainCallback(PlainCallback callback, void* context) {
        callback_ = callback;
        context_ = context;
    }
    void SetWindowTarget(uintptr_t window, int32_t timerId);
    // Delays of kinds 1, 2 and 3 (others are ignored); 0 means no wait.
    void SetDelays(int32_t kind, int32_t beforeMs, int32_t afterMs);
    void SetPlatform(Pause pause, TimerKiller killTimer);

    // The owner's request to stop a running download; checked after every read.
    void SetAbort(bool abort) { abort_ = abort; }
    bool Abort() const { return abort_; }

    void Report(int32_t kind, int32_t valueA, int32_t valueB, std::string_view text);
    void Range(int32_t position, int32_t maximum) { Report(kProgressRange, position, maximum, {}); }
    void Text(std::string_view text) { Report(kProgressText, 0, 0, text); }
    void Finish() { Report(kProgressFinish, 0, 0, {}); }
    void Title(std::string_view name) { Report(kProgressTitle, 0, 0, name); }

private:
    void Deliver(int32_t kind, int32_t valueA, int32_t valueB, std::string_view text);
    void Delay(int32_t ms) const;

    EventHandler handler_;
    PlainCallback callback_ = nullptr;
    void* context_ = nullptr;
    Pause pause_ = nullptr;
    TimerKiller killTimer_ = nullptr;
    std::array<int32_t, 6> delays_{};  // before and after of kinds 1, 2, 3
    bool abort_ = false;
    uintptr_t window_ = 0;
    int32_t timerId_ = 0;
};

// One report for a window: window "=" the separated list
// "|kind|sender|value a|value b|text|".
std::string FormatWindowReport(uintptr_t window, int32_t kind, uintptr_t sender, int32_t valueA,
                               int32_t valueB, std::string_view text);

// The pending-report string holds the reports of all windows, oldest first, one
// per line. Appending and taking are guarded by one process-wide lock.
void AppendPendingReport(const std::string& report);
// Removes and returns the reports of `window` (each the "|kind|...|" list), oldest first.
std::vector<std::string> TakePendingReports(uintptr_t window);

}  // namespace pd
