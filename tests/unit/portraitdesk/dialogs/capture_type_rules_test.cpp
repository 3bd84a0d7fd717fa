// The "Capture Type" page's rules.
#include <gtest/gtest.h>

#include "portraitdesk/dialogs/settings_page_rules.h"
#include "portraitdesk/imaging/image_output.h"

namespace pd {
namespace {

// Opening holds the stored factor to 4–255 and writes the held value back: 2 and -7 give 4, 300
// gives 255, and 10 stays.
TEST(CaptureTypeOpenTest, TheCompressionFactorIsBroughtIntoFourTo255) {
    struct Case {
        int32_t stored, opened;
    };
    for (const Case& c :
         {Case{2, 4}, Case{300, 255}, Case{-7, 4}, Case{4, 4}, Case{255, 255}, Case{10, 10}}) {
        StationSettings settings;
        settings.compressionFactor = c.stored;
        CaptureTypeRules rules(settings);
        rules.Initialise();
        EXPECT_EQ(settings.compressionFactor, c.opened) << c.stored;
        EXPECT_EQ(rules.fields().compressionFactor, c.opened);
    }
}

// Select Path is enabled for save file types 1 and 2 and disabled for 0; capture type and path are
// shown as stored.
TEST(CaptureTypeOpenTest, SelectPathOnlyForUserFileNames) {
    for (int32_t saveFileType : {0, 1, 2}) {
        StationSettings settings;
        settings.saveFileType = saveFileType;
        settings.captureType = 2;
        settings.path = "D:\\pictures\\";
        CaptureTypeRules rules(settings);
        rules.Initialise();
        EXPECT_EQ(rules.fields().selectPathEnabled, saveFileType != 0);
        EXPECT_EQ(rules.fields().fileNaming, saveFileType);
        EXPECT_EQ(rules.fields().captureType, 2);
        EXPECT_EQ(rules.fields().path, "D:\\pictures\\");
    }
}

// A capture type of -1 leaves the stored 1. The fixed and user file-name radios store 0 and 1 and
// toggle Select Path. TakeCompressionFactor stores the typed field without the hold applied on
// opening.
TEST(CaptureTypeChoiceTest, RadiosAndTypedFactorAreStored) {
    StationSettings settings;
    CaptureTypeRules rules(settings);
    rules.Initialise();
    rules.ChooseCaptureType(1);
    EXPECT_EQ(settings.captureType, 1);
    rules.ChooseCaptureType(-1);  // nothing checked
    EXPECT_EQ(settings.captureType, 1);
    rules.ChooseFixedFileName();
    EXPECT_EQ(settings.saveFileType, 0);
    EXPECT_FALSE(rules.fields().selectPathEnabled);
    rules.ChooseUserFileName();
    EXPECT_EQ(settings.saveFileType, 1);
    EXPECT_TRUE(rules.fields().selectPathEnabled);
    rules.fields().compressionFactor = 0;
    rules.TakeCompressionFactor();
    EXPECT_EQ(settings.compressionFactor, 0) << "typed values may go below 4";
}

// Close builds the JPEG name from the path, adding the backslash only when it is missing, so both
// paths give the same name. It also stores the typed factor 77.
TEST(CaptureTypeCloseTest, FixedNamesFollowThePathField) {
    struct Case {
        const char* path;
        const char* jpgFileName;
        const char* fixedBmp;
    };
    for (const Case& c :
         {Case{"D:\\pictures\\", "D:\\pictures\\Orrivex Usb.jpg", "D:\\pictures\\Orrivex Usb.BMP"},
          Case{"D:\\pictures", "D:\\pictures\\Orrivex Usb.jpg", "D:\\pictures\\Orrivex Usb.BMP"}}) {
        StationSettings settings;
        settings.path = c.path;
        CaptureTypeRules rules(settings);
        rules.Initialise();
        rules.fields().compressionFactor = 77;
        rules.Close();
        EXPECT_EQ(settings.jpgFileName, c.jpgFileName);
        // FixedBmpName works from the stored JPEG name, so it keeps the same folder and base and
        // swaps in the .BMP extension.
        EXPECT_EQ(FixedBmpName(settings.jpgFileName), c.fixedBmp);
        EXPECT_EQ(settings.compressionFactor, 77);
    }
}

}  // namespace
}  // namespace pd
