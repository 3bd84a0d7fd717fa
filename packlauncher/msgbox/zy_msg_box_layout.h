// The geometry of a message box, in pixels: the text control measured from the
// text's lines, the box around it, and where the text and the buttons go.
//
//   +--------------------------------------+
//   |strip| (margin)  text control          |   strip: 54 wide, left side
//   | 54  |                                 |
//   |-----+---------------------------------|   37 above the bottom: a line
//   |              [ 70x23 ][ 70x23 ]  10   |   buttons 29 above the bottom
//   +--------------------------------------+
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pd {

struct MsgBoxSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MsgBoxSize&) const = default;
};

struct MsgBoxRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MsgBoxRect&) const = default;
};

inline constexpr int32_t kMsgBoxStripWidth = 54;
inline constexpr int32_t kMsgBoxWrapWidth = 600;
inline constexpr int32_t kMsgBoxMinWidth = 360;
inline constexpr int32_t kMsgBoxButtonWidth = 70;
inline constexpr int32_t kMsgBoxButtonHeight = 23;
inline constexpr int32_t kMsgBoxButtonBandTop = 37;  // from the client bottom
inline constexpr int32_t kMsgBoxIconLeft = 11;
inline constexpr int32_t kMsgBoxIconTop = 20;

// The font height for a size in points on a screen of `dpi` dots per inch: a
// negative height asks for the character height (size x dpi / 72, truncated).
int32_t MsgBoxFontHeight(int32_t points, int32_t dpi);

// One line of text: font height plus external leading, one more for the font
// "MS PGothic" (whose lines the control sets one pixel apart).
int32_t MsgBoxLineHeight(int32_t fontHeight, int32_t externalLeading, std::string_view fontName);

// The text control for lines of these extents: as wide as the widest line plus
// 10, at most 600; each line as many line heights as it needs at 600 pixels.
MsgBoxSize MsgBoxTextSize(const std::vector<int32_t>& lineExtents, int32_t lineHeight);

// Bold text is wider than measured: widens the control in steps of 10 pixels
// until the height the control asks for at that width fits, at most 20 times;
// then takes the widest width asked for plus 10. `askAt` sets the control to a
// width and returns the size it requests.
int32_t MsgBoxWidthForBold(MsgBoxSize control,
                           const std::function<MsgBoxSize(int32_t width)>& askAt);

// The box's window size for a text control of size `control`.
MsgBoxSize MsgBoxWindowSize(MsgBoxSize control, int32_t frameWidth, int32_t frameHeight,
                            int32_t captionHeight);

// The top-left corner that centres `box` in `area`.
MsgBoxRect MsgBoxCentred(MsgBoxRect area, MsgBoxSize box);

// The text control's place in a client area of size `client`.
MsgBoxRect MsgBoxTextPlace(MsgBoxSize client, MsgBoxSize control);

// The buttons, left to right: right-aligned, touching, the last one ending 10
// pixels from the right edge, 29 pixels above the bottom.
std::vector<MsgBoxRect> MsgBoxButtonPlaces(MsgBoxSize client, size_t count);

}  // namespace pd
