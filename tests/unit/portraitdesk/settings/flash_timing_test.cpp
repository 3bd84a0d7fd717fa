/*
 * Checks that SendFlashTiming sends its three timing values through the camera port in a fixed
 * order. A single shared log records camera writes and clock pauses, so the test can check how
 * they are interleaved as well as what was written.
 */
#include "portraitdesk/settings/flash_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

// One log for camera writes and pauses, so their interleaving is checked.
struct Log {
    std::vector<std::string> lines;
};

// Records every SetControl call as one log line and returns 0 for it. The remaining port methods
// do nothing and report 0.
class LoggingCamera : public CameraPort {
public:
    explicit LoggingCamera(Log& log) : log_(log) {}
    int32_t Open() override { return 0; }
    void Close() override {}
    int32_t SetControl(int32_t control, int32_t value, int32_t size) override {
        log_.lines.push_back("set " + std::to_string(control) + "=" + std::to_string(value) +
                             " size " + std::to_string(size));
        return 0;
    }
    int32_t GetControl(int32_t) override { return 0; }
    int32_t GetImage(uint8_t*, uint32_t) override { return 0; }
    void GetFaceInfo(vc::VcFaceInfo&) override {}

private:
    Log& log_;
};

class LoggingClock : public Clock {
public:
    explicit LoggingClock(Log& log) : log_(log) {}
    void Pause(uint32_t ms) override { log_.lines.push_back("pause " + std::to_string(ms)); }

private:
    Log& log_;
};

// Each value is written to control 29, then comes a pause, then a fixed code is written to control
// 11. The pause before the frame delay's code is 100 ms; the other two pauses are 10 ms.
TEST(SendFlashTiming, WritesEachValueThenItsCommand) {
    Log log;
    LoggingCamera camera(log);
    LoggingClock clock(log);
    StationSettings settings;
    settings.flashStart = 610;
    settings.flashEnd = 720;
    settings.frameDelay = 3;

    SendFlashTiming(camera, clock, settings);

    // The three values from the settings appear in the order start, end, frame delay. Every write
    // has size 4.
    const std::vector<std::string> expected = {
        "set 29=610 size 4", "pause 10",  "set 11=127 size 4",
        "set 29=720 size 4", "pause 10",  "set 11=128 size 4",
        "set 29=3 size 4",   "pause 100", "set 11=129 size 4",
    };
    EXPECT_EQ(log.lines, expected);
}

}  // namespace
}  // namespace pd
