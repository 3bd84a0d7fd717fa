// The main window's layout for the screen's DPI: which layout class a DPI falls
// in, and where each control goes around the picture area of "Display Width" by
// "Display Height" pixels. Portable: the dialog applies the result.
#pragma once

#include <cstdint>
#include <vector>

namespace pd {

// 0 keeps the template layout; 1 is about 96 DPI, 2 about 120, 3 about 144 and up.
int32_t DpiClassFromDpi(int32_t horizontalDpi);

struct ControlPlacement {
    int32_t id;
    int32_t x, y;
    int32_t width, height;  // meaningful only when keepSize is false
    bool keepSize;          // only the position changes
    bool show;              // made visible by the layout
};

struct MainLayout {
    bool applies = false;   // false for class 0: nothing moves
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    std::vector<ControlPlacement> controls;  // in the order they are placed
};

MainLayout ComputeMainLayout(int32_t dpiClass, int32_t displayWidth, int32_t displayHeight);

}  // namespace pd
