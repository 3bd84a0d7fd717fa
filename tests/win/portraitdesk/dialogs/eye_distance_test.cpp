// The eye-width warning run modally as a capture opens it; the operator's part
// (reading it, ticking the check box, closing it) runs once it is on screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "portraitdesk/dialogs/eye_distance_win.h"
#include "portraitdesk/res/autocrop_dialog_ids.h"

namespace pd {
namespace {

constexpr UINT kOperatorTurn = WM_APP + 1;

// The warning with an operator who acts as soon as it is shown.
class WatchedWarning : public CDialogEyeDistance {
public:
    WatchedWarning(int32_t measured, int32_t target, StationSettings& settings,
                   std::function<void(WatchedWarning&)> operatorActions)
        : CDialogEyeDistance(measured, target, settings, nullptr),
          operatorActions_(std::move(operatorActions)) {}

    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    bool Checked(int id) { return IsDlgButtonChecked(hwnd(), id) == BST_CHECKED; }
    std::string Caption() {
        char text[128] = {};
        GetWindowTextA(hwnd(), text, sizeof text);
        return text;
    }

protected:
    bool OnInitDialog() override {
        const bool result = CDialogEyeDistance::OnInitDialog();
        PostMessageA(hwnd(), kOperatorTurn, 0, 0);
        return result;
    }
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kOperatorTurn) return CDialogEyeDistance::OnMessage(message, wParam, lParam);
        operatorActions_(*this);
        return 0;
    }

private:
    std::function<void(WatchedWarning&)> operatorActions_;
};

TEST(EyeDistanceWarning, ShowsTheMeasuredAndTheTargetWidth) {
    StationSettings settings;
    std::string text, caption, checkBox;
    bool checked = true;
    WatchedWarning warning(124, 130, settings, [&](WatchedWarning& shown) {
        text = shown.ItemText(IDC_EYE_DISTANCE_TEXT);
        caption = shown.Caption();
        checked = shown.Checked(IDC_EYE_DISTANCE_DONT_SHOW);
        checkBox = shown.ItemText(IDC_EYE_DISTANCE_DONT_SHOW);
        shown.Click(IDOK);
    });
    EXPECT_EQ(warning.DoModal(), IDOK);
    EXPECT_EQ(text,
              "Captured Eye Pixel Width is 124 pixels\r\n\n"
              "\r\nThis is below the Preset Zoom Setting of 130 pixels\r\n\n"
              "Recommended Eye Pixel Width is >= 130Pixels for best printing \r\n\n"
              "\r\nIncrease Zoom Manually or Use the Auto"
              "\r\nZoom function in AutoCrop Settings");
    EXPECT_EQ(caption, "Set Zoom For Proper Eye Pixel Distance");
    EXPECT_FALSE(checked);
    EXPECT_EQ(checkBox, "Don't Show this error again");
    EXPECT_EQ(settings.minimalZoomCheck, 1);
}

TEST(EyeDistanceWarning, DontShowAgainSwitchesTheWarningOffForGood) {
    const struct {
        const char* what;
        int checkClicks;
        int closeWith;
        int32_t minimalZoomCheck;
    } cases[] = {
        {"left unchecked", 0, IDOK, 1},
        {"checked, then OK", 1, IDOK, 0},
        {"checked, then closed", 1, IDCANCEL, 0},
        {"checked and unchecked again", 2, IDOK, 0},
    };
    for (const auto& c : cases) {
        StationSettings settings;
        WatchedWarning warning(100, 150, settings, [&](WatchedWarning& shown) {
            for (int i = 0; i < c.checkClicks; ++i) shown.Click(IDC_EYE_DISTANCE_DONT_SHOW);
            SendMessageA(shown.hwnd(), WM_COMMAND, MAKEWPARAM(c.closeWith, BN_CLICKED), 0);
        });
        EXPECT_EQ(warning.DoModal(), c.closeWith) << c.what;
        EXPECT_EQ(settings.minimalZoomCheck, c.minimalZoomCheck) << c.what;
    }
}

}  // namespace
}  // namespace pd
