// "Select Path": the Save As dialog opened with the defaults of the capture
// type, driven like the operator; confirming a name keeps its folder (with the
// closing backslash) as "Path", cancelling changes nothing, a folder longer
// than the settings keep is refused with a message.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "portraitdesk/imaging/image_output_win.h"
#include "tests/win/portraitdesk/imaging/output_test_support.h"
#include "tests/win/portraitdesk/imaging/win_imaging_support.h"

namespace pd {
namespace {

using testing::OperatorSteps;
using testing::WindowText;

constexpr int kFileNameCombo = 0x47C;  // cmb13: the file name box of the current template
constexpr int kFileNameEdit = 0x480;   // edt1: the same box in older templates
constexpr int kReadOnlyBox = 0x410;    // chx1

HWND FileNameBox(HWND dialog) {
    HWND box = GetDlgItem(dialog, kFileNameCombo);
    return box != nullptr ? box : GetDlgItem(dialog, kFileNameEdit);
}

struct SeenSaveAs {
    std::string defaultName;
    bool readOnlyBoxShown = true;
};

OperatorSteps::Step ChooseAndPress(SeenSaveAs& seen, std::string typed, int button) {
    return [&seen, typed, button](HWND dialog) {
        seen.defaultName = WindowText(FileNameBox(dialog));
        HWND readOnly = GetDlgItem(dialog, kReadOnlyBox);
        seen.readOnlyBoxShown = readOnly != nullptr && IsWindowVisible(readOnly);
        SendMessageA(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    };
}

TEST(SelectOutputPath, ConfirmedNameGivesItsFolderAsPath) {
    struct Case {
        int32_t captureType;
        const char* defaultName;
    } cases[] = {{1, "ORX Default.JPG"}, {2, "ORX Default.BMP"}, {0, ""}};
    testing::MainWindow owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captureType);
        testing::ScratchFolder folder;
        StationSettings settings;
        SeenSaveAs seen;
        OperatorSteps operatorSteps("Save As",
                                    {ChooseAndPress(seen, folder.File("picked.JPG"), IDOK)});
        EXPECT_TRUE(SelectOutputPath(owner.Get(), settings, c.captureType));
        EXPECT_EQ(operatorSteps.StepsRun(), 1u);
        EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
        EXPECT_EQ(seen.defaultName, c.defaultName);
        EXPECT_FALSE(seen.readOnlyBoxShown);
        EXPECT_EQ(settings.path, folder.Path().string() + "\\");
        EXPECT_EQ(folder.Count(), 0u);  // choosing a name writes nothing
    }
}

TEST(SelectOutputPath, CancelLeavesThePath) {
    testing::MainWindow owner;
    testing::ScratchFolder folder;
    StationSettings settings;
    settings.path = "D:\\cards\\";
    SeenSaveAs seen;
    OperatorSteps operatorSteps("Save As",
                                {ChooseAndPress(seen, folder.File("picked.JPG"), IDCANCEL)});
    EXPECT_FALSE(SelectOutputPath(owner.Get(), settings, 1));
    EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
    EXPECT_EQ(settings.path, "D:\\cards\\");
}

// The settings store reads back at most 254 characters: a longer folder would
// be saved, read back cut short after a restart, and every save would fail.
TEST(SelectOutputPath, AFolderLongerThanTheSettingsKeepIsRefused) {
    testing::MainWindow owner;
    testing::ScratchFolder folder;
    // Made through the wide functions' long-path prefix: ordinary paths stop
    // at 248 characters.
    std::vector<std::wstring> made;
    std::string longFolder = folder.Path().string();
    // 254 characters and the closing backslash: one too many, while the name
    // chosen in it still fits a Windows path.
    while (longFolder.size() < 254) {
        longFolder += "\\" + std::string(std::min<size_t>(40, 253 - longFolder.size()), 'd');
        made.push_back(L"\\\\?\\" + std::wstring(longFolder.begin(), longFolder.end()));
        ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr))
            << longFolder << " error " << GetLastError();
    }
    StationSettings settings;
    settings.path = "D:\\cards\\";
    SeenSaveAs seen;
    std::vector<testing::SeenBox> boxes;
    {
        testing::BoxAnswerer operatorAnswers;
        OperatorSteps operatorSteps("Save As", {ChooseAndPress(seen, longFolder + "\\p", IDOK)});
        EXPECT_FALSE(SelectOutputPath(owner.Get(), settings, 1));
        EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
        boxes = operatorAnswers.Seen();
    }
    EXPECT_EQ(settings.path, "D:\\cards\\");
    // The station's own boxes: 32-bit Wine's Save As dialog may show a box of
    // its own, without caption or text, for a folder this long.
    std::vector<testing::SeenBox> stationBoxes;
    for (const testing::SeenBox& box : boxes) {
        if (!box.caption.empty() || !box.text.empty()) stationBoxes.push_back(box);
    }
    ASSERT_EQ(stationBoxes.size(), 1u);
    EXPECT_EQ(stationBoxes[0].text, kFolderTooLongText);
    EXPECT_EQ(stationBoxes[0].caption, kSelectPathCaption);
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
}

}  // namespace
}  // namespace pd
