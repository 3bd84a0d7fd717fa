#include "camsim/camera_status.h"

namespace camsim {

void StatusBoard::Set(StatusKind kind, int32_t value, int32_t lateQueries) {
    Slot& slot = slots_[Index(kind)];
    slot.value = value;
    slot.queriesUntilConfirmed = lateQueries > 0 ? lateQueries : 0;
}

int32_t StatusBoard::Query(StatusKind kind) {
    Slot& slot = slots_[Index(kind)];
    if (slot.queriesUntilConfirmed > 0) {
        --slot.queriesUntilConfirmed;
        return kStatusUnconfirmed;
    }
    return slot.value;
}

}  // namespace camsim
