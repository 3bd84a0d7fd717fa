/*
 * Implements the dispatch of TProgBar and the process-wide queue of window reports. Report wraps
 * Deliver in the kind's before and after delays, which wait only when SetPlatform gave a Pause.
 * Deliver picks the window target, else the handler, else the plain callback. Window reports are
 * formatted by FormatWindowReport and appended as lines to g_pending under g_pendingLock.
 * TakePendingReports later takes them out per window.
 */
#include "packlauncher/http/zy_prog_bar.h"

#include <mutex>

#include "packlauncher/support/small_lock.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

SmallLock g_pendingLock;
std::string g_pending;  // "window=|kind|...|\n" per report

// Index of a kind's "before" delay; -1 for kinds without delays.
int32_t DelayIndex(int32_t kind) {
    // Kind 1 maps to 0, kind 2 to 2, kind 3 to 4; index + 1 holds the after delay, so all fit the
    // six slots. Kind 5 gives -1.
    return kind >= kProgressRange && kind <= kProgressFinish ? (kind - 1) * 2 : -1;
}

}  // namespace

TProgBar::TProgBar(PlainCallback callback, void* context)
    : callback_(callback), context_(context) {}

TProgBar::~TProgBar() {
    // The timer is killed only when a window was set and SetPlatform gave a killer.
    if (window_ != 0 && killTimer_ != nullptr) killTimer_(window_, timerId_);
}

void TProgBar::SetWindowTarget(uintptr_t window, int32_t timerId) {
    window_ = window;
    timerId_ = timerId;
}

void TProgBar::SetDelays(int32_t kind, int32_t beforeMs, int32_t afterMs) {
    const int32_t index = DelayIndex(kind);
    // Kinds without delays are ignored, so delays_ is never indexed out of range.
    if (index < 0) return;
    delays_[index] = beforeMs;
    delays_[index + 1] = afterMs;
}

void TProgBar::SetPlatform(Pause pause, TimerKiller killTimer) {
    pause_ = pause;
    killTimer_ = killTimer;
}

void TProgBar::Delay(int32_t ms) const {
    if (ms > 0 && pause_ != nullptr) pause_(static_cast<uint32_t>(ms));
}

void TProgBar::Report(int32_t kind, int32_t valueA, int32_t valueB, std::string_view text) {
    const int32_t index = DelayIndex(kind);
    if (index >= 0) Delay(delays_[index]);
    Deliver(kind, valueA, valueB, text);
    if (index >= 0) Delay(delays_[index + 1]);
}

void TProgBar::Deliver(int32_t kind, int32_t valueA, int32_t valueB, std::string_view text) {
    if (window_ != 0) {
        // The sender is this bar's address as a number, so a window's code can tell bars apart;
        // returning here keeps the report from the handler and callback.
        AppendPendingReport(FormatWindowReport(window_, kind, reinterpret_cast<uintptr_t>(this),
                                               valueA, valueB, text));
        return;
    }
    if (handler_) {
        handler_(*this, kind, valueA, std::string(text), valueB);
        return;
    }
    if (callback_ == nullptr) return;
    switch (kind) {
        case kProgressRange:
            // The stub's bar resets to position 0: step it up to the given position.
            callback_(context_, kProgressReset, valueB);
            // Range(3, 10) resets the bar to a maximum of 10, then steps it three times by 1.
            for (int32_t i = 0; i < valueA; ++i) callback_(context_, kProgressStep, 1);
            break;
        case kProgressText:
        case kProgressFinish:
            callback_(context_, kProgressStep, 1);
            break;
        default:
            break;  // titles do not reach the plain callback
    }
}

std::string FormatWindowReport(uintptr_t window, int32_t kind, uintptr_t sender, int32_t valueA,
                               int32_t valueB, std::string_view text) {
    return std::to_string(window) + "=" +
           SUB::Join({std::to_string(kind), std::to_string(sender), std::to_string(valueA),
                      std::to_string(valueB), std::string(text)});
}

void AppendPendingReport(const std::string& report) {
    std::lock_guard<SmallLock> lock(g_pendingLock);
    g_pending += report;
    g_pending += '\n';
}

std::vector<std::string> TakePendingReports(uintptr_t window) {
    // The key ends in "=" so that window 12 does not match the lines of window 123.
    const std::string key = std::to_string(window) + "=";
    std::vector<std::string> taken;
    std::string kept;
    std::lock_guard<SmallLock> lock(g_pendingLock);
    size_t from = 0;
    while (from < g_pending.size()) {
        size_t end = g_pending.find('\n', from);
        // A last line without a line break is still read.
        if (end == std::string::npos) end = g_pending.size();
        const std::string_view line(g_pending.data() + from, end - from);
        if (line.substr(0, key.size()) == key) {
            // Taken reports keep only the "|kind|...|" list, without the window prefix.
            taken.emplace_back(line.substr(key.size()));
        } else {
            kept.append(line);
            kept += '\n';
        }
        from = end + 1;
    }
    // Only the other windows' lines are kept, in their original order.
    g_pending = std::move(kept);
    return taken;
}

}  // namespace pd
