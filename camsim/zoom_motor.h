// The motor zoom: a position in camera units that moves at a constant speed from
// the moment a zoom command arrives until it is stopped or meets an end stop.
#pragma once

#include <cstdint>

namespace camsim {

// Range of the zoom position, wide angle to full telephoto.
constexpr int32_t kZoomMin = 0;
constexpr int32_t kZoomMax = 30800;

// Motor speeds in position units per second.
constexpr int32_t kZoomSpeedSlow = 1500;
constexpr int32_t kZoomSpeedMedium = 4000;
constexpr int32_t kZoomSpeedFast = 9000;

int32_t ClampZoom(int64_t position);

class ZoomMotor {
public:
    explicit ZoomMotor(int32_t position = kZoomMin) : position_(ClampZoom(position)) {}

    // direction +1 zooms in (towards kZoomMax), -1 zooms out.
    void Start(int32_t direction, int32_t unitsPerSecond, uint64_t nowMs);
    void Stop(uint64_t nowMs);
    // Goes straight to the position (limited to the range); a running motion ends.
    void MoveTo(int64_t position, uint64_t nowMs);
    int32_t Position(uint64_t nowMs) const;
    bool Running() const { return velocity_ != 0; }

private:
    int32_t position_;      // where the motion started
    uint64_t startMs_ = 0;  // when it started
    int32_t velocity_ = 0;  // signed units per second, 0 = standing
};

}  // namespace camsim
