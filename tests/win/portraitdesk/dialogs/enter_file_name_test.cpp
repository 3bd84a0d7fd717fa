// "Enter file Name" run modally and driven like the operator: the fields it
// shows, OK refused while the name is empty or is no file name (the reason
// shown under it), the name cut at its last full stop, and Cancel.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "portraitdesk/dialogs/enter_file_name_win.h"
#include "portraitdesk/imaging/image_output_win.h"
#include "portraitdesk/imaging/output_file_name.h"
#include "portraitdesk/res/output_dialog_ids.h"
#include "tests/win/portraitdesk/imaging/output_test_support.h"
#include "tests/win/portraitdesk/imaging/win_imaging_support.h"

namespace pd {
namespace {

using testing::OperatorSteps;
using testing::WindowText;

std::string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

bool ReadOnly(HWND dialog, int id) {
    return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0;
}

// Types the name and presses a button.
OperatorSteps::Step TypeAndPress(const char* name, int button) {
    return [name, button](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, IDC_ENTER_FILE_NAME), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(name));
        SendMessageA(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    };
}

TEST(EnterFileNameDialog, EmptyNameKeepsItOpenThenTheNameIsCutAtItsLastFullStop) {
    CDialogEnterFileName dialog;
    dialog.SetPath("C:\\users\\public\\");
    dialog.SetCaptureType(1);
    std::string caption, path, fileType;
    std::vector<std::string> reasons;  // shown under the name after each refusal
    bool pathReadOnly = false, typeReadOnly = false;
    OperatorSteps operatorSteps(kEnterFileNameCaption,
                                {
                                    [&](HWND window) {
                                        caption = WindowText(window);
                                        path = ItemText(window, IDC_ENTER_FILE_PATH);
                                        fileType = ItemText(window, IDC_ENTER_FILE_TYPE);
                                        pathReadOnly = ReadOnly(window, IDC_ENTER_FILE_PATH);
                                        typeReadOnly = ReadOnly(window, IDC_ENTER_FILE_TYPE);
                                        TypeAndPress("", IDOK)(window);
                                    },
                                    // Each further step runs only while the dialog is still open.
                                    TypeAndPress("..\\card", IDOK),
                                    [&](HWND window) {
                                        reasons.push_back(ItemText(window, IDC_ENTER_FILE_PROBLEM));
                                        TypeAndPress("what?.jpg", IDOK)(window);
                                    },
                                    [&](HWND window) {
                                        reasons.push_back(ItemText(window, IDC_ENTER_FILE_PROBLEM));
                                        TypeAndPress("con.jpg", IDOK)(window);
                                    },
                                    [&](HWND window) {
                                        reasons.push_back(ItemText(window, IDC_ENTER_FILE_PROBLEM));
                                        TypeAndPress("card.7.png", IDOK)(window);
                                    },
                                });
    const INT_PTR result = dialog.DoModal();

    EXPECT_EQ(caption, "Enter file Name");
    EXPECT_EQ(path, "C:\\users\\public\\");
    EXPECT_EQ(fileType, "JPG");
    EXPECT_TRUE(pathReadOnly);
    EXPECT_TRUE(typeReadOnly);
    EXPECT_EQ(operatorSteps.StepsRun(), 5u);
    const std::string forbidden = OutputNameProblemText(OutputNameProblem::ForbiddenCharacter);
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           forbidden, forbidden,
                           OutputNameProblemText(OutputNameProblem::ReservedDeviceName)}));
    EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.FileName(), "card.7");
}

TEST(EnterFileNameDialog, ShowsTheTypeAndCancelEndsWithoutAName) {
    struct Case {
        int32_t captureType;
        const char* fileType;
    } cases[] = {{0, "Clipboard"}, {1, "JPG"}, {2, "BMP"}, {5, "Undefined"}};
    for (const Case& c : cases) {
        CDialogEnterFileName dialog;
        dialog.SetCaptureType(c.captureType);
        std::string fileType;
        OperatorSteps operatorSteps(kEnterFileNameCaption, {[&](HWND window) {
                                        fileType = ItemText(window, IDC_ENTER_FILE_TYPE);
                                        TypeAndPress("typed but cancelled.jpg", IDCANCEL)(window);
                                    }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
        EXPECT_EQ(fileType, c.fileType);
    }
}

TEST(EnterFileNamePrompt, AnswersWithTheCutNameOrNothing) {
    EnterFileNamePrompt prompt(nullptr);
    for (const bool confirm : {true, false}) {
        std::string shownPath, shownType;
        OperatorSteps operatorSteps(kEnterFileNameCaption, {[&](HWND window) {
                                        shownPath = ItemText(window, IDC_ENTER_FILE_PATH);
                                        shownType = ItemText(window, IDC_ENTER_FILE_TYPE);
                                        TypeAndPress(".jpg", confirm ? IDOK : IDCANCEL)(window);
                                    }});
        const std::optional<std::string> name = prompt.AskFileName("D:\\cards\\", 2);
        EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
        EXPECT_EQ(shownPath, "D:\\cards\\");
        EXPECT_EQ(shownType, "BMP");
        if (confirm) {
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, "");  // only an extension: nothing is left
        } else {
            EXPECT_FALSE(name.has_value());
        }
    }
}

TEST(EnterFileNamePrompt, OutputCaptureSavesUnderTheTypedName) {
    testing::ScratchFolder folder;
    testing::MainWindow mainWindow;
    StationSettings settings;
    settings.captureType = 2;
    settings.saveFileType = 1;
    settings.path = folder.Path().string() + "\\";
    BitmapRecord picture = testing::CapturePicture(20, 10, 96, 96);
    EnterFileNamePrompt prompt(mainWindow.Get());
    OperatorSteps operatorSteps(kEnterFileNameCaption, {TypeAndPress("card.7.png", IDOK)});

    const OutputOutcome outcome = OutputCapture(mainWindow.Get(), settings, picture, prompt);
    EXPECT_EQ(operatorSteps.SafetyCancels(), 0);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.enteredOutputName, "card.7.BMP");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "card.7.BMP"));
    EXPECT_EQ(folder.Count(), 1u);
    EXPECT_FALSE(picture.IsAllocated());
}

}  // namespace
}  // namespace pd
