// The "Crop" page in a shown modeless sheet, driven like the operator: radio
// buttons and "Resize" clicked, sizes typed. After each step the host's settings,
// its layout requests and the page's controls are checked.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <memory>
#include <string>
#include <thread>

#include "portraitdesk/dialogs/crop_page_win.h"
#include "portraitdesk/res/crop_page_ids.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {
namespace {

// Counts layout requests. It reports camera type 3 and a running preview unless a test clears
// previewRunning.
class FakeCropHost : public CropPageHost {
public:
    StationSettings& Settings() override { return settings; }
    bool PreviewRunning() override { return previewRunning; }
    int32_t CameraType() override { return 3; }
    void LayoutMainWindow() override { ++layouts; }

    StationSettings settings;
    bool previewRunning = true;
    int layouts = 0;
};

// The main dialog's crop fields, in one comparable record.
struct Sizes {
    int32_t cropSelect, reductionSelect;
    int32_t captureWidth, captureHeight, previewWidth, previewHeight;
    int32_t displayWidth, displayHeight;
    // The defaulted comparison checks field by field. The operator<< below lets gtest print both
    // records when they differ.
    bool operator==(const Sizes&) const = default;
};

// captureCrop* fills the capture fields and crop* fills the preview fields.
Sizes SizesOf(const StationSettings& s) {
    return {s.cropSelect, s.reductionSelect, s.captureCropWidth, s.captureCropHeight,
            s.cropWidth,  s.cropHeight,      s.displayWidth,     s.displayHeight};
}

std::ostream& operator<<(std::ostream& out, const Sizes& s) {
    return out << "select " << s.cropSelect << "/" << s.reductionSelect << " capture "
               << s.captureWidth << "x" << s.captureHeight << " preview " << s.previewWidth << "x"
               << s.previewHeight << " display " << s.displayWidth << "x" << s.displayHeight;
}

class CropPageTest : public testing::Test {
protected:
    void SetUp() override { InitCommonControls(); }

    // Built anew on each call. The sheet is created without an owner and shown modeless, and only
    // then does the page have a window handle.
    void Open() {
        page_ = std::make_unique<CPropPageCrop>(host_);
        sheet_ = std::make_unique<ui::SheetDialog>("Adjust");
        sheet_->AddPage(*page_);
        ASSERT_TRUE(sheet_->Create(nullptr));
        sheet_->Show();
        ASSERT_NE(page_->hwnd(), nullptr);
    }

    HWND Item(int id) const { return page_->Item(id); }
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    void Type(int id, const char* text) {
        SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    std::string Text(int id) const { return page_->ItemText(id); }
    // The page shows a size as not typeable by setting ES_READONLY on the edit.
    bool ReadOnly(int id) const { return (GetWindowLongA(Item(id), GWL_STYLE) & ES_READONLY) != 0; }
    bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The page as the operator sees it: both size texts, whether they can be
    // typed into, and which radio buttons are checked.
    void ExpectPage(const char* width, const char* height, bool editable, int formatButton,
                    int sizeButton) {
        EXPECT_EQ(Text(IDC_CROP_WIDTH), width);
        EXPECT_EQ(Text(IDC_CROP_HEIGHT), height);
        EXPECT_EQ(ReadOnly(IDC_CROP_WIDTH), !editable);
        EXPECT_EQ(ReadOnly(IDC_CROP_HEIGHT), !editable);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_CROP_RESIZE)) != FALSE, editable);
        for (int id : {IDC_CROP_NO_CROPPING, IDC_CROP_FOUR_FIFTHS, IDC_CROP_THREE_QUARTERS,
                       IDC_CROP_SQUARE, IDC_CROP_TWO_THIRDS, IDC_CROP_CUSTOM}) {
            EXPECT_EQ(Checked(id), id == formatButton) << "format button " << id;
        }
        for (int id : {IDC_PREVIEW_MEDIUM, IDC_PREVIEW_FULL_SIZE, IDC_PREVIEW_SMALL}) {
            EXPECT_EQ(Checked(id), id == sizeButton) << "size button " << id;
        }
    }

    FakeCropHost host_;
    std::unique_ptr<CPropPageCrop> page_;
    std::unique_ptr<ui::SheetDialog> sheet_;  // destroyed before the page
};

