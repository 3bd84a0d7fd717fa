// The buttons of each button set with their captions and ids, the default
// button, and the keys that choose or focus a button.
#include "packlauncher/msgbox/zy_msg_box_buttons.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "packlauncher/msgbox/zy_msg_box.h"

namespace pd {
namespace {

using Shown = std::vector<std::pair<std::string, int32_t>>;

Shown Describe(const std::vector<MsgBoxButton>& buttons) {
    Shown shown;
    for (const MsgBoxButton& button : buttons) shown.emplace_back(button.caption, button.id);
    return shown;
}

TEST(ZyMsgBoxButtonsTest, EachButtonSetShowsItsButtonsLeftToRight) {
    const std::pair<uint32_t, Shown> cases[] = {
        {kMsgBoxOk, {{"&OK", 1}}},
        {kMsgBoxOkCancel, {{"&OK", 1}, {"&Cancel", 2}}},
        {kMsgBoxAbortRetryIgnore, {{"&Abort", 3}, {"&Retry", 4}, {"&Ignore", 5}}},
        {kMsgBoxYesNoCancel, {{"&Yes", 6}, {"&No", 7}, {"&Cancel", 2}}},
        {kMsgBoxYesNo, {{"&Yes", 6}, {"&No", 7}}},
        {kMsgBoxRetryCancel, {{"&Retry", 4}, {"&Cancel", 2}}},
        {6, {{"&OK", 1}}},  // unknown sets show OK
    };
    for (const auto& [flags, expected] : cases) {
        SCOPED_TRACE(flags);
        // Icon and default-button bits do not change the set.
        EXPECT_EQ(Describe(MsgBoxButtons(flags | kMsgBoxIconStop | 0x100, kStdButtonCaptions)),
                  expected);
    }
}

TEST(ZyMsgBoxButtonsTest, CaptionsComeFromTheListByPosition) {
    const char* german = "|&Gut|&Abbrechen|&Ja|&Nein|A&bbruch|&Wiederholen|&Ignorieren|";
    EXPECT_EQ(Describe(MsgBoxButtons(kMsgBoxAbortRetryIgnore, german)),
              (Shown{{"A&bbruch", 3}, {"&Wiederholen", 4}, {"&Ignorieren", 5}}));
    EXPECT_EQ(Describe(MsgBoxButtons(kMsgBoxYesNoCancel, german)),
              (Shown{{"&Ja", 6}, {"&Nein", 7}, {"&Abbrechen", 2}}));
    // Captions a short or empty list lacks are the standard ones.
    EXPECT_EQ(Describe(MsgBoxButtons(kMsgBoxOkCancel, "|&Okay|")),
              (Shown{{"&Okay", 1}, {"&Cancel", 2}}));
    EXPECT_EQ(Describe(MsgBoxButtons(kMsgBoxYesNo, "")), (Shown{{"&Yes", 6}, {"&No", 7}}));
}

TEST(ZyMsgBoxButtonsTest, DefaultButtonIsTheFlagsNumberModuloTheCount) {
    const struct {
        uint32_t flags;
        size_t count;
        size_t expected;
    } cases[] = {{0x000, 2, 0}, {0x100, 2, 1}, {0x200, 2, 0}, {0x200, 3, 2}, {0x100, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxDefaultButton(c.flags | kMsgBoxYesNo, c.count), c.expected)
            << c.flags << " with " << c.count;
    }
}

TEST(ZyMsgBoxButtonsTest, LetterKeysChooseButtons) {
    const std::vector<MsgBoxButton> buttons = {{"&Yes", 6}, {"&No", 7}, {"Re&try", 4}};
    // Alt plus a letter looks at the caption's second character only.
    EXPECT_EQ(MsgBoxAltLetterButton(buttons, 'N'), 1);
    EXPECT_EQ(MsgBoxAltLetterButton(buttons, 'y'), 0);
    EXPECT_EQ(MsgBoxAltLetterButton(buttons, 'E'), 2);
    EXPECT_EQ(MsgBoxAltLetterButton(buttons, 'T'), -1);
    // A plain letter looks for "&" before it anywhere in the caption.
    EXPECT_EQ(MsgBoxAcceleratorButton(buttons, 'T'), 2);
    EXPECT_EQ(MsgBoxAcceleratorButton(buttons, 'n'), 1);
    EXPECT_EQ(MsgBoxAcceleratorButton(buttons, 'R'), -1);
    EXPECT_EQ(MsgBoxAcceleratorButton({{"Trailing&", 1}}, 'T'), -1);
}

TEST(ZyMsgBoxButtonsTest, FocusMovesCyclically) {
    EXPECT_EQ(MsgBoxNextButton(0, 3), 1u);
    EXPECT_EQ(MsgBoxNextButton(2, 3), 0u);
    EXPECT_EQ(MsgBoxNextButton(-1, 3), 0u);
    EXPECT_EQ(MsgBoxPreviousButton(1, 3), 0u);
    EXPECT_EQ(MsgBoxPreviousButton(0, 3), 2u);
    EXPECT_EQ(MsgBoxPreviousButton(-1, 2), 1u);
    EXPECT_EQ(MsgBoxNextButton(0, 1), 0u);
}

}  // namespace
}  // namespace pd
