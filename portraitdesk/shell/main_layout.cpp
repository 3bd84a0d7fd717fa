#include "main_layout.h"

#include <algorithm>

namespace pd {
namespace {

// Position and size relative to the picture area: x = DW + dx, y = rows * g + dy
// (g = DH / 5), or y = DH + dy for the row under the picture. A width of 0 keeps
// the control's size.
struct Cell {
    int32_t dx;
    int32_t rows;   // multiples of g; -1 = below the picture (DH), -2 = absolute x 0
    int32_t dy;
    int32_t width;
    int32_t height;
};

struct Row {
    int32_t id;
    bool showWhenSized;  // groups of the zoom and flash and the radio buttons stay as they are
    Cell byClass[3];
};

constexpr int32_t kBelow = -1;
constexpr int32_t kAtLeft = -2;

// Items in the order the layout places them.
constexpr Row kRows[] = {
    {1093, false, {{16, 0, 11, 80, 54}, {16, 0, 11, 80, 54}, {16, 0, 11, 105, 105}}},
    {1004, true, {{22, 0, 33, 25, 25}, {22, 0, 33, 25, 25}, {27, 0, 40, 35, 35}}},
    {1006, true, {{61, 0, 33, 25, 25}, {61, 0, 33, 25, 25}, {72, 0, 40, 35, 35}}},
    {1259, true, {{22, 0, 65, 75, 25}, {22, 0, 65, 75, 25}, {29, 0, 80, 80, 25}}},
    // The brightness group is wide enough for its longest title ("Flash
    // Brightness") and its label for "Brightness Level", at each class's DPI.
    {1095, true, {{3, 1, 10, 112, 100}, {3, 1, 10, 128, 100}, {3, 1, 10, 152, 120}}},
    {1008, true, {{20, 1, 30, 0, 0}, {20, 1, 30, 0, 0}, {20, 1, 30, 0, 0}}},
    {1007, true, {{58, 1, 30, 0, 0}, {58, 1, 30, 0, 0}, {75, 1, 30, 0, 0}}},
    {1096, true, {{8, 1, 60, 104, 14}, {8, 1, 60, 120, 16}, {8, 1, 75, 144, 20}}},
    {1033, true, {{25, 1, 80, 65, 20}, {25, 1, 80, 65, 20}, {45, 1, 95, 65, 20}}},
    {1023, true, {{0, kAtLeft, 1, 0, 25}, {0, kAtLeft, 1, 0, 25}, {0, kAtLeft, 1, 0, 25}}},
    {1097, false, {{14, 2, 50, 93, 55}, {14, 2, 50, 93, 55}, {14, 2, 40, 125, 80}}},
    {1026, false, {{20, 2, 65, 75, 16}, {20, 2, 65, 75, 16}, {20, 2, 65, 105, 16}}},
    {1027, false, {{20, 2, 85, 75, 16}, {20, 2, 85, 75, 16}, {20, 2, 90, 105, 16}}},
    {1206, true, {{16, 3, 50, 0, 0}, {10, 3, 50, 110, 22}, {11, 3, 60, 125, 22}}},
    {1244, true, {{11, 4, 15, 95, 72}, {11, 4, 15, 100, 80}, {11, 4, 14, 100, 80}}},
    {1129, true, {{43, 4, 30, 0, 0}, {43, 4, 30, 0, 0}, {43, 4, 30, 0, 0}}},
    {1245, true, {{20, 4, 55, 0, 0}, {23, 4, 58, 78, 22}, {23, 4, 62, 78, 22}}},
    {1044, true, {{11, kBelow, 1, 95, 25}, {11, kBelow, 1, 95, 25}, {11, kBelow, 1, 110, 25}}},
};

}  // namespace

int32_t DpiClassFromDpi(int32_t dpi) {
    if (dpi >= 91 && dpi <= 109) return 1;
    if (dpi >= 116 && dpi <= 124) return 2;
    if ((dpi >= 136 && dpi <= 149) || dpi > 150) return 3;
    return 0;
}

MainLayout ComputeMainLayout(int32_t dpiClass, int32_t displayWidth, int32_t displayHeight) {
    MainLayout layout;
    if (dpiClass < 1 || dpiClass > 3) return layout;
    const int32_t dw = displayWidth;
    const int32_t dh = displayHeight;
    const int32_t g = dh / 5;

    layout.applies = true;
    switch (dpiClass) {
        case 1:
            layout.windowWidth = dw + 130;
            layout.windowHeight = std::max(dh + 70, 480);
            break;
        case 2:
            layout.windowWidth = dw + 140;
            layout.windowHeight = std::max(dh + 80, 480);
            break;
        default:
            layout.windowWidth = dw + 165;
            layout.windowHeight = std::max(dh + 110, 480) - 20;
            break;
    }

    for (const Row& row : kRows) {
        const Cell& cell = row.byClass[dpiClass - 1];
        ControlPlacement placement{};
        placement.id = row.id;
        if (cell.rows == kAtLeft) {
            // CAPTURE spans the picture's width right below it.
            placement.x = 0;
            placement.y = dh + cell.dy;
            placement.width = dw;
            placement.height = cell.height;
        } else {
            placement.x = dw + cell.dx;
            placement.y = (cell.rows == kBelow ? dh : cell.rows * g) + cell.dy;
            placement.width = cell.width;
            placement.height = cell.height;
        }
        placement.keepSize = placement.width == 0;
        placement.show = !placement.keepSize && row.showWhenSized;
        layout.controls.push_back(placement);
    }
    return layout;
}

}  // namespace pd