TEST_F(CropPageTest, OpensWithTheSettings) {
    host_.settings.cropSelect = 4;
    host_.settings.reductionSelect = 2;
    host_.settings.captureCropHeight = 1620;
    Open();
    // cropSelect 4 selects the 2/3 button and reductionSelect 2 selects Small. The width 1080
    // comes from the default settings, as no test value sets it.
    ExpectPage("1080", "1620", false, IDC_CROP_TWO_THIRDS, IDC_PREVIEW_SMALL);
    EXPECT_EQ(Text(IDC_CROP_CAMERA_TYPE), "3");
    EXPECT_TRUE(ReadOnly(IDC_CROP_CAMERA_TYPE));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_CROP_CAMERA_TYPE)));
    EXPECT_EQ(host_.layouts, 0);
}

TEST_F(CropPageTest, OpensWritableWithACustomSize) {
    host_.settings.cropSelect = 5;
    host_.settings.reductionSelect = 1;
    host_.settings.captureCropWidth = 800;
    host_.settings.captureCropHeight = 1000;
    Open();
    ExpectPage("800", "1000", true, IDC_CROP_CUSTOM, IDC_PREVIEW_FULL_SIZE);
}

TEST_F(CropPageTest, OperatorChoosesFormatsSizesAndACustomCrop) {
    struct Step {
        const char* what;
        int button;
        const char* typedWidth;  // typed before the click when set
        const char* typedHeight;
        Sizes sizes;
        int layouts;
        const char* width;
        const char* height;
        bool editable;
        int formatButton;
        int sizeButton;
    };
    // The steps run in order on one open page, and each starts from the state the last one left.
    // For 2/3 at Medium the capture is 1080 by 1620, the preview half of it (540 by 810) and the
    // display 480 by 720; Small gives a display of 376 by 564, and Full Size gives a display equal
    // to the preview. Custom and a size change while Custom is chosen request no layout (the count
    // stays 4). Resize at 800 by 1000 switches to Full Size and halves to 400 by 500.
    const Step steps[] = {
        {"2/3 at Medium",
         IDC_CROP_TWO_THIRDS,
         nullptr,
         nullptr,
         {4, 0, 1080, 1620, 540, 810, 480, 720},
         1,
         "1080",
         "1620",
         false,
         IDC_CROP_TWO_THIRDS,
         IDC_PREVIEW_MEDIUM},
        {"Small with 2/3",
         IDC_PREVIEW_SMALL,
         nullptr,
         nullptr,
         {4, 2, 1080, 1620, 540, 810, 376, 564},
         2,
         "1080",
         "1620",
         false,
         IDC_CROP_TWO_THIRDS,
         IDC_PREVIEW_SMALL},
        {"1/1 at Small",
         IDC_CROP_SQUARE,
         nullptr,
         nullptr,
         {3, 2, 1080, 1080, 540, 540, 480, 480},
         3,
         "1080",
         "1080",
         false,
         IDC_CROP_SQUARE,
         IDC_PREVIEW_SMALL},
        {"Full Size with 1/1",
         IDC_PREVIEW_FULL_SIZE,
         nullptr,
         nullptr,
         {3, 1, 1080, 1080, 540, 540, 540, 540},
         4,
         "1080",
         "1080",
         false,
         IDC_CROP_SQUARE,
         IDC_PREVIEW_FULL_SIZE},
        {"Custom",
         IDC_CROP_CUSTOM,
         nullptr,
         nullptr,
         {5, 1, 1080, 1080, 540, 540, 540, 540},
         4,
         "1080",
         "1080",
         true,
         IDC_CROP_CUSTOM,
         IDC_PREVIEW_FULL_SIZE},
        {"Medium with Custom",
         IDC_PREVIEW_MEDIUM,
         nullptr,
         nullptr,
         {5, 0, 1080, 1080, 540, 540, 540, 540},
         4,
         "1080",
         "1080",
         true,
         IDC_CROP_CUSTOM,
         IDC_PREVIEW_MEDIUM},
        {"Resize 800 x 1000",
         IDC_CROP_RESIZE,
         "800",
         "1000",
         {5, 1, 800, 1000, 400, 500, 400, 500},
         5,
         "800",
         "1000",
         true,
         IDC_CROP_CUSTOM,
         IDC_PREVIEW_FULL_SIZE},
        {"4/5 at Full Size",
         IDC_CROP_FOUR_FIFTHS,
         nullptr,
         nullptr,
         {1, 1, 1080, 1350, 540, 675, 540, 675},
         6,
         "1080",
         "1350",
         false,
         IDC_CROP_FOUR_FIFTHS,
         IDC_PREVIEW_FULL_SIZE},
    };
    Open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The sizes are typed before the click, so Resize reads the new text.
        if (step.typedWidth) Type(IDC_CROP_WIDTH, step.typedWidth);
        if (step.typedHeight) Type(IDC_CROP_HEIGHT, step.typedHeight);
        Click(step.button);
        EXPECT_EQ(SizesOf(host_.settings), step.sizes);
        EXPECT_EQ(host_.layouts, step.layouts);
        ExpectPage(step.width, step.height, step.editable, step.formatButton, step.sizeButton);
    }
}

