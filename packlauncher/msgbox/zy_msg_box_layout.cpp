/*
 * Holds the box geometry as plain arithmetic with no Win32 calls: the window code measures things
 * (text extents, system metrics, client size) and applies the sizes and rectangles returned. The
 * order is font height, line height, text control size, optional widening for bold, window size,
 * then centring; once the window exists, the text and button places are taken from its client
 * size.
 */
#include "packlauncher/msgbox/zy_msg_box_layout.h"

#include <algorithm>

#include "packlauncher/support/sub.h"

namespace pd {
namespace {

// Added to the widest measured line.
constexpr int32_t kTextPadding = 10;
constexpr int32_t kBoldStep = 10;
constexpr int32_t kBoldSteps = 20;
// Text controls narrower than this get a side margin of 64 instead of 32.
constexpr int32_t kNarrowText = 200;
// Text controls lower than this get a text band of 90 instead of 64.
constexpr int32_t kLowText = 39;
constexpr int32_t kTextAboveBottom = 39;
constexpr int32_t kTextBandBelow = 36;
constexpr int32_t kButtonsFromBottom = 29;
constexpr int32_t kButtonsFromRight = 10;

}  // namespace

// Example: 8 points at 96 dpi gives 768 / 72 = 10 after truncation, so -10.
int32_t MsgBoxFontHeight(int32_t points, int32_t dpi) { return -(points * dpi / 72); }

// The font name is compared with SUB::SameText.
int32_t MsgBoxLineHeight(int32_t fontHeight, int32_t externalLeading, std::string_view fontName) {
    return fontHeight + externalLeading + (SUB::SameText(fontName, "MS PGothic") ? 1 : 0);
}

// Each line takes extent / 600 + 1 line heights. Example with line height 13 and extents 250 and
// 1300: 1 + 3 lines give height 52, and the width min(1310, 600) = 600. A line of exactly 600
// counts as two.
MsgBoxSize MsgBoxTextSize(const std::vector<int32_t>& lineExtents, int32_t lineHeight) {
    int32_t widest = 0;
    int32_t height = 0;
    for (const int32_t extent : lineExtents) {
        widest = std::max(widest, extent);
        height += (extent / kMsgBoxWrapWidth + 1) * lineHeight;
    }
    return {std::min(widest + kTextPadding, kMsgBoxWrapWidth), height};
}

int32_t MsgBoxWidthForBold(MsgBoxSize control,
                           const std::function<MsgBoxSize(int32_t width)>& askAt) {
    int32_t width = control.width;
    int32_t widestAsked = 0;
    // The first ask is at the measured width; up to 20 widenings follow, so at most 21 asks
    // reaching +200. Example: width 300, height 26; asked at 300 the control wants 39 high, at 310
    // it wants 26, so 310 is returned.
    for (int32_t step = 0;; ++step) {
        const MsgBoxSize asked = askAt(width);
        widestAsked = std::max(widestAsked, asked.width);
        if (asked.height <= control.height) return width;
        if (step == kBoldSteps) break;
        width += kBoldStep;
    }
    // When nothing fits, the result is the widest width the control asked for plus 10, not the
    // last width tried.
    return widestAsked + kTextPadding;
}

MsgBoxSize MsgBoxWindowSize(MsgBoxSize control, int32_t frameWidth, int32_t frameHeight,
                            int32_t captionHeight) {
    // Example: control 180x13, frame 3, caption 18: width 180 + 6 + 128 + 54 = 368, height 13 + 6
    // + 90 + 18 + 36 = 163; 368 is above the minimum 360, so it stays.
    const int32_t margin = control.width < kNarrowText ? 64 : 32;
    const int32_t width = control.width + 2 * frameWidth + 2 * margin + kMsgBoxStripWidth;
    const int32_t textBand = control.height < kLowText ? 90 : 64;
    const int32_t height =
        control.height + 2 * frameHeight + textBand + captionHeight + kTextBandBelow;
    return {std::max(width, kMsgBoxMinWidth), height};
}

// Example: an area 1000 wide gives left 316 for a box 368 wide; a box larger than the area gets a
// negative offset from the area's corner.
MsgBoxRect MsgBoxCentred(MsgBoxRect area, MsgBoxSize box) {
    return {area.left + (area.width - box.width) / 2, area.top + (area.height - box.height) / 2,
            box.width, box.height};
}

MsgBoxRect MsgBoxTextPlace(MsgBoxSize client, MsgBoxSize control) {
    // Rounded down, also when the box is narrower than the text would like.
    const auto half = [](int32_t value) { return value >= 0 ? value / 2 : (value - 1) / 2; };
    // Example: client 362x130 with control 180x13: left (362 - 180 - 54) / 2 + 54 = 118, top (130
    // - 13 - 36) / 2 = 40, height 130 - 40 - 39 = 51.
    const int32_t left = half(client.width - control.width - kMsgBoxStripWidth) + kMsgBoxStripWidth;
    const int32_t top = half(client.height - control.height - kTextBandBelow);
    return {left, top, control.width, client.height - top - kTextAboveBottom};
}

// Example: client 362x130 with two buttons: right edge 352, lefts 212 and 282, top 101. A count of
// 0 gives no places.
std::vector<MsgBoxRect> MsgBoxButtonPlaces(MsgBoxSize client, size_t count) {
    std::vector<MsgBoxRect> places;
    const int32_t right = client.width - kButtonsFromRight;
    const int32_t top = client.height - kButtonsFromBottom;
    for (size_t i = 0; i < count; ++i) {
        const auto fromRight = static_cast<int32_t>(count - i);
        places.push_back(
            {right - fromRight * kMsgBoxButtonWidth, top, kMsgBoxButtonWidth, kMsgBoxButtonHeight});
    }
    return places;
}

}  // namespace pd
