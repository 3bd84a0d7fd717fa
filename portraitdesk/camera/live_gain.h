// The live red or blue gain sent to the camera: the operator's offset on top
// of the locked gain, held to what the gain registers take. Every place that
// sends a live gain (the "Flesh Tones" page, the start-up and the restore
// after a flash capture) uses this one rule, so the live colour does not
// change between them.
#pragma once

#include <cstdint>

namespace pd {

constexpr int32_t kLowestGain = 0;
constexpr int32_t kHighestGain = 255;

// offset + lockGain, limited to kLowestGain..kHighestGain (no overflow for any
// pair of 32-bit values).
int32_t LiveGain(int32_t offset, int32_t lockGain);

}  // namespace pd
