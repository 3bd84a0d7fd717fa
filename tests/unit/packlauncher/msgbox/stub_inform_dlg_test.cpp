// The inform window's decisions and layout: what a call does for its text and
// link, the text font, and where text and link button go.
#include "packlauncher/msgbox/stub_inform_dlg.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(StubInformDlgTest, TextAndLinkDecideWhatHappens) {
    EXPECT_EQ(ChooseInformAction("News", "http://h/x"), InformAction::kShowText);
    EXPECT_EQ(ChooseInformAction("News", ""), InformAction::kShowText);
    EXPECT_EQ(ChooseInformAction("", "http://h/x"), InformAction::kOpenLink);
    EXPECT_EQ(ChooseInformAction("", ""), InformAction::kNothing);
    EXPECT_EQ(TrimInformLink(" \thttp://h/x \r\n"), "http://h/x");
    EXPECT_EQ(ChooseInformAction("", TrimInformLink("  ")), InformAction::kNothing);
}

TEST(StubInformDlgTest, TextFontIsVerdanaUnlessAnotherFaceIsGiven) {
    EXPECT_EQ(InformTextFontName(""), "Verdana");
    EXPECT_EQ(InformTextFontName("Tahoma"), "Verdana");
    EXPECT_EQ(InformTextFontName("TAHOMA"), "Verdana");
    EXPECT_EQ(InformTextFontName("Arial"), "Arial");
}

TEST(StubInformDlgTest, LinkButtonIsCentredInTheBottomBand) {
    const InformLayout withLink = InformDlgLayout({500, 300}, true);
    EXPECT_EQ(withLink.text, (MsgBoxRect{3, 0, 497, 257}));
    ASSERT_TRUE(withLink.button);
    EXPECT_EQ(*withLink.button, (MsgBoxRect{170, 266, 160, 25}));

    const InformLayout textOnly = InformDlgLayout({500, 300}, false);
    EXPECT_EQ(textOnly.text, (MsgBoxRect{3, 0, 497, 300}));
    EXPECT_FALSE(textOnly.button);
}

}  // namespace
}  // namespace pd
