#include "portraitdesk/shell/review_layout.h"

namespace pd {
namespace {

// x relative to the picture's right edge; a width of 0 keeps the size.
struct Cell {
    int32_t dx, y, width, height;
};
struct Row {
    int32_t id;
    Cell byClass[3];
};

constexpr Row kColourRows[] = {
    // The group's title "Color Adjust" needs more room as the DPI grows.
    {1200, {{22, 5, 85, 500}, {16, 5, 105, 500}, {10, 5, 130, 500}}},
    {1203, {{47, 22, 30, 16}, {47, 22, 30, 16}, {47, 27, 35, 16}}},
    {1198, {{45, 40, 40, 145}, {45, 40, 40, 145}, {45, 50, 40, 145}}},
    {1201, {{40, 190, 0, 0}, {40, 190, 0, 0}, {45, 200, 40, 25}}},
    {1204, {{47, 245, 30, 16}, {47, 245, 30, 14}, {47, 240, 35, 16}}},
    {1199, {{45, 266, 40, 145}, {45, 266, 40, 145}, {45, 266, 40, 145}}},
    {1202, {{40, 420, 0, 0}, {45, 415, 40, 25}, {45, 415, 40, 25}}},
    {1171, {{27, 470, 75, 22}, {27, 470, 75, 22}, {27, 470, 75, 22}}},
};

constexpr int32_t kViewFullImageId = 1232;

}  // namespace

std::vector<ControlPlacement> ColourControlsLayout(int32_t dpiClass, int32_t displayWidth,
                                                   int32_t displayHeight,
                                                   int32_t previewCropHeight) {
    std::vector<ControlPlacement> placements;
    if (dpiClass < 1 || dpiClass > 3) return placements;
    for (const Row& row : kColourRows) {
        const Cell& cell = row.byClass[dpiClass - 1];
        const bool keep = cell.width == 0;
        placements.push_back(
            {row.id, displayWidth + cell.dx, cell.y, cell.width, cell.height, keep, true});
    }
    // "View Full Image" has a place only in class 1: under the picture's top
    // part on small displays, lower down on large ones.
    if (dpiClass == 1) {
        const bool small = displayHeight < 545;
        placements.push_back({kViewFullImageId, displayWidth + 15, small ? previewCropHeight : 550,
                              small ? 90 : 100, 22, false, true});
    }
    return placements;
}

std::vector<ControlPlacement> ReviewButtonsLayout(int32_t displayWidth, int32_t displayHeight) {
    const int32_t half = displayWidth / 2;
    return {{1029, 0, displayHeight, half, 25, false, true},
            {1028, half, displayHeight, half, 25, false, true}};
}

}  // namespace pd
