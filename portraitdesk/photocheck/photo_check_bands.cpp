#include "portraitdesk/photocheck/photo_check_bands.h"

#include <cmath>

namespace pd {

bool Band::NearEdge(double value) const {
    if (!Contains(value)) return false;
    if (HasMin() && HasMax()) {
        const double margin = (max - min) / 10;
        return value < min + margin || value > max - margin;
    }
    if (HasMin()) return value < min + std::fabs(min) / 10;
    if (HasMax()) return value > max - std::fabs(max) / 10;
    return false;
}

Band EyeWidthBand(int32_t target) {
    const double t = target;
    return {t + 4 - 0.04 * t, t + 0.04 * t};
}

}  // namespace pd
