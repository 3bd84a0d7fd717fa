/*
 * Table lookups for the flash bands: a level is scanned against ascending band end levels, and a
 * band picks one row of the delta table its light selects.
 */
#include "portraitdesk/camera/flash_bands.h"

#include <array>

namespace pd {
namespace {

// Indexed by band - 1. Under fluorescent light band 3 adds more blue than bands 4
// and 5: that is how the cameras were tuned.
constexpr std::array<GainDelta, 8> kFluorescentDeltas = {{
    {-1, 1},
    {-1, 3},
    {-2, 12},
    {-2, 7},
    {-2, 11},
    {-3, 15},
    {-3, 17},
    {-4, 19},
}};
constexpr std::array<GainDelta, 8> kDefaultDeltas = {{
    {-2, 6},
    {-2, 8},
    {-2, 10},
    {-3, 12},
    {-3, 14},
    {-4, 18},
    {-4, 20},
    {-5, 22},
}};

struct BandEnd {
    int32_t lastLevel;
    int32_t band;
};
// Ascending lastLevel order matters, because the first entry at or above the level wins.
constexpr std::array<BandEnd, 8> kBandLastLevels = {{
    {11, 1},
    {15, 2},
    {18, 3},
    {21, 4},
    {24, 5},
    {27, 6},
    {29, 7},
    {32, 8},
}};

}  // namespace

std::optional<int32_t> DistanceBandFromIrisLevel(int32_t flashIrisLevel) {
    for (const BandEnd& entry : kBandLastLevels) {
        // Level 16 passes 11 and 15 and stops at 18, giving band 3. Levels below 1 give band 1.
        if (flashIrisLevel <= entry.lastLevel) return entry.band;
    }
    return std::nullopt;
}

GainDelta FlashColourDelta(int32_t band, FlashLight light) {
    // Band 0, the unset state, adds nothing.
    if (band < kFirstDistanceBand || band > kLastDistanceBand) return {0, 0};
    const auto& deltas = light == FlashLight::Fluorescent ? kFluorescentDeltas : kDefaultDeltas;
    return deltas[static_cast<size_t>(band - 1)];
}

}  // namespace pd
