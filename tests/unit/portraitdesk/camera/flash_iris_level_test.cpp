// The flash iris level's steps and its iris position, up to the 32-bit extremes
// a settings file or a registry value can hold.
#include "portraitdesk/camera/flash_iris_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pd {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(FlashIrisLevelStepTest, IrisAndDarker) {
    struct Case {
        int32_t level;
        bool brighter;
        int32_t after;
    };
    const Case cases[] = {
        {17, true, 18},  {26, true, 26},   {30, true, 26},          {0, true, 2},
        {-5, true, 2},   {kMax, true, 26}, {kMin, true, 2},         {17, false, 16},
        {1, false, 1},   {2, false, 1},    {0, false, 1},           {-5, false, 1},
        {30, false, 29}, {kMin, false, 1}, {kMax, false, kMax - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlashIrisLevelAfterStep(c.level, c.brighter), c.after)
            << "level " << c.level << (c.brighter ? " IRIS" : " DARKER");
    }
}

TEST(FlashIrisLevelStepTest, IrisPositionOfTheLimitedLevel) {
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 1},   {2, 1},   {17, 9},    {20, 10}, {31, 16},
        {32, 16}, {33, 16}, {kMax, 16}, {0, 1},   {kMin, 1},
    };
    for (const auto& [level, position] : cases) {
        EXPECT_EQ(FlashIrisPosition(level), position) << "level " << level;
    }
}

}  // namespace
}  // namespace pd
