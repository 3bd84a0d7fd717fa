#include <gtest/gtest.h>

#include "display_geometry.h"
#include "main_layout.h"
#include "review_layout.h"

namespace pd {
namespace {

const ControlPlacement* Find(const MainLayout& layout, int32_t id) {
    for (const ControlPlacement& placement : layout.controls) {
        if (placement.id == id) return &placement;
    }
    return nullptr;
}

TEST(DpiClass, BoundariesOfEveryClass) {
    struct Case {
        int32_t dpi;
        int32_t expected;
    };
    const Case cases[] = {{72, 0},  {90, 0},  {91, 1},  {96, 1},  {109, 1}, {110, 0},
                          {115, 0}, {116, 2}, {120, 2}, {124, 2}, {125, 0}, {135, 0},
                          {136, 3}, {144, 3}, {149, 3}, {150, 0}, {151, 3}, {168, 3},
                          {192, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(DpiClassFromDpi(c.dpi), c.expected) << "dpi " << c.dpi;
    }
}

TEST(MainLayout, ClassZeroMovesNothing) {
    const MainLayout layout = ComputeMainLayout(0, 480, 640);
    EXPECT_FALSE(layout.applies);
    EXPECT_TRUE(layout.controls.empty());
}

TEST(MainLayout, DefaultDisplayAt96Dpi) {
    const MainLayout layout = ComputeMainLayout(1, 480, 640);
    ASSERT_TRUE(layout.applies);
    EXPECT_EQ(layout.windowWidth, 610);
    EXPECT_EQ(layout.windowHeight, 710);

    const ControlPlacement* capture = Find(layout, 1023);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->x, 0);
    EXPECT_EQ(capture->y, 641);
    EXPECT_EQ(capture->width, 480);
    EXPECT_EQ(capture->height, 25);
    EXPECT_TRUE(capture->show);

    // g = 128: the brightness group sits one g down, the AutoCrop group four.
    const ControlPlacement* brightness = Find(layout, 1095);
    EXPECT_EQ(brightness->x, 483);
    EXPECT_EQ(brightness->y, 138);
    const ControlPlacement* autoCrop = Find(layout, 1244);
    EXPECT_EQ(autoCrop->y, 4 * 128 + 15);
}

TEST(MainLayout, KeptSizesAndVisibilityRules) {
    struct Case {
        int32_t dpiClass;
        int32_t id;
        bool keepSize;
        bool show;
    };
    const Case cases[] = {
        {1, 1008, true, false},   // size kept: position only
        {1, 1206, true, false},   // "Auto White" keeps its size in class 1 only
        {2, 1206, false, true},
        {3, 1206, false, true},
        {1, 1245, true, false},
        {2, 1245, false, true},
        {1, 1093, false, false},  // the "Zoom" group is sized but not shown
        {3, 1097, false, false},  // nor the "Use Flash" group
        {1, 1026, false, false},  // nor the radio buttons
        {2, 1027, false, false},
        {1, 1259, false, true},
    };
    for (const Case& c : cases) {
        const MainLayout layout = ComputeMainLayout(c.dpiClass, 480, 640);
        const ControlPlacement* placement = Find(layout, c.id);
        ASSERT_NE(placement, nullptr) << c.id;
        EXPECT_EQ(placement->keepSize, c.keepSize) << "class " << c.dpiClass << " id " << c.id;
        EXPECT_EQ(placement->show, c.show) << "class " << c.dpiClass << " id " << c.id;
    }
}

TEST(MainLayout, WindowSizePerClassHasAFloor) {
    struct Case {
        int32_t dpiClass, dw, dh, width, height;
    };
    const Case cases[] = {
        {1, 480, 640, 610, 710}, {1, 375, 300, 505, 480},   // max(DH + 70, 480)
        {2, 480, 640, 620, 720}, {2, 400, 380, 540, 480},
        {3, 540, 720, 705, 810}, {3, 480, 300, 645, 460},   // max(DH + 110, 480) - 20
    };
    for (const Case& c : cases) {
        const MainLayout layout = ComputeMainLayout(c.dpiClass, c.dw, c.dh);
        EXPECT_EQ(layout.windowWidth, c.width) << c.dpiClass;
        EXPECT_EQ(layout.windowHeight, c.height) << c.dpiClass;
    }
}

TEST(MainLayout, Class3ColumnPositions) {
    const MainLayout layout = ComputeMainLayout(3, 540, 720);  // g = 144
    const ControlPlacement* darker = Find(layout, 1007);
    EXPECT_EQ(darker->x, 540 + 75);
    EXPECT_EQ(darker->y, 144 + 30);
    const ControlPlacement* flashOn = Find(layout, 1027);
    EXPECT_EQ(flashOn->y, 2 * 144 + 90);
    EXPECT_EQ(flashOn->width, 105);
    const ControlPlacement* adjust = Find(layout, 1044);
    EXPECT_EQ(adjust->x, 551);
    EXPECT_EQ(adjust->y, 721);
    EXPECT_EQ(adjust->width, 110);
}

TEST(DisplayGeometry, CentredCropOfThePreview) {
    struct Case {
        int32_t cropW, cropH, dpiClass, rotation;
        DisplayGeometry expected;
    };
    const Case cases[] = {
        {540, 720, 1, 0, {0, 120, 540, 720, 480, 640}},
        {400, 640, 1, 0, {70, 160, 400, 640, 480, 640}},
        {400, 640, 1, 1, {40, 0, 400, 640, 480, 640}},   // rotated: centred in 480 x 640
        {400, 640, 2, 2, {40, 0, 400, 640, 480, 640}},
        {400, 640, 3, 1, {70, 160, 400, 640, 480, 640}},  // not after a class 3 layout
        {400, 640, 0, 2, {70, 160, 400, 640, 480, 640}},
    };
    for (const Case& c : cases) {
        const DisplayGeometry g = ComputeDisplayGeometry(c.cropW, c.cropH, 480, 640, c.dpiClass,
                                                         c.rotation);
        EXPECT_EQ(g.sourceX, c.expected.sourceX);
        EXPECT_EQ(g.sourceY, c.expected.sourceY);
        EXPECT_EQ(g.sourceWidth, c.expected.sourceWidth);
        EXPECT_EQ(g.sourceHeight, c.expected.sourceHeight);
        EXPECT_EQ(g.destinationWidth, 480);
        EXPECT_EQ(g.destinationHeight, 640);
    }
}

TEST(ReviewLayout, ColourColumnPerClassAndTheFullImageButton) {
    EXPECT_TRUE(ColourControlsLayout(0, 480, 640, 720).empty());

    const auto class1 = ColourControlsLayout(1, 480, 640, 720);
    const auto find = [](const std::vector<ControlPlacement>& list, int32_t id) {
        for (const ControlPlacement& p : list) {
            if (p.id == id) return p;
        }
        return ControlPlacement{-1, 0, 0, 0, 0, false, false};
    };
    EXPECT_EQ(find(class1, 1200).x, 502);
    EXPECT_EQ(find(class1, 1200).height, 500);
    EXPECT_TRUE(find(class1, 1201).keepSize);
    EXPECT_EQ(find(class1, 1202).x, 520);
    // DH 545 and above: the button sits at 550, 100 wide.
    EXPECT_EQ(find(class1, 1232).y, 550);
    EXPECT_EQ(find(class1, 1232).width, 100);
    // Below: at the preview crop's height, 90 wide ("1/1" shown at 540 x 540).
    const auto square = ColourControlsLayout(1, 540, 540, 540);
    EXPECT_EQ(find(square, 1232).y, 540);
    EXPECT_EQ(find(square, 1232).width, 90);

    const auto class2 = ColourControlsLayout(2, 480, 640, 720);
    EXPECT_EQ(find(class2, 1232).id, -1) << "not placed outside class 1";
    EXPECT_FALSE(find(class2, 1202).keepSize);
    EXPECT_EQ(find(class2, 1204).height, 14);
    const auto class3 = ColourControlsLayout(3, 480, 640, 720);
    EXPECT_EQ(find(class3, 1198).y, 50);
    EXPECT_EQ(find(class3, 1201).y, 200);
}

TEST(ReviewLayout, SaveButtonsShareTheRowUnderThePicture) {
    const auto buttons = ReviewButtonsLayout(481, 640);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].id, 1029);  // "Save" on the left
    EXPECT_EQ(buttons[0].x, 0);
    EXPECT_EQ(buttons[1].x, 240);    // "Don't Save" from DW / 2
    EXPECT_EQ(buttons[1].width, 240);
    EXPECT_EQ(buttons[1].y, 640);
}

}  // namespace
}  // namespace pd