struct SeenBox {
    bool found = false;
    std::string text;
};

// Waits for the box titled "Crop" (a top-level window, unlike the page of the
// same caption), records its text and presses OK.
void AnswerCropBox(SeenBox& seen) {
    // At most 500 polls with 10 ms sleeps. The class filter "#32770" skips the page, which shares
    // the caption "Crop".
    for (int attempt = 0; attempt < 500 && !seen.found; ++attempt) {
        HWND box = FindWindowA("#32770", "Crop");
        if (!box) {
            Sleep(10);
            continue;
        }
        char text[256] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        seen.text = text;
        seen.found = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

TEST_F(CropPageTest, RefusesACustomSizeOutsideTheCapture) {
    host_.settings.cropSelect = 5;
    Open();
    const Sizes before = SizesOf(host_.settings);
    Type(IDC_CROP_WIDTH, "0");
    Type(IDC_CROP_HEIGHT, "1000");
    SeenBox seen;
    std::thread operatorThread(AnswerCropBox, std::ref(seen));
    Click(IDC_CROP_RESIZE);
    operatorThread.join();
    ASSERT_TRUE(seen.found);
    // A width of 0 is below the lowest width allowed, so the page refuses it with this message.
    EXPECT_EQ(seen.text, "Enter a width from 2 to 1080 and a height from 2 to 1920 pixels.");
    EXPECT_EQ(SizesOf(host_.settings), before);
    EXPECT_EQ(host_.layouts, 0);
    // After the refusal the typed text stays on the page and the size button is still Medium, the
    // default reductionSelect of 0.
    ExpectPage("0", "1000", true, IDC_CROP_CUSTOM, IDC_PREVIEW_MEDIUM);
}

TEST_F(CropPageTest, FormatsWhileACapturedImageIsShown) {
    host_.settings.cropSelect = 3;
    host_.settings.captureCropHeight = 1080;
    host_.settings.cropHeight = 540;
    host_.previewRunning = false;
    Open();
    const Sizes before = SizesOf(host_.settings);

    // "4/5" does nothing; its button stays checked on screen.
    Click(IDC_CROP_FOUR_FIFTHS);
    EXPECT_EQ(SizesOf(host_.settings), before);
    EXPECT_TRUE(Checked(IDC_CROP_FOUR_FIFTHS));
    // "3/4" puts the buttons back to the format in use.
    Click(IDC_CROP_THREE_QUARTERS);
    EXPECT_EQ(SizesOf(host_.settings), before);
    ExpectPage("1080", "1080", false, IDC_CROP_SQUARE, IDC_PREVIEW_MEDIUM);
    EXPECT_EQ(host_.layouts, 0);
    // "2/3" has no guard.
    Click(IDC_CROP_TWO_THIRDS);
    // 2/3 applies even with the captured image shown: cropSelect becomes 4 and the capture height
    // 1620, with one layout request.
    EXPECT_EQ(host_.settings.cropSelect, 4);
    EXPECT_EQ(host_.settings.captureCropHeight, 1620);
    EXPECT_EQ(host_.layouts, 1);
}

}  // namespace
}  // namespace pd
