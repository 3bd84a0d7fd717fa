// The rules of the standard boxes (heading, owner codes, right-to-left
// charsets) and the module's font and position settings.
#include <gtest/gtest.h>

#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/msgbox/zy_msg_box_markup.h"

namespace pd {
namespace {

constexpr uint32_t kErrorFlags = kMsgBoxOk | kMsgBoxIconStop;

TEST(ZyMsgBoxStdTest, WithoutOwnerTheCaptionBecomesABoldHeading) {
    const struct {
        const char* caption;
        const char* heading;
    } cases[] = {
        {"Error", "ERROR"},
        {"attention", "ATTENTION"},
        {"Confirm", "CONFIRM"},
        {"Setup of Lumen", "Setup of Lumen"},  // not a standard caption: kept as it is
        {"Errors", "Errors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const StdMsgBoxRequest request =
            PrepareStdMsgBox(kOwnerNone, "Disk full", c.caption, kErrorFlags, 1);
        EXPECT_EQ(request.text, std::string("<<b>") + c.heading + "</b><P><P>Disk full<P>");
        EXPECT_FALSE(request.ownedByActiveWindow);
    }
}

TEST(ZyMsgBoxStdTest, ErrorHeadingIsShownBoldAboveABlankLine) {
    const StdMsgBoxRequest request =
        PrepareStdMsgBox(kOwnerNone, "Disk <b>C:</b> full", "Error", kErrorFlags, 1);
    const MsgBoxText shown = ConvertMsgBoxMarkup(request.text);
    EXPECT_EQ(shown.text, "ERROR\r\n\r\nDisk C: full\r\n");
    EXPECT_EQ(shown.bold, (std::vector<BoldRange>{{0, 5}, {14, 16}}));
}

TEST(ZyMsgBoxStdTest, OwnerCodesChooseTheOwnerAndTheCloseCommand) {
    const struct {
        uintptr_t owner;
        bool active;
        bool noClose;
    } cases[] = {
        {kOwnerNone, false, false},
        {kOwnerActive, true, false},
        {kOwnerActiveNoClose, true, true},
        {0x10044, false, false},  // a window handle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        const StdMsgBoxRequest request =
            PrepareStdMsgBox(c.owner, "text", "Confirm", kMsgBoxYesNo, 1);
        EXPECT_EQ(request.ownedByActiveWindow, c.active);
        EXPECT_EQ((request.flags & kMsgBoxNoClose) != 0, c.noClose);
        EXPECT_EQ(request.flags & kMsgBoxSystemModalBits, kMsgBoxSystemModalBits);
        EXPECT_EQ(request.flags & kMsgBoxButtonSetMask, kMsgBoxYesNo);
        if (c.owner != kOwnerNone) {
            EXPECT_EQ(request.text, "text");
        }
    }
}

TEST(ZyMsgBoxStdTest, HebrewAndArabicReadRightToLeft) {
    constexpr uint32_t kRtl = kMsgBoxRightAligned | kMsgBoxRightToLeft;
    for (const int32_t charset : {177, 178}) {
        EXPECT_EQ(PrepareStdMsgBox(kOwnerActive, "t", "c", 0, charset).flags & kRtl, kRtl);
    }
    for (const int32_t charset : {0, 1, 176, 186}) {
        EXPECT_EQ(PrepareStdMsgBox(kOwnerActive, "t", "c", 0, charset).flags & kRtl, 0u);
    }
}

TEST(ZyMsgBoxStdTest, FontSettingsKeepTheSizeForZeroAndTheNameForEmpty) {
    const MsgBoxFontSettings saved = MsgBoxFont();
    SetMsgBoxFont("Arial", 10, 0);
    SetMsgBoxFont("", 0, 177);
    EXPECT_EQ(MsgBoxFont().name, "Arial");
    EXPECT_EQ(MsgBoxFont().points, 10);
    EXPECT_EQ(MsgBoxFont().charset, 177);
    SetMsgBoxFont(saved.name, saved.points, saved.charset);
}

TEST(ZyMsgBoxStdTest, FixedPositionServesTheNextBoxOnly) {
    EXPECT_FALSE(TakeMsgBoxPosition());
    SetMsgBoxPosition(40, -5);
    const std::optional<MsgBoxPosition> taken = TakeMsgBoxPosition();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->x, 40);
    EXPECT_EQ(taken->y, -5);
    EXPECT_FALSE(TakeMsgBoxPosition());
}

}  // namespace
}  // namespace pd
