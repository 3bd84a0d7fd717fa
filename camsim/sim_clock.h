// Time source of the simulated camera. The motor zoom, the scene's slight sway and
// the call-log timestamps all read it, so tests can step time by hand.
#pragma once

#include <chrono>
#include <cstdint>

namespace camsim {

class SimClock {
public:
    virtual ~SimClock() = default;
    // Milliseconds since an arbitrary fixed start.
    virtual uint64_t NowMs() const = 0;
};

// Real time, counted from the moment the clock is constructed.
class SteadyClock : public SimClock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    uint64_t NowMs() const override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time that moves only when told to.
class ManualClock : public SimClock {
public:
    uint64_t NowMs() const override { return now_; }
    void Advance(uint64_t ms) { now_ += ms; }

private:
    uint64_t now_ = 0;
};

}  // namespace camsim
