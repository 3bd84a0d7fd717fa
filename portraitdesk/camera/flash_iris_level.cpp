/*
 * Pure rules for the flash iris level, each clamping the level before it adds or divides.
 */
#include "portraitdesk/camera/flash_iris_level.h"

#include <algorithm>

namespace pd {

int32_t FlashIrisLevelAfterStep(int32_t level, bool brighter) {
    if (brighter) {
        // Limited first: the largest level must not overflow the step.
        const int32_t from = std::clamp(level, kLowestSteppedIrisLevel, kHighestSteppedIrisLevel);
        return std::min(kHighestSteppedIrisLevel, from + 1);
    }
    // A level of 30 steps down to 29, and 0 or any negative level becomes 1.
    return level <= kLowestSteppedIrisLevel ? kLowestSteppedIrisLevel : level - 1;
}

int32_t FlashIrisLevelForCapture(int32_t level) {
    return std::clamp(level, kFirstFlashIrisLevel, kLastFlashIrisLevel);
}

// Level 32 gives (32 + 1) / 2 = 16, and level 1 gives 1.
int32_t FlashIrisPosition(int32_t level) { return (FlashIrisLevelForCapture(level) + 1) / 2; }

}  // namespace pd
