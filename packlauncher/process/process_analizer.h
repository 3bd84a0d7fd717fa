// The window chooser: picks the main window among the top-level windows of one
// process. A window scores 4 for every kept window whose root owner it is
// (itself included), 2 when it has a title and 1 when it is visible; the highest
// score wins, the first enumerated on ties. So a hidden main window that owns a
// visible dialog wins over the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pd {

class TAnalizer {
public:
    static constexpr size_t kMaxWindows = 2001;

    struct Window {
        uint64_t handle = 0;
        uint64_t rootOwner = 0;  // end of the owner chain; the window itself when unowned
        bool hasTitle = false;
        bool visible = false;
    };

    // Returns false (and keeps nothing) once kMaxWindows are kept.
    bool Add(const Window& window);
    size_t Count() const { return windows_.size(); }

    uint16_t ScoreOf(size_t index) const;
    // 0 when no window was kept.
    uint64_t BestWindow() const;

private:
    std::vector<Window> windows_;
};

}  // namespace pd
