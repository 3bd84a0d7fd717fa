#include "packlauncher/package/progress_throttle.h"

#include <utility>

#include "packlauncher/support/progress_modes.h"

namespace pd {

ProgressThrottle::ProgressThrottle(ProgressCallback target, std::function<uint32_t()> tickCount,
                                   uint32_t interval)
    : target_(std::move(target)), tickCount_(std::move(tickCount)), interval_(interval) {}

void ProgressThrottle::Report(int32_t mode, int32_t count) {
    if (mode == kProgressReset) {
        // Held steps belong to the range that the reset replaces.
        held_ = 0;
        if (target_) target_(mode, count);
        return;
    }
    ++held_;
    ShowWhenDue();
}

void ProgressThrottle::Tick() {
    if (held_ > 0) ShowWhenDue();
}

void ProgressThrottle::ShowWhenDue() {
    const uint32_t now = tickCount_();
    // Unsigned difference: a tick count that wraps around still measures.
    if (shownOnce_ && now - lastShown_ < interval_) return;
    shownOnce_ = true;
    lastShown_ = now;
    Flush();
}

void ProgressThrottle::Flush() {
    if (held_ > 0 && target_) target_(kProgressStep, held_);
    held_ = 0;
}

}  // namespace pd
