/*
 * Keeps up to 2001 window records, scores each by the kept windows it is root owner of, its title
 * and its visibility, and picks the best.
 */
#include "packlauncher/process/process_analizer.h"

namespace pd {

bool TAnalizer::Add(const Window& window) {
    if (windows_.size() >= kMaxWindows) return false;
    windows_.push_back(window);
    return true;
}

uint16_t TAnalizer::ScoreOf(size_t index) const {
    const Window& scored = windows_.at(index);
    uint32_t owned = 0;
    for (const Window& other : windows_) {
        // An unowned window has itself as root owner, so it counts itself and scores at least 4.
        if (other.rootOwner == scored.handle) ++owned;
    }
    // At most 2001 * 4 + 3: fits 16 bits.
    return static_cast<uint16_t>(owned * 4 + (scored.hasTitle ? 2 : 0) + (scored.visible ? 1 : 0));
}

uint64_t TAnalizer::BestWindow() const {
    uint64_t best = 0;
    int32_t bestScore = -1;
    for (size_t i = 0; i < windows_.size(); ++i) {
        const int32_t score = ScoreOf(i);
        // Strict > keeps the earlier window on a tie; the start value -1 lets a first window
        // scoring 0 win.
        if (score > bestScore) {
            bestScore = score;
            best = windows_[i].handle;
        }
    }
    return best;
}

}  // namespace pd
