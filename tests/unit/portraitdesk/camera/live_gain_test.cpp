// The live gain rule and the start-up / after-flash restore that sends it.
#include "portraitdesk/camera/live_gain.h"

#include <gtest/gtest.h>

#include <limits>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

// LiveGain adds the offset to the lock gain and holds the sum to 0–255: 10 + 250 = 260 gives 255,
// and -7 + 3 = -4 gives 0.
TEST(LiveGainTest, OffsetPlusLockGainWithinTheRegister) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t offset;
        int32_t lockGain;
        int32_t gain;
    };
    // The int32 extremes require a sum that does not wrap: kMax + kMax gives 255, kMin + kMin
    // gives 0, and kMax + kMin, which is -1, gives 0.
    const Case cases[] = {
        {3, 200, 203}, {10, 250, 255}, {5, 250, 255},     {-7, 3, 0},      {-2, 2, 0},
        {0, 255, 255}, {50, 0, 50},    {kMax, kMax, 255}, {kMin, kMin, 0}, {kMax, kMin, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiveGain(c.offset, c.lockGain), c.gain) << c.offset << " + " << c.lockGain;
    }
}

// With lock gain 250 and offset 10 the page sends 255: the restore must too.
TEST(LiveGainTest, TheRestoreSendsTheLimitedGains) {
    // Auto White 1 takes the locked-gain path. After confirming chroma 3, sharpness 9 and the lock
    // read of 5, the restore writes LiveGain(10, 250) = 255 for red once and LiveGain(-7, 3) = 0
    // for blue twice.
    Station station;
    StationSettings& settings = station.settings;
    settings.chromaLevel = 3;
    settings.sharpness = 9;
    settings.autoWhite = 1;
    settings.redPreviewOffset = 10;
    settings.redLockGain = 250;
    settings.bluePreviewOffset = -7;
    settings.blueLockGain = 3;
    // Each scripted answer equals the value just written, so every confirm succeeds on its first
    // poll.
    station.camera.Answer(32, 29, {3});
    station.camera.Answer(174, 29, {9});
    station.camera.Answer(169, 29, {5});
    station.operations.ApplyLiveSettings();
    const Log expected = Concat({{Data(3), Cmd(31)},
                                 ConfirmedAtOnce(32, 3),
                                 {Data(9), Cmd(178)},
                                 ConfirmedAtOnce(174, 9),
                                 {Cmd(12)},
                                 ConfirmedAtOnce(169, 5),
                                 {Data(255), Pause(20), Cmd(142), Pause(20)},
                                 Repeat(2, {Data(0), Pause(100), Cmd(143), Pause(50)})});
    EXPECT_EQ(station.log, expected);
}

}  // namespace
}  // namespace pd::testing
