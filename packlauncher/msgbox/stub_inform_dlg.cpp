/*
 * Decides what the inform window does, picks its text font and computes where its text and link
 * button go, all as plain functions of their inputs with no window involved.
 */
#include "packlauncher/msgbox/stub_inform_dlg.h"

#include "packlauncher/support/sub.h"

namespace pd {
namespace {

constexpr int32_t kTextLeft = 3;

}  // namespace

InformAction ChooseInformAction(std::string_view text, std::string_view trimmedLink) {
    // Text takes precedence: with text the window is shown even when there is also a link, which
    // then goes on the button.
    if (!text.empty()) return InformAction::kShowText;
    return trimmedLink.empty() ? InformAction::kNothing : InformAction::kOpenLink;
}

std::string TrimInformLink(std::string_view link) { return SUB::Trim(link); }

std::string InformTextFontName(std::string_view given) {
    if (given.empty() || SUB::SameText(given, "Tahoma")) return "Verdana";
    return std::string(given);
}

InformLayout InformDlgLayout(MsgBoxSize client, bool hasLink) {
    InformLayout layout;
    const int32_t textHeight = client.height - (hasLink ? kInformButtonBand : 0);
    // Example: a 400 x 300 client area with a link gives the text at (3, 0) sized 397 x 257, and
    // the button at (120, 266) sized 160 x 25.
    layout.text = {kTextLeft, 0, client.width - kTextLeft, textHeight};
    if (hasLink) {
        layout.button = MsgBoxRect{(client.width - kInformButtonWidth) / 2,
                                   textHeight + (kInformButtonBand - kInformButtonHeight) / 2,
                                   kInformButtonWidth, kInformButtonHeight};
    }
    return layout;
}

}  // namespace pd
