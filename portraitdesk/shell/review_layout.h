// Where the review controls go: the colour-adjust column to the right of the
// captured picture, by the same DPI classes as the main layout, and the "Save"
// and "Don't Save" buttons under the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "portraitdesk/shell/main_layout.h"

namespace pd {

// The colour controls for a review; empty for class 0 (nothing is placed).
std::vector<ControlPlacement> ColourControlsLayout(int32_t dpiClass, int32_t displayWidth,
                                                   int32_t displayHeight,
                                                   int32_t previewCropHeight);

// "Save" at (0, DH) and "Don't Save" at (DW / 2, DH), each DW / 2 by 25.
std::vector<ControlPlacement> ReviewButtonsLayout(int32_t displayWidth, int32_t displayHeight);

}  // namespace pd
