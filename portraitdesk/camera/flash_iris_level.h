// The flash iris level: the "IRIS" and "DARKER" steps of the main window and
// the iris position a flash still is taken with. The level comes from the
// settings file or the registry and may hold any 32-bit value, so every rule
// here limits it before doing arithmetic with it.
#pragma once

#include <cstdint>

namespace pd {

// The buttons step the level within 1..26.
constexpr int32_t kLowestSteppedIrisLevel = 1;
constexpr int32_t kHighestSteppedIrisLevel = 26;
// Levels with a flash distance band; also the levels with an iris position.
constexpr int32_t kFirstFlashIrisLevel = 1;
constexpr int32_t kLastFlashIrisLevel = 32;

// "IRIS" (brighter): one up, from at least 1, never past 26; a stored level
// above 26 comes down to 26. "DARKER": one down, never below 1; a level above
// 26 steps down from where it is.
int32_t FlashIrisLevelAfterStep(int32_t level, bool brighter);

// The level a flash still is prepared with: limited to 1..32.
int32_t FlashIrisLevelForCapture(int32_t level);

// The iris position of a level: half the limited level, rounded up (1..16).
int32_t FlashIrisPosition(int32_t level);

}  // namespace pd
