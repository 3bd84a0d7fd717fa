// The crop-format model and the rules of the "Crop" page, driven as the operator
// clicks: format and preview-size buttons, "Custom" and "Resize", while the live
// preview runs and while a captured image is shown.
#include "portraitdesk/imaging/crop_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "portraitdesk/shell/display_geometry.h"

namespace pd {
namespace {

// A rectangle of the preview frame, in frame pixels.
struct Region {
    int32_t x, y, width, height;
};

// The part of the preview frame the display window shows for these sizes.
Region PreviewRegion(const CropSizes& sizes) {
    // Takes the preview crop as the source size and the display size as the target, and keeps only
    // the source rectangle of the result.
    const DisplayGeometry geometry =
        ComputeDisplayGeometry(sizes.previewCropWidth, sizes.previewCropHeight, sizes.displayWidth,
                               sizes.displayHeight, 1, 0);
    return {geometry.sourceX, geometry.sourceY, geometry.sourceWidth, geometry.sourceHeight};
}

// The page as it opens on a station with these format and preview-size settings
// (and the stored crop that goes with them).
CropModel OpenPage(int32_t cropSelect, int32_t reductionSelect) {
    // Every setting other than the two selects stays at its default. The page is then initialised
    // with camera type 0.
    StationSettings settings;
    settings.cropSelect = cropSelect;
    settings.reductionSelect = reductionSelect;
    CropModel model;
    model.sizes = CropSizesFromSettings(settings);
    InitialiseCropPage(model, 0);
    return model;
}

TEST(CropFormatTable, CaptionsAndSizes) {
    struct Case {
        int32_t format;
        const char* caption;
        int32_t width, height;
    };
    // Only Custom has no fixed size. Every fixed format is 1080 wide, with a height set by its
    // ratio, e.g. 1080 × 5 / 4 = 1350.
    const Case cases[] = {{0, "No Cropping", 1080, 1440}, {1, "4/5", 1080, 1350},
                          {2, "3/4", 1080, 1440},         {3, "1/1", 1080, 1080},
                          {4, "2/3", 1080, 1620},         {5, "Custom", 0, 0}};
    for (const Case& c : cases) {
        const auto format = FindCropFormat(c.format);
        ASSERT_TRUE(format) << c.format;
        EXPECT_STREQ(format->caption, c.caption);
        EXPECT_EQ(format->width, c.width);
        EXPECT_EQ(format->height, c.height);
    }
    // Indexes outside 0..5 give no format.
    EXPECT_FALSE(FindCropFormat(-1));
    EXPECT_FALSE(FindCropFormat(6));
}

TEST(CropDisplayAreas, FormatClickAndPreviewSizeClickTables) {
    struct Case {
        int32_t format, previewSize;
        int32_t formatClickWidth, formatClickHeight;
        int32_t sizeClickWidth, sizeClickHeight;
    };
    // The two tables differ only for 2/3 at the small preview size: 376 × 568 on a format click
    // but 376 × 564 on a preview-size click. 1/1 at the small size is 480 × 480, the same as at
    // medium.
    const Case cases[] = {
        {0, 0, 480, 640, 480, 640}, {0, 1, 540, 720, 540, 720}, {0, 2, 375, 500, 375, 500},
        {1, 0, 480, 600, 480, 600}, {1, 1, 540, 675, 540, 675}, {1, 2, 400, 500, 400, 500},
        {2, 0, 480, 640, 480, 640}, {2, 2, 375, 500, 375, 500}, {3, 0, 480, 480, 480, 480},
        {3, 1, 540, 540, 540, 540}, {3, 2, 480, 480, 480, 480}, {4, 0, 480, 720, 480, 720},
        {4, 1, 540, 810, 540, 810}, {4, 2, 376, 568, 376, 564},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " size " << c.previewSize);
        const auto onFormatClick = DisplaySizeForFormatClick(c.format, c.previewSize);
        const auto onSizeClick = DisplaySizeForPreviewSizeClick(c.format, c.previewSize);
        ASSERT_TRUE(onFormatClick && onSizeClick);
        EXPECT_EQ(onFormatClick->width, c.formatClickWidth);
        EXPECT_EQ(onFormatClick->height, c.formatClickHeight);
        EXPECT_EQ(onSizeClick->width, c.sizeClickWidth);
        EXPECT_EQ(onSizeClick->height, c.sizeClickHeight);
    }
    EXPECT_FALSE(DisplaySizeForFormatClick(5, 0));  // "Custom" has no table entry
    EXPECT_FALSE(DisplaySizeForPreviewSizeClick(0, 3));
}

TEST(CropNumbers, ParseLeadingDigitsAndFormatDecimal) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first non-digit. Text with
    // no digits gives 0, and values past the int32 range clamp to INT32_MAX or INT32_MIN.
    const Case cases[] = {{"1080", 1080},
                          {"  800", 800},
                          {"800px", 800},
                          {"", 0},
                          {"abc", 0},
                          {"-5", -5},
                          {"+12", 12},
                          {"99999999999", INT32_MAX},
                          {"-99999999999", INT32_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCropNumber(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(FormatCropNumber(-7), "-7");
    EXPECT_EQ(FormatCropNumber(1620), "1620");
}

TEST(CropSettings, PreviewCropIsStoredAsCropWidthAndHeight) {
    StationSettings settings;
    // Format 2/3 at the small preview size: capture crop 1080 × 1620, preview crop half of it at
    // 540 × 810, display 376 × 568.
    CropSizes sizes{4, 2, 1080, 1620, 540, 810, 376, 568};
    StoreCropSizes(sizes, settings);
    EXPECT_EQ(settings.cropWidth, 540);
    EXPECT_EQ(settings.cropHeight, 810);
    EXPECT_EQ(settings.captureCropHeight, 1620);
    // Storing and reloading must give back every field.
    EXPECT_EQ(CropSizesFromSettings(settings), sizes);
}

TEST(CropPageInitialisation, FieldsFollowTheSettings) {
    struct Case {
        int32_t cropSelect;
        bool editsReadOnly;
    };
    // Only Custom (5) makes the size fields editable and enables Resize, while 0 and 4 lock them.
    // In every case the fields show the capture crop size and camera type 3 as text. Opening the
    // page refreshes the controls without laying out the main window.
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}}) {
        StationSettings settings;
        settings.cropSelect = c.cropSelect;
        settings.reductionSelect = 2;
        settings.captureCropWidth = 800;
        settings.captureCropHeight = 1000;
        CropModel model;
        model.sizes = CropSizesFromSettings(settings);
        const CropOutcome outcome = InitialiseCropPage(model, 3);
        EXPECT_TRUE(outcome.refreshControls);
        EXPECT_FALSE(outcome.layoutMainWindow);
        EXPECT_EQ(model.page.widthText, "800");
        EXPECT_EQ(model.page.heightText, "1000");
        EXPECT_EQ(model.page.formatIndex, c.cropSelect);
        EXPECT_EQ(model.page.previewSizeIndex, 2);
        EXPECT_EQ(model.page.cameraTypeText, "3");
        EXPECT_EQ(model.page.sizeEditsReadOnly, c.editsReadOnly) << c.cropSelect;
        EXPECT_EQ(model.page.resizeEnabled, !c.editsReadOnly) << c.cropSelect;
    }
}

