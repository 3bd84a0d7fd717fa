// The progress throttle: steps that come faster than the repaint interval are
// held and handed on together; the bars still end where every step leads.
#include "packlauncher/package/progress_throttle.h"

#include <gtest/gtest.h>

#include <vector>

#include "packlauncher/support/progress_modes.h"

namespace pd {
namespace {

// Resets as -count-1, each batch of steps as its size.
struct Bars {
    void Report(int32_t mode, int32_t count) {
        calls.push_back(mode == kProgressReset ? -count - 1 : count);
        if (mode == kProgressStep) steps += count;
    }
    uint32_t now = 1000;
    int32_t steps = 0;
    std::vector<int32_t> calls;
};

ProgressThrottle MakeThrottle(Bars& bars) {
    return ProgressThrottle([&bars](int32_t mode, int32_t count) { bars.Report(mode, count); },
                            [&bars] { return bars.now; }, 33);
}

TEST(ProgressThrottle, ManyQuickStepsReachTheBarsInFewBatchesAndAllArrive) {
    Bars bars;
    ProgressThrottle throttle = MakeThrottle(bars);
    throttle.Report(kProgressReset, 5000);
    // 5000 files in one second, a millisecond apart every fifth file.
    for (int32_t file = 0; file < 5000; ++file) {
        if (file % 5 == 0) ++bars.now;
        throttle.Report(kProgressStep, 0);
    }
    throttle.Flush();
    EXPECT_EQ(bars.steps, 5000);
    EXPECT_EQ(bars.calls.front(), -5001);
    // One batch per 33 ms, plus the first step and the final flush.
    EXPECT_LE(bars.calls.size(), 1u + 1000u / 33u + 3u);
}

TEST(ProgressThrottle, SlowStepsPassAtOnceAndHeldOnesGoOnATickOrAReset) {
    Bars bars;
    ProgressThrottle throttle = MakeThrottle(bars);
    throttle.Report(kProgressStep, 0);  // the first step shows at once
    bars.now += 40;
    throttle.Report(kProgressStep, 0);  // an interval later: at once
    bars.now += 5;
    throttle.Report(kProgressStep, 0);  // held
    EXPECT_EQ(bars.steps, 2);
    throttle.Tick();  // too early
    EXPECT_EQ(bars.steps, 2);
    bars.now += 30;
    throttle.Tick();  // the interval has passed: a long file does not hold it
    EXPECT_EQ(bars.steps, 3);
    bars.now += 1;
    throttle.Report(kProgressStep, 0);  // held, then replaced by the reset
    throttle.Report(kProgressReset, 7);
    throttle.Flush();
    EXPECT_EQ(bars.steps, 3);
    EXPECT_EQ(bars.calls, (std::vector<int32_t>{1, 1, 1, -8}));
}

}  // namespace
}  // namespace pd
