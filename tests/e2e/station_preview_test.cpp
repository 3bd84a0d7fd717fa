// The live preview on the simulated camera: the picture shows and moves, and a
// camera that goes away and comes back is picked up again without a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "station_test_support_win.h"

namespace e2e {
namespace {

using StationPreview = StationScenario;

// Colours of a grid of points of the picture area, copied from the screen as a
// screenshot would be.
std::vector<COLORREF> SamplePicture(HWND display) {
    constexpr int kWidth = 480;
    constexpr int kHeight = 640;
    POINT origin = {0, 0};
    ClientToScreen(display, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP shot = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, origin.x, origin.y, SRCCOPY);
    std::vector<COLORREF> colours;
    for (int y = 20; y < kHeight; y += 20) {
        for (int x = 10; x < kWidth; x += 10) colours.push_back(GetPixel(memory, x, y));
    }
    SelectObject(memory, previous);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colours;
}

size_t CountLines(const std::string& log, const std::string& text) {
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

bool WaitForLogLines(const std::string& log, const std::string& text, size_t atLeast,
                     DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (CountLines(ReadWholeFile(log), text) < atLeast) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

TEST_F(StationPreview, ThePictureShowsTheSubjectAndMoves) {
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    // The first preview tick, 20 ms after start-up, builds the display window.
    HWND display = nullptr;
    for (int attempt = 0; attempt < 100 && !display; ++attempt) {
        Sleep(20);
        display = GetDlgItem(window, 77);
    }
    ASSERT_NE(display, nullptr);
    char className[64] = {};
    GetClassNameA(display, className, sizeof className);
    EXPECT_STREQ(className, "ChildCaptureWindow");

    // Some skin tone: red above green above blue.
    auto isSkin = [](COLORREF c) {
        return GetRValue(c) > 180 && GetRValue(c) > GetGValue(c) + 20 &&
               GetGValue(c) > GetBValue(c) + 10;
    };
    // The first frames take a moment to be painted.
    std::vector<COLORREF> first;
    size_t distinct = 0;
    bool skin = false;
    WaitFor(
        [&] {
            first = SamplePicture(display);
            distinct = std::set<COLORREF>(first.begin(), first.end()).size();
            skin = std::any_of(first.begin(), first.end(), isSkin);
            return distinct > 5 && skin;
        },
        10000);
    EXPECT_GT(distinct, 5u) << "a picture, not a flat area";
    EXPECT_TRUE(skin) << "the subject's face is in the picture";

    // The subject sways a little: later frames differ.
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt) {
        Sleep(250);
        moved = SamplePicture(display) != first;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

TEST_F(StationPreview, UnpluggingSavesAndReconnectsReplugResumesThePicture) {
    const std::string log = TempFileName("camlog");
    const std::string plug = TempFileName("unplugged");
    RemoveFile(plug);
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log}, {"VCSIM_UNPLUG_FILE", plug}});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForLogLines(log, "VcGetImage 1555200 -> 0", 3, 20000));
    EXPECT_FALSE(FileExists(kStationIni));

    // Unplug: frames fail, every tick saves the settings and tries to reopen.
    CloseHandle(CreateFileA(plug.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(WaitForLogLines(log, "VcOpen -> 1", 3, 20000));
    EXPECT_TRUE(FileExists(kStationIni)) << "a lost frame saves the settings";
    // No message for the operator: only the main window belongs to the station.
    EXPECT_EQ(FindWindowA("#32770", "Error"), nullptr);

    // Replug: the camera opens again and frames come back. The simulator looks
    // at the file now and then: it cannot go while it is open there.
    ASSERT_TRUE(WaitFor(
        [&] {
            RemoveFile(plug);
            return !FileExists(plug);
        },
        5000));
    ASSERT_TRUE(WaitForLogLines(log, "VcOpen -> 0", 2, 20000));
    const size_t framesBefore = CountLines(ReadWholeFile(log), "VcGetImage 1555200 -> 0");
    EXPECT_TRUE(WaitForLogLines(log, "VcGetImage 1555200 -> 0", framesBefore + 3, 20000));

    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    RemoveFile(log);
}

}  // namespace
}  // namespace e2e
