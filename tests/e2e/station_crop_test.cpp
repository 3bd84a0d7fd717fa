// The "Crop" page of the "Adjust" sheet driven in the running station: each
// format and preview size re-lays the main window out around its display area,
// and the sizes are saved on close.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "station_test_support_win.h"

namespace e2e {
namespace {

constexpr int kAdjustButton = 1044;
constexpr int kCaptureButton = 1023;
constexpr int kFormat23 = 1106;
constexpr int kFormat11 = 1239;
constexpr int kFormatCustom = 1107;
constexpr int kSizeFull = 1234;
constexpr int kSizeSmall = 1252;
constexpr int kWidthEdit = 1109;
constexpr int kHeightEdit = 1108;
constexpr int kResize = 1110;

BOOL CALLBACK FindCropPage(HWND child, LPARAM param) {
    if (GetDlgItem(child, kFormat23) != nullptr) {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

class StationCrop : public StationScenario {
protected:
    void OpenCropPage(DWORD pid) {
        SendMessageA(GetDlgItem(window_, kAdjustButton), BM_CLICK, 0, 0);
        HWND sheet = WaitForWindow("Adjust", 10000, pid);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(WaitVisible(sheet, 10000));
        // "Crop" is the fourth page; a page's window is made when it is first shown.
        SendMessageA(sheet, PSM_SETCURSEL, 3, 0);
        EnumChildWindows(sheet, FindCropPage, reinterpret_cast<LPARAM>(&page_));
        ASSERT_NE(page_, nullptr);
    }

    void Click(int id) { SendMessageA(GetDlgItem(page_, id), BM_CLICK, 0, 0); }

    // The window size and CAPTURE's rectangle in client coordinates.
    struct Geometry {
        LONG windowWidth, windowHeight, captureX, captureY, captureWidth;
    };
    Geometry MainGeometry() {
        RECT window = {};
        GetWindowRect(window_, &window);
        RECT capture = {};
        GetWindowRect(GetDlgItem(window_, kCaptureButton), &capture);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&capture), 2);
        return {window.right - window.left, window.bottom - window.top, capture.left, capture.top,
                capture.right - capture.left};
    }

    void ExpectDisplayArea(LONG width, LONG height) {
        const Geometry g = MainGeometry();
        // At 96 DPI the window is DW + 130 by max(DH + 70, 480); CAPTURE runs
        // under the picture.
        EXPECT_EQ(g.windowWidth, width + 130);
        EXPECT_EQ(g.windowHeight, std::max<LONG>(height + 70, 480));
        EXPECT_EQ(g.captureX, 0);
        EXPECT_EQ(g.captureY, height + 1);
        EXPECT_EQ(g.captureWidth, width);
    }

    std::map<std::string, std::string> SavedValues() {
        const auto entries = ReadIniSection(kStationIni, kStationIniSection);
        return {entries.begin(), entries.end()};
    }

    HWND window_ = nullptr;
    HWND page_ = nullptr;
};

TEST_F(StationCrop, FormatsAndPreviewSizesLayTheWindowOut) {
    Process station;
    window_ = StartStation(station);
    ASSERT_NE(window_, nullptr);
    ExpectDisplayArea(480, 640);
    OpenCropPage(station.pid());

    Click(kFormat23);  // "2/3" with "Medium"
    ExpectDisplayArea(480, 720);
    Click(kSizeSmall);  // "Small" while "2/3"
    ExpectDisplayArea(376, 564);
    Click(kFormat23);  // "2/3" while "Small"
    ExpectDisplayArea(376, 568);
    Click(kSizeFull);
    Click(kFormat11);  // "1/1" with "Full Size"
    ExpectDisplayArea(540, 540);

    Click(kFormatCustom);
    SendMessageA(GetDlgItem(page_, kWidthEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("800"));
    SendMessageA(GetDlgItem(page_, kHeightEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1000"));
    Click(kResize);
    ExpectDisplayArea(400, 500);
    EXPECT_EQ(SendMessageA(GetDlgItem(page_, kSizeFull), BM_GETCHECK, 0, 0), BST_CHECKED);

    ASSERT_EQ(CloseStation(station, window_), std::optional<DWORD>(0));
    auto saved = SavedValues();
    EXPECT_EQ(saved["CropSelect"], "5");
    EXPECT_EQ(saved["ReductionSelect"], "1");
    EXPECT_EQ(saved["CropWidth"], "400");
    EXPECT_EQ(saved["CropHeight"], "500");
    EXPECT_EQ(saved["Display Width"], "400");
    EXPECT_EQ(saved["Display Height"], "500");
}

TEST_F(StationCrop, AStoredCropHeightAbove720LoadsAs720) {
    WritePrivateProfileStringA(kStationIniSection, "Face Vertical Offset", "425", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "CropHeight", "810", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "CropSelect", "4", kStationIni);
    Process station;
    window_ = StartStation(station);
    ASSERT_NE(window_, nullptr);
    OpenCropPage(station.pid());
    // The page shows the capture crop: twice the loaded preview crop.
    EXPECT_EQ(ControlText(page_, kHeightEdit), "1440");
    EXPECT_EQ(ControlText(page_, kWidthEdit), "1080");
    EXPECT_EQ(SendMessageA(GetDlgItem(page_, kFormat23), BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_EQ(CloseStation(station, window_), std::optional<DWORD>(0));
    EXPECT_EQ(SavedValues()["CropHeight"], "720");
}

}  // namespace
}  // namespace e2e
