// Keeps the progress bars from repainting once per file: steps that come
// faster than one interval after the last ones shown are held and handed on
// together, as one step call whose count is the number of steps, so however
// many small files go by the bars move (and repaint) at most about 30 times a
// second. A reset passes at once; Flush hands on what is held. The bars end
// where they would have ended step by step.
#pragma once

#include <cstdint>
#include <functional>

#include "packlauncher/package/unpack_host.h"

namespace pd {

inline constexpr uint32_t kProgressRepaintInterval = 33;  // milliseconds

class ProgressThrottle {
public:
    ProgressThrottle(ProgressCallback target, std::function<uint32_t()> tickCount,
                     uint32_t interval = kProgressRepaintInterval);

    // The progress callback (mode 0 reset with a count, mode 1 one step).
    // The target receives resets as they come and steps as (1, number of steps).
    void Report(int32_t mode, int32_t count);
    // Hands on the held steps once an interval has passed since the last ones
    // shown (called between pieces of work, so a step held before a long file
    // does not wait for the file's end).
    void Tick();
    // Hands on the steps still held.
    void Flush();

private:
    void ShowWhenDue();

    ProgressCallback target_;
    std::function<uint32_t()> tickCount_;
    uint32_t interval_;
    uint32_t lastShown_ = 0;
    bool shownOnce_ = false;
    int32_t held_ = 0;
};

}  // namespace pd
