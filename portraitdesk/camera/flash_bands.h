// The flash distance bands: which band a flash iris level falls in, and how much
// red and blue each band adds to the flash base gains.
#pragma once

#include <cstdint>
#include <optional>

namespace pd {

constexpr int32_t kFirstDistanceBand = 1;
constexpr int32_t kLastDistanceBand = 8;

// Band of a flash iris level: up to 11 is band 1, ..., 30-32 is band 8. Levels above
// 32 have no band.
std::optional<int32_t> DistanceBandFromIrisLevel(int32_t flashIrisLevel);

struct GainDelta {
    int32_t red;
    int32_t blue;
};

// "Flash Color Correction" 1 (fluorescent light) or 0 (default).
enum class FlashLight { Default, Fluorescent };

// Red and blue added to the flash base gains for a band 1..8; {0, 0} outside.
GainDelta FlashColourDelta(int32_t band, FlashLight light);

}  // namespace pd
