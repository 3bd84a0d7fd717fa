// The camera's status registers (exposure, white balance, focus, ...) as the status
// queries read them back, including a confirmation that can lag behind a setting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace camsim {

enum class StatusKind { Exposure, White, Focus, Gain, Shutter, Iris, Sharpness, Chroma, Count };

// What a status query answers while a new setting is not yet confirmed.
constexpr int32_t kStatusUnconfirmed = -1;

class StatusBoard {
public:
    // Stores a new status; the next lateQueries queries of that kind still answer
    // kStatusUnconfirmed.
    void Set(StatusKind kind, int32_t value, int32_t lateQueries = 0);
    // Answers a status query.
    int32_t Query(StatusKind kind);
    // The stored value, without counting as a query.
    int32_t Value(StatusKind kind) const { return slots_[Index(kind)].value; }

private:
    struct Slot {
        int32_t value = 0;
        int32_t queriesUntilConfirmed = 0;
    };
    static std::size_t Index(StatusKind kind) { return static_cast<std::size_t>(kind); }

    std::array<Slot, static_cast<std::size_t>(StatusKind::Count)> slots_{};
};

}  // namespace camsim
