/*
 * One clamp rule for every live gain.
 */
#include "portraitdesk/camera/live_gain.h"

#include <algorithm>

namespace pd {

int32_t LiveGain(int32_t offset, int32_t lockGain) {
    // An offset of -5 on a lock gain of 3 sums to -2, which clamps to 0.
    const int64_t sum = int64_t{offset} + lockGain;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, kLowestGain, kHighestGain));
}

}  // namespace pd
