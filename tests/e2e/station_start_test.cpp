// Start-up and shut-down of the station on the simulated camera.
#include <gtest/gtest.h>

#include "station_test_support_win.h"

namespace e2e {
namespace {

using StationStart = StationScenario;

TEST_F(StationStart, UnpluggedCameraShowsTheMessageAndEndsWithExitCode1) {
    Process station;
    ASSERT_TRUE(station.Start(kStationExe, "", {{"VCSIM_UNPLUGGED", "1"}}));
    HWND box = WaitForWindow("Error Failure to Start Camera", 60000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              "Failure to start device - Check connections \r\n\n"
              "1.If camera is being used on a multiuser account verify that\r\n"
              "   the camera is not open in another account\r\n\n"
              "2.To avoid this problems be sure to log off other users before\r\n"
              "   using the camera in a new account\r\n\n"
              "3.Or Use the \"Multi User Twain Driver\" with your software\r\n\n"
              "4.To repair Close your application, Disconnect and Reconnect\r\n"
              "    the USB cable and restart your application\r\n\n");
    PressButton(box, IDOK);
    EXPECT_EQ(station.WaitExit(30000), std::optional<DWORD>(1));
    EXPECT_FALSE(FileExists(kStationIni)) << "nothing is saved when the camera cannot open";
}

TEST_F(StationStart, TheNewestStartClosesTheRunningCopy) {
    Process first;
    HWND firstWindow = StartStation(first);
    ASSERT_NE(firstWindow, nullptr);
    ShowWindow(firstWindow, SW_MINIMIZE);
    ASSERT_FALSE(FileExists(kStationIni));

    Process second;
    ASSERT_TRUE(second.Start(kStationExe));
    // The running copy is restored, runs its close and saves its settings.
    EXPECT_EQ(first.WaitExit(60000), std::optional<DWORD>(0));
    EXPECT_TRUE(FileExists(kStationIni));

    HWND secondWindow = WaitForWindow(kStationTitle, 60000, second.pid());
    ASSERT_NE(secondWindow, nullptr);
    EXPECT_EQ(CloseStation(second, secondWindow), std::optional<DWORD>(0));
}

TEST_F(StationStart, FirstRunSeedsTheRegistryAndTheFirstCloseCreatesTheIni) {
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);

    // The registry was created with its defaults (some differ from the INI's).
    EXPECT_EQ(ReadCurrentUserDword(kStationKey, "Display Width"), std::optional<uint32_t>(480));
    EXPECT_EQ(ReadCurrentUserDword(kStationKey, "Eye Distance Select"), std::optional<uint32_t>(1));
    EXPECT_EQ(ReadCurrentUserDword(kStationKey, "DefaultFlashSharpness"),
              std::optional<uint32_t>(5));
    EXPECT_FALSE(FileExists(kStationIni));

    ASSERT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    const auto entries = ReadIniSection(kStationIni, kStationIniSection);
    ASSERT_FALSE(entries.empty());

    // Every key of the save list, in its order ("Sharpness" is written twice and
    // so stays where it was first written).
    const char* const kSaveOrder[] = {
        "Minimal Zoom Value", "Minimal Zoom Check", "Entrust-InstantID Compatible",
        "Auto Exposure Mode", "AutoCrop Vertical Index Offset", "AutoCrop Horz Index Offset",
        "Face Horizontal AutoCrop CorrectionFactor", "Face Vertical AutoCrop CorrectionFactor",
        "Face Vertical Offset", "Face Horizontal Offset", "Eye Distance Select",
        "Eye Distance Limit", "Look For Face", "Zoom Position", "Scaled Preview",
        "Display Width", "Display Height", "CropWidth", "CropHeight", "AutoFocus",
        "FlashIrisLevel", "Top", "Left", "FlashDelay", "PreviewCapture", "FlashCapture",
        "Sharpness", "RedPreviewOffset", "RedFlashOffset", "BluePreviewOffset",
        "BlueFlashOffset", "ChromaLevel", "PTZSpeed", "CropSelect", "PassWord", "LiveCapture",
        "AutoPositionEnabled", "Pan Reverse", "Lock Zoom", "Lock Iris", "RotationAngle",
        "Auto White", "Red Lock Gain", "Blue Lock Gain", "DefaultRedPreviewOffset",
        "Flash Color Correction", "RedFlashCorrection", "BlueFlashCorrection",
        "RedLiveCorrection", "BlueLiveCorrection", "ColorCorrectionLock", "Capture Type",
        "Compression Factor", "Path", "Flash_Start", "Flash_End", "Frame_Delay",
        "Save File Type", "FlashChromaLevel", "FlashSharpness", "ReductionSelect"};
    ASSERT_EQ(entries.size(), std::size(kSaveOrder));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, kSaveOrder[i]) << "position " << i;
    }

    std::map<std::string, std::string> values(entries.begin(), entries.end());
    EXPECT_EQ(values["Eye Distance Select"], "1");  // the registry's default, in force
    EXPECT_EQ(values["Face Horizontal AutoCrop CorrectionFactor"], "1.250000");
    EXPECT_EQ(values["Face Vertical AutoCrop CorrectionFactor"], "1.83");
    EXPECT_EQ(values["Auto White"], "1");  // start-up's automatic white balance locks it
    EXPECT_EQ(values["PassWord"], "None");
    EXPECT_EQ(values["Path"], "C:\\users\\public\\");
}

TEST_F(StationStart, CloseSavesTheValuesInForceAndLaterRunsUseTheIni) {
    // An INI file of an earlier run, with values of its own.
    WritePrivateProfileStringA(kStationIniSection, "Face Vertical Offset", "440", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "Zoom Position", "1200", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "AutoFocus", "0", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "FlashSharpness", "20", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "Face Vertical AutoCrop CorrectionFactor",
                               "1.830", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "Left", "40", kStationIni);
    WritePrivateProfileStringA(kStationIniSection, "Top", "30", kStationIni);

    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    RECT rect = {};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    ASSERT_EQ(CloseStation(station, window), std::optional<DWORD>(0));

    const auto entries = ReadIniSection(kStationIni, kStationIniSection);
    std::map<std::string, std::string> values(entries.begin(), entries.end());
    EXPECT_EQ(values["Face Vertical Offset"], "440");
    EXPECT_EQ(values["Zoom Position"], "1200");  // restored at start, read back at close
    EXPECT_EQ(values["AutoFocus"], "1");
    EXPECT_EQ(values["FlashSharpness"], "5");    // above 14 loads as 5
    EXPECT_EQ(values["Face Vertical AutoCrop CorrectionFactor"], "1.830");
    EXPECT_EQ(values["Left"], "40");
    EXPECT_EQ(values["Top"], "30");
    // The INI file was used: the registry was never created.
    EXPECT_EQ(ReadCurrentUserDword(kStationKey, "Display Width"), std::nullopt);
}

TEST_F(StationStart, EscapeEndsTheStationWithoutTheCloseSteps) {
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    // The key as the keyboard delivers it, to the control that has the focus.
    HWND capture = GetDlgItem(window, 1023);
    PostMessageA(capture, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(capture, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    EXPECT_EQ(station.WaitExit(30000), std::optional<DWORD>(0));
    EXPECT_FALSE(FileExists(kStationIni)) << "Escape skips the save of the close";
}

}  // namespace
}  // namespace e2e
