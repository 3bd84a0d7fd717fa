// The inform window (module StubInformDlg), the part that needs no window: what
// a call does, the text font, and where the text and the link button go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "packlauncher/msgbox/zy_msg_box_layout.h"

namespace pd {

enum class InformAction {
    kNothing,   // no text and no link
    kOpenLink,  // no text: the link is opened at once
    kShowText,  // the window is shown
};

// What ShowInformDlg does for this text and (already trimmed) link.
InformAction ChooseInformAction(std::string_view text, std::string_view trimmedLink);

// The link without the spaces and control characters at its ends.
std::string TrimInformLink(std::string_view link);

// The text font's face: "Verdana", unless the given one is neither empty nor
// "Tahoma".
std::string InformTextFontName(std::string_view given);
inline constexpr int32_t kInformTextFontHeight = 15;

inline constexpr int32_t kInformButtonBand = 43;  // the link button's band at the bottom
inline constexpr int32_t kInformButtonWidth = 160;
inline constexpr int32_t kInformButtonHeight = 25;

struct InformLayout {
    MsgBoxRect text;
    std::optional<MsgBoxRect> button;  // only with a link
};

// The text fills the client area from x 3, less the button band with a link;
// the button is centred in the band.
InformLayout InformDlgLayout(MsgBoxSize client, bool hasLink);

}  // namespace pd
