// The geometry of a message box: text measurement and wrapping, widening for
// bold text, the box around the text, and the places of text and buttons.
#include "packlauncher/msgbox/zy_msg_box_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace pd {
namespace {

TEST(ZyMsgBoxLayoutTest, FontHeightAndLineHeight) {
    EXPECT_EQ(MsgBoxFontHeight(8, 96), -10);  // 10.67 truncated
    EXPECT_EQ(MsgBoxFontHeight(9, 120), -15);
    EXPECT_EQ(MsgBoxLineHeight(13, 0, "Tahoma"), 13);
    EXPECT_EQ(MsgBoxLineHeight(13, 2, "MS PGothic"), 16);
    EXPECT_EQ(MsgBoxLineHeight(13, 2, "ms pgothic"), 16);
    EXPECT_EQ(MsgBoxLineHeight(13, 2, "MS Gothic"), 15);
}

TEST(ZyMsgBoxLayoutTest, TextSizeWrapsLongLinesAt600Pixels) {
    const struct {
        std::vector<int32_t> extents;
        MsgBoxSize expected;
    } cases[] = {
        {{100, 50}, {110, 26}},  {{0}, {10, 13}},    {{589}, {599, 13}},
        {{599}, {600, 13}},      {{600}, {600, 26}},  // exactly one wrap width takes a second line
        {{1250, 40}, {600, 52}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxTextSize(c.extents, 13), c.expected) << c.extents.front();
    }
}

TEST(ZyMsgBoxLayoutTest, BoldTextWidensInStepsOfTenUntilItFits) {
    std::vector<int32_t> asked;
    // The control fits its 26 pixels from 230 pixels on.
    const int32_t width = MsgBoxWidthForBold({200, 26}, [&](int32_t w) {
        asked.push_back(w);
        return MsgBoxSize{w, w >= 230 ? 26 : 39};
    });
    EXPECT_EQ(width, 230);
    EXPECT_EQ(asked, (std::vector<int32_t>{200, 210, 220, 230}));

    asked.clear();
    EXPECT_EQ(MsgBoxWidthForBold({200, 26},
                                 [&](int32_t w) {
                                     asked.push_back(w);
                                     return MsgBoxSize{w, 13};
                                 }),
              200);
    EXPECT_EQ(asked.size(), 1u);
}

TEST(ZyMsgBoxLayoutTest, BoldTextThatNeverFitsTakesTheWidestRequestPlusTen) {
    std::vector<int32_t> asked;
    const int32_t width = MsgBoxWidthForBold({200, 26}, [&](int32_t w) {
        asked.push_back(w);
        return MsgBoxSize{w + 3, 52};
    });
    ASSERT_EQ(asked.size(), 21u);  // the measured width and 20 steps
    EXPECT_EQ(asked.back(), 400);
    EXPECT_EQ(width, 413);
}

TEST(ZyMsgBoxLayoutTest, BoxSizeAroundTheText) {
    const struct {
        MsgBoxSize control;
        MsgBoxSize expected;
    } cases[] = {
        {{300, 100}, {300 + 6 + 64 + 54, 100 + 6 + 64 + 18 + 36}},
        {{200, 39}, {360, 39 + 6 + 64 + 18 + 36}},  // margins of 32: below the minimum width
        {{199, 38}, {199 + 6 + 128 + 54, 38 + 6 + 90 + 18 + 36}},  // narrow: margins of 64; low
        {{120, 13}, {360, 13 + 6 + 90 + 18 + 36}},
        {{250, 13}, {250 + 6 + 64 + 54, 13 + 6 + 90 + 18 + 36}},
        {{600, 200}, {600 + 6 + 64 + 54, 200 + 6 + 64 + 18 + 36}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxWindowSize(c.control, 3, 3, 18), c.expected)
            << c.control.width << "x" << c.control.height;
    }
}

TEST(ZyMsgBoxLayoutTest, TextPlaceInTheClientArea) {
    EXPECT_EQ(MsgBoxTextPlace({418, 200}, {300, 100}), (MsgBoxRect{86, 32, 300, 129}));
    EXPECT_EQ(MsgBoxTextPlace({419, 201}, {300, 100}), (MsgBoxRect{86, 32, 300, 130}));
    // Too narrow a client (a wider frame than measured): still rounded down.
    EXPECT_EQ(MsgBoxTextPlace({301, 200}, {300, 100}).left, -27 + 54);
    EXPECT_EQ(MsgBoxTextPlace({299, 200}, {300, 100}).left, -28 + 54);
}

TEST(ZyMsgBoxLayoutTest, ButtonsAreRightAlignedAndTouching) {
    EXPECT_EQ(
        MsgBoxButtonPlaces({400, 200}, 3),
        (std::vector<MsgBoxRect>{{180, 171, 70, 23}, {250, 171, 70, 23}, {320, 171, 70, 23}}));
    EXPECT_EQ(MsgBoxButtonPlaces({354, 100}, 1), (std::vector<MsgBoxRect>{{274, 71, 70, 23}}));
}

TEST(ZyMsgBoxLayoutTest, CentredInTheWorkArea) {
    EXPECT_EQ(MsgBoxCentred({0, 0, 1280, 994}, {400, 201}), (MsgBoxRect{440, 396, 400, 201}));
    EXPECT_EQ(MsgBoxCentred({100, 30, 800, 600}, {400, 200}), (MsgBoxRect{300, 230, 400, 200}));
}

}  // namespace
}  // namespace pd
