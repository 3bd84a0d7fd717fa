/*
 * Decides what the information dialog does and lays it out. It shows the text when there is some,
 * otherwise it opens the trimmed link if there is one. The font name is normalised, and the client
 * area is split between the text and an optional button band below it.
 */
#include "packlauncher/support/stub_inform_dlg.h"

namespace pd {
namespace {

constexpr int32_t kTextLeft = 3;

// Every byte up to the space, control characters included, counts as blank; bytes above 127 do
// not.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool SameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

InformAction ChooseInformAction(std::string_view text, std::string_view trimmedLink) {
    if (!text.empty()) return InformAction::kShowText;
    return trimmedLink.empty() ? InformAction::kNothing : InformAction::kOpenLink;
}

std::string TrimInformLink(std::string_view link) {
    while (!link.empty() && IsBlank(link.front())) link.remove_prefix(1);
    while (!link.empty() && IsBlank(link.back())) link.remove_suffix(1);
    return std::string(link);
}

std::string InformTextFontName(std::string_view given) {
    if (given.empty() || SameTextNoCase(given, "Tahoma")) return "Verdana";
    return std::string(given);
}

InformLayout InformDlgLayout(MsgBoxSize client, bool hasLink) {
    InformLayout layout;
    // With a link, the text keeps a 3-pixel left margin and gives up the button band at the
    // bottom. The button is centred across the width and within the height of that band.
    const int32_t textHeight = client.height - (hasLink ? kInformButtonBand : 0);
    layout.text = {kTextLeft, 0, client.width - kTextLeft, textHeight};
    if (hasLink) {
        layout.button = MsgBoxRect{(client.width - kInformButtonWidth) / 2,
                                   textHeight + (kInformButtonBand - kInformButtonHeight) / 2,
                                   kInformButtonWidth, kInformButtonHeight};
    }
    return layout;
}

}  // namespace pd
