// Where a capture goes for each combination of "Capture Type", "Save File
// Type", "Path" and "JPG File Name", and the small text rules around it.
#include "portraitdesk/imaging/image_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pd {
namespace {

StationSettings Settings(int32_t captureType, int32_t saveFileType) {
    StationSettings settings;  // default "Path", "JPG File Name", "Compression Factor" 10
    settings.captureType = captureType;
    settings.saveFileType = saveFileType;
    return settings;
}

TEST(ResolveOutputTarget, FilesByCaptureTypeAndNaming) {
    struct Case {
        int32_t captureType;
        int32_t saveFileType;
        const char* entered;
        const char* fileName;
        const char* outputName;
        int32_t format;
        int32_t quality;
        const char* failure;
    } cases[] = {
        // Fixed names: the JPEG in "Path", the BMP beside "JPG File Name".
        {1, 0, "", "C:\\users\\public\\Orrivex Usb.jpg", "", 23, 10, "Error in JPG file save"},
        {2, 0, "", "C:\\USERS\\Public\\Orrivex USB.BMP", "", 6, 0, "Error in BMP file save"},
        // Any "Save File Type" but 1 is a fixed name.
        {1, 7, "ignored", "C:\\users\\public\\Orrivex Usb.jpg", "", 23, 10,
         "Error in JPG file save"},
        // Entered names: "Path" + name + extension of the type.
        {1, 1, "card.7", "C:\\users\\public\\card.7.JPG", "card.7.JPG", 10, 10,
         "Error in JPG file save"},
        {2, 1, "card", "C:\\users\\public\\card.BMP", "card.BMP", 6, 0, "Error in BMP file save"},
        {1, 1, "", "C:\\users\\public\\.JPG", ".JPG", 10, 10, "Error in JPG file save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.captureType) + "/" + std::to_string(c.saveFileType) + " " +
                     c.entered);
        const StationSettings settings = Settings(c.captureType, c.saveFileType);
        EXPECT_EQ(NeedsEnteredName(settings), c.saveFileType == 1);
        const OutputTarget target = ResolveOutputTarget(settings, c.entered);
        EXPECT_EQ(target.destination, OutputDestination::File);
        EXPECT_EQ(target.fileName, c.fileName);
        EXPECT_EQ(target.outputName, c.outputName);
        EXPECT_EQ(target.formatCode, c.format);
        EXPECT_EQ(target.qualityFactor, c.quality);
        EXPECT_STREQ(target.failureText, c.failure);
    }
}

TEST(ResolveOutputTarget, ClipboardNeedsNoNameAndOtherTypesOutputNothing) {
    for (const int32_t saveFileType : {0, 1}) {
        const StationSettings clipboard = Settings(0, saveFileType);
        EXPECT_FALSE(NeedsEnteredName(clipboard));
        const OutputTarget target = ResolveOutputTarget(clipboard, "card");
        EXPECT_EQ(target.destination, OutputDestination::Clipboard);
        EXPECT_EQ(target.fileName, "");

        const StationSettings unknown = Settings(3, saveFileType);
        EXPECT_FALSE(NeedsEnteredName(unknown));
        EXPECT_EQ(ResolveOutputTarget(unknown, "card").destination, OutputDestination::None);
    }
}

TEST(ResolveOutputTarget, JpegQualityIsTheCompressionFactor) {
    StationSettings settings = Settings(1, 0);
    settings.compressionFactor = 37;
    EXPECT_EQ(ResolveOutputTarget(settings).qualityFactor, 37);
    settings.captureType = 2;
    EXPECT_EQ(ResolveOutputTarget(settings).qualityFactor, 0);
}

TEST(ResolveOutputTarget, EnteredNameThatLeavesThePathIsNotWritten) {
    for (const char* name : {"..\\card", "sub/card", "C:card", "D:\\x"}) {
        SCOPED_TRACE(name);
        const OutputTarget target = ResolveOutputTarget(Settings(1, 1), name);
        EXPECT_EQ(target.destination, OutputDestination::File);
        EXPECT_EQ(target.fileName, "");
        EXPECT_STREQ(target.failureText, kJpgFailureText);
    }
}

TEST(ResolveOutputTarget, PathWithoutClosingBackslashStillHoldsTheFile) {
    struct Case {
        const char* path;
        const char* fileName;
    } cases[] = {
        {"D:\\cards", "D:\\cards\\Orrivex Usb.jpg"},
        {"D:\\cards\\", "D:\\cards\\Orrivex Usb.jpg"},
        {"D:", "D:Orrivex Usb.jpg"},
        {"", "Orrivex Usb.jpg"},
    };
    for (const Case& c : cases) {
        StationSettings settings = Settings(1, 0);
        settings.path = c.path;
        EXPECT_EQ(ResolveOutputTarget(settings).fileName, c.fileName) << c.path;
    }
}

TEST(FixedBmpName, ReplacesTheExtensionOfTheLastNameOnly) {
    struct Case {
        const char* jpgFileName;
        const char* bmp;
    } cases[] = {
        {"C:\\USERS\\Public\\Orrivex USB.JPG", "C:\\USERS\\Public\\Orrivex USB.BMP"},
        {"C:\\Orrivex USB.JPG", "C:\\Orrivex USB.BMP"},
        {"C:\\out\\card.7.jpg", "C:\\out\\card.7.BMP"},
        {"C:\\users\\public\\", "C:\\users\\public\\.BMP"},  // the folder copied by the page
        {"C:\\my.cards\\photo", "C:\\my.cards\\photo.BMP"},
        {"photo", "photo.BMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(FixedBmpName(c.jpgFileName), c.bmp) << c.jpgFileName;
}

TEST(CutAtLastFullStop, CutsOnlyFromTheLastFullStop) {
    struct Case {
        const char* entered;
        const char* cut;
    } cases[] = {{"card.7.png", "card.7"}, {".jpg", ""},   {"card", "card"},
                 {"card.", "card"},        {"a..b", "a."}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(CutAtLastFullStop(c.entered), c.cut) << c.entered;
}

TEST(FileTypeText, NamesEachCaptureType) {
    EXPECT_STREQ(FileTypeText(0), "Clipboard");
    EXPECT_STREQ(FileTypeText(1), "JPG");
    EXPECT_STREQ(FileTypeText(2), "BMP");
    EXPECT_STREQ(FileTypeText(3), "Undefined");
    EXPECT_STREQ(FileTypeText(-1), "Undefined");
}

TEST(SelectPath, DefaultsAndChosenFolder) {
    EXPECT_EQ(SaveAsDefaultsFor(1).fileName, "ORX Default.JPG");
    EXPECT_EQ(SaveAsDefaultsFor(1).extension, "JPG");
    EXPECT_EQ(SaveAsDefaultsFor(2).fileName, "ORX Default.BMP");
    EXPECT_EQ(SaveAsDefaultsFor(2).extension, "BMP");
    for (const int32_t type : {0, 3}) {
        EXPECT_EQ(SaveAsDefaultsFor(type).fileName, "");
        EXPECT_EQ(SaveAsDefaultsFor(type).extension, "");
    }

    EXPECT_EQ(FolderOfChosenFile("D:\\cards\\day 1\\ORX Default.JPG"), "D:\\cards\\day 1\\");
    EXPECT_EQ(FolderOfChosenFile("D:\\x.bmp"), "D:\\");
    EXPECT_EQ(FolderOfChosenFile("x.bmp"), "");
}

TEST(PelsPerMeterFromDpi, TruncatesDpiTimes39Point4) {
    EXPECT_EQ(PelsPerMeterFromDpi(96), 3782);
    EXPECT_EQ(PelsPerMeterFromDpi(300), 11820);
    EXPECT_EQ(PelsPerMeterFromDpi(72), 2836);  // 2836.8
    EXPECT_EQ(PelsPerMeterFromDpi(0), 0);
    EXPECT_EQ(PelsPerMeterFromDpi(INT32_MAX), INT32_MAX);
}

}  // namespace
}  // namespace pd
