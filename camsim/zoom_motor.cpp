#include "camsim/zoom_motor.h"

namespace camsim {

int32_t ClampZoom(int64_t position) {
    if (position < kZoomMin) return kZoomMin;
    if (position > kZoomMax) return kZoomMax;
    return static_cast<int32_t>(position);
}

void ZoomMotor::Start(int32_t direction, int32_t unitsPerSecond, uint64_t nowMs) {
    position_ = Position(nowMs);
    startMs_ = nowMs;
    velocity_ = direction < 0 ? -unitsPerSecond : unitsPerSecond;
}

void ZoomMotor::Stop(uint64_t nowMs) {
    position_ = Position(nowMs);
    startMs_ = nowMs;
    velocity_ = 0;
}

void ZoomMotor::MoveTo(int64_t position, uint64_t nowMs) {
    position_ = ClampZoom(position);
    startMs_ = nowMs;
    velocity_ = 0;
}

int32_t ZoomMotor::Position(uint64_t nowMs) const {
    if (velocity_ == 0 || nowMs <= startMs_) return position_;
    // The elapsed time is capped: a full sweep of the range takes well under a minute.
    const int64_t elapsed =
        static_cast<int64_t>(nowMs - startMs_ > 600000 ? 600000 : nowMs - startMs_);
    return ClampZoom(position_ + static_cast<int64_t>(velocity_) * elapsed / 1000);
}

}  // namespace camsim
