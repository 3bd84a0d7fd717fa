#include "portraitdesk/photocheck/photo_check_bands.h"

#include <algorithm>
#include <cmath>

namespace pd {

bool Band::NearEdge(double value) const {
    if (!Contains(value)) return false;
    if (HasMin() && HasMax()) {
        // Each limit divided first: no difference of two finite limits overflows.
        const double margin = max / 10 - min / 10;
        return value < min + margin || value > max - margin;
    }
    if (HasMin()) return value < min + std::fabs(min) / 10;
    if (HasMax()) return value > max - std::fabs(max) / 10;
    return false;
}

Band EyeWidthBand(int32_t target) {
    const double t = std::max(target, 1);
    const double high = t + 0.04 * t;
    return {std::min(t + 4 - 0.04 * t, t), high};
}

}  // namespace pd