TEST(CropFixedFormat, EveryFormatAtEveryPreviewSize) {
    struct Case {
        int32_t format, previewSize;
        int32_t captureHeight, displayWidth, displayHeight;
        Region region;
    };
    const Case cases[] = {
        {4, kPreviewMedium, 1620, 480, 720, {0, 75, 540, 810}},
        {3, kPreviewFullSize, 1080, 540, 540, {0, 210, 540, 540}},
        {4, kPreviewSmall, 1620, 376, 568, {0, 75, 540, 810}},
        {1, kPreviewFullSize, 1350, 540, 675, {0, 142, 540, 675}},
        {0, kPreviewSmall, 1440, 375, 500, {0, 120, 540, 720}},
        {2, kPreviewMedium, 1440, 480, 640, {0, 120, 540, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " size " << c.previewSize);
        // Opening on Custom makes every fixed format a change, so sizes, refresh and layout are
        // all expected.
        CropModel model = OpenPage(kCropCustom, c.previewSize);
        const CropOutcome outcome = SelectFixedFormat(model, c.format);
        EXPECT_TRUE(outcome.sizesChanged);
        EXPECT_TRUE(outcome.refreshControls);
        EXPECT_TRUE(outcome.layoutMainWindow);
        EXPECT_EQ(model.sizes.cropSelect, c.format);
        EXPECT_EQ(model.sizes.captureCropWidth, 1080);
        EXPECT_EQ(model.sizes.captureCropHeight, c.captureHeight);
        EXPECT_EQ(model.sizes.displayWidth, c.displayWidth);
        EXPECT_EQ(model.sizes.displayHeight, c.displayHeight);
        const Region region = PreviewRegion(model.sizes);
        EXPECT_EQ(region.x, c.region.x);
        EXPECT_EQ(region.y, c.region.y);
        EXPECT_EQ(region.width, c.region.width);
        EXPECT_EQ(region.height, c.region.height);
        EXPECT_EQ(model.page.formatIndex, c.format);
        EXPECT_EQ(model.page.widthText, "1080");
        EXPECT_EQ(model.page.heightText, std::to_string(c.captureHeight));
        EXPECT_TRUE(model.page.sizeEditsReadOnly);
        EXPECT_FALSE(model.page.resizeEnabled);
    }
}

TEST(CropFixedFormat, UnknownPreviewSizeSetsTheFormatButNoSizes) {
    // Preview size 7 has no table entry. The format is still stored, but the sizes stay as they
    // were and the main window is not laid out.
    CropModel model = OpenPage(0, 7);
    const CropSizes before = model.sizes;
    const CropOutcome outcome = SelectFixedFormat(model, kCropSquare);
    EXPECT_EQ(model.sizes.cropSelect, kCropSquare);
    EXPECT_EQ(model.sizes.captureCropHeight, before.captureCropHeight);
    EXPECT_EQ(model.sizes.displayHeight, before.displayHeight);
    EXPECT_FALSE(outcome.layoutMainWindow);
}

TEST(CropFixedFormat, GuardsWhileACapturedImageIsShown) {
    struct Case {
        int32_t format;
        bool formatChanges;
        bool refreshes;  // the radio buttons snap back to the format in use
    };
    // With an image shown and Custom in use, only 1/1 and 2/3 take effect. 3/4 is refused but
    // still refreshes the controls so the buttons return to Custom. No Cropping and 4/5 are
    // refused with no refresh at all.
    const Case cases[] = {{kCropNoCropping, false, false},
                          {kCropFourFifths, false, false},
                          {kCropThreeQuarters, false, true},
                          {kCropSquare, true, true},
                          {kCropTwoThirds, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        CropModel model = OpenPage(kCropCustom, kPreviewMedium);
        // Preview stopped means a captured image is on screen.
        model.previewRunning = false;
        const CropSizes before = model.sizes;
        const CropOutcome outcome = SelectFixedFormat(model, c.format);
        EXPECT_EQ(outcome.refreshControls, c.refreshes);
        EXPECT_EQ(outcome.layoutMainWindow, c.formatChanges);
        if (c.formatChanges) {
            EXPECT_EQ(model.sizes.cropSelect, c.format);
            EXPECT_EQ(model.page.formatIndex, c.format);
        } else {
            EXPECT_EQ(model.sizes, before);
            EXPECT_EQ(model.page.formatIndex, kCropCustom);
            EXPECT_TRUE(model.page.resizeEnabled);
        }
    }
}

TEST(CropPreviewSize, ClicksWithAFixedFormat) {
    struct Case {
        int32_t format, previewSize;
        int32_t displayWidth, displayHeight;
    };
    // The display size now comes from the preview-size-click table, so 2/3 at the small size gives
    // 564, not 568. The capture and preview crop widths stay 1080 and 540.
    const Case cases[] = {{kCropTwoThirds, kPreviewSmall, 376, 564},
                          {kCropTwoThirds, kPreviewFullSize, 540, 810},
                          {kCropFourFifths, kPreviewMedium, 480, 600},
                          {kCropSquare, kPreviewSmall, 480, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " size " << c.previewSize);
        CropModel model = OpenPage(0, kPreviewMedium);
        SelectFixedFormat(model, c.format);
        const CropOutcome outcome = SelectPreviewSize(model, c.previewSize);
        EXPECT_TRUE(outcome.layoutMainWindow);
        EXPECT_TRUE(outcome.refreshControls);
        EXPECT_EQ(model.sizes.reductionSelect, c.previewSize);
        EXPECT_EQ(model.page.previewSizeIndex, c.previewSize);
        EXPECT_EQ(model.sizes.displayWidth, c.displayWidth);
        EXPECT_EQ(model.sizes.displayHeight, c.displayHeight);
        EXPECT_EQ(model.sizes.captureCropWidth, 1080);
        EXPECT_EQ(model.sizes.previewCropWidth, 540);
    }
}

TEST(CropPreviewSize, SmallThenTwoThirdsDiffersFromTwoThirdsThenSmall) {
    // The same final settings reached in two orders give different heights. A format click after
    // the small size uses the format-click entry (568), and a later click on the small size uses
    // the preview-size-click entry (564).
    CropModel model = OpenPage(0, kPreviewMedium);
    SelectPreviewSize(model, kPreviewSmall);
    SelectFixedFormat(model, kCropTwoThirds);
    EXPECT_EQ(model.sizes.displayWidth, 376);
    EXPECT_EQ(model.sizes.displayHeight, 568);
    SelectPreviewSize(model, kPreviewSmall);
    EXPECT_EQ(model.sizes.displayHeight, 564);
}

TEST(CropPreviewSize, WithCustomOnlyTheSettingChanges) {
    CropModel model = OpenPage(0, kPreviewMedium);
    SelectCustomFormat(model);
    model.page.widthText = "800";
    model.page.heightText = "1000";
    ApplyCustomSize(model);
    const CropSizes before = model.sizes;
    // With Custom in use, a preview-size click only stores reductionSelect. Display size, layout
    // and refresh are untouched, and the typed texts remain.
    const CropOutcome outcome = SelectPreviewSize(model, kPreviewSmall);
    CropSizes expected = before;
    expected.reductionSelect = kPreviewSmall;
    EXPECT_EQ(model.sizes, expected);
    EXPECT_FALSE(outcome.layoutMainWindow);
    EXPECT_FALSE(outcome.refreshControls);
    EXPECT_EQ(model.page.widthText, "800");
}

TEST(CropCustom, CustomThenResize) {
    CropModel model = OpenPage(0, kPreviewMedium);
    // Choosing Custom unlocks the fields and enables Resize but leaves the old 1080 × 1440 sizes
    // in place.
    const CropOutcome custom = SelectCustomFormat(model);
    EXPECT_EQ(model.sizes.cropSelect, kCropCustom);
    EXPECT_FALSE(model.page.sizeEditsReadOnly);
    EXPECT_TRUE(model.page.resizeEnabled);
    EXPECT_TRUE(custom.sizesChanged);
    EXPECT_FALSE(custom.layoutMainWindow);
    EXPECT_EQ(model.sizes.captureCropHeight, 1440);  // sizes wait for "Resize"

    model.page.widthText = "800";
    model.page.heightText = "1000";
    // Resize takes the typed 800 × 1000 as the capture crop. The preview and display become half
    // of it, 400 × 500, and the preview size is forced to full size.
    const CropOutcome resize = ApplyCustomSize(model);
    EXPECT_FALSE(resize.customSizeRefused);
    EXPECT_TRUE(resize.layoutMainWindow);
    EXPECT_EQ(model.sizes.captureCropWidth, 800);
    EXPECT_EQ(model.sizes.captureCropHeight, 1000);
    EXPECT_EQ(model.sizes.displayWidth, 400);
    EXPECT_EQ(model.sizes.displayHeight, 500);
    EXPECT_EQ(model.sizes.reductionSelect, kPreviewFullSize);
    EXPECT_EQ(model.page.previewSizeIndex, kPreviewFullSize);
    const Region region = PreviewRegion(model.sizes);
    // The 400 × 500 preview is centred in the 540 × 960 frame: (540 − 400) / 2 = 70 and (960 −
    // 500) / 2 = 230.
    EXPECT_EQ(region.x, 70);
    EXPECT_EQ(region.y, 230);
    EXPECT_EQ(region.width, 400);
    EXPECT_EQ(region.height, 500);
}

TEST(CropCustom, SizesOutsideTheCaptureAreRefused) {
    struct Case {
        const char* width;
        const char* height;
        bool accepted;
        int32_t previewWidth, previewHeight;  // when accepted
    };
    // Width is accepted only from 2 to 1080 and height up to 1920. Zero, empty (which parses as 0)
    // and negative values are refused. The preview halves truncate, so 801 × 999 gives 400 × 499.
    const Case cases[] = {
        {"0", "1000", false, 0, 0},     {"800", "", false, 0, 0},
        {"-800", "1000", false, 0, 0},  {"1", "1000", false, 0, 0},
        {"1081", "1000", false, 0, 0},  {"800", "1921", false, 0, 0},
        {"2", "2", true, 1, 1},         {"1080", "1920", true, 540, 960},
        {"801", "999", true, 400, 499},  // odd sizes: the preview half is truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CropModel model = OpenPage(kCropCustom, kPreviewMedium);
        const CropSizes before = model.sizes;
        model.page.widthText = c.width;
        model.page.heightText = c.height;
        const CropOutcome outcome = ApplyCustomSize(model);
        EXPECT_EQ(outcome.customSizeRefused, !c.accepted);
        EXPECT_EQ(outcome.layoutMainWindow, c.accepted);
        // A refused size changes no stored size and skips the layout.
        if (!c.accepted) {
            EXPECT_EQ(model.sizes, before);
            EXPECT_EQ(model.page.widthText, c.width);  // left as typed for correction
            continue;
        }
        EXPECT_EQ(model.sizes.previewCropWidth, c.previewWidth);
        EXPECT_EQ(model.sizes.previewCropHeight, c.previewHeight);
        // The preview region stays inside the 540 x 960 frame.
        const Region region = PreviewRegion(model.sizes);
        EXPECT_GE(region.x, 0);
        EXPECT_GE(region.y, 0);
        EXPECT_LE(region.x + region.width, 540);
        EXPECT_LE(region.y + region.height, 960);
    }
}

}  // namespace
}  // namespace pd
