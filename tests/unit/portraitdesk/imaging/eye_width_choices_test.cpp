// The rules of the "Auto Crop Control" window and the eye-width warning: the
// eye-width list and the settings a choice gives, the spin clicks, the offset
// edits' text and the warning text.
#include "portraitdesk/imaging/eye_width_choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace pd {
namespace {

// strcmp order matches numeric order here only because every width has three digits; a two-digit
// entry such as "90 Pixels" would compare greater than "180 Pixels".
TEST(EyeWidthChoices, SevenEntriesInTheOrderTheSortedListKeeps) {
    const std::string expected[] = {"120 Pixels", "130 Pixels", "140 Pixels", "150 Pixels",
                                    "160 Pixels", "170 Pixels", "180 Pixels"};
    ASSERT_EQ(std::size(kEyeWidthChoices), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(kEyeWidthChoices[i], expected[i]);
    // A sorted combo box would reorder entries that are not already sorted.
    EXPECT_TRUE(std::is_sorted(std::begin(kEyeWidthChoices), std::end(kEyeWidthChoices),
                               [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
}

// Each case pairs a list index with the select value and target width it must give; the width is
// 120 plus 10 per index, so index 3 gives 150.
TEST(EyeWidthChoices, AChoiceSetsTheIndexAndTheTargetWidth) {
    const struct {
        int32_t index;
        int32_t select;
        int32_t limit;
    } cases[] = {{0, 0, 120}, {2, 2, 140}, {3, 3, 150}, {6, 6, 180}};
    for (const auto& c : cases) {
        StationSettings settings;
        // Seeded with values no case expects, so each check proves ChooseEyeWidth wrote the field
        // rather than left it alone.
        settings.eyeDistanceSelect = 5;
        settings.eyeDistanceLimit = 999;
        EXPECT_TRUE(ChooseEyeWidth(settings, c.index));
        EXPECT_EQ(settings.eyeDistanceSelect, c.select) << c.index;
        EXPECT_EQ(settings.eyeDistanceLimit, c.limit) << c.index;
        // The entry the operator sees names the width that is set.
        EXPECT_EQ(std::to_string(c.limit) + " Pixels", kEyeWidthChoices[c.index]);
    }
}

TEST(EyeWidthChoices, NoSelectionChangesNothing) {
    // Only indices 0 to 6 name an entry; -1, one past the last entry and the most negative int32
    // are all rejected, with both fields left as they were.
    for (int32_t index : {-1, 7, std::numeric_limits<int32_t>::min()}) {
        StationSettings settings;
        settings.eyeDistanceSelect = 4;
        settings.eyeDistanceLimit = 160;
        EXPECT_FALSE(ChooseEyeWidth(settings, index));
        EXPECT_EQ(settings.eyeDistanceSelect, 4);
        EXPECT_EQ(settings.eyeDistanceLimit, 160);
    }
}

// SpinClickPosition adds the delta and then clamps to -50..50, so a position already outside the
// range is pulled in too: 75 with -1 gives 74, then 50.
TEST(OffsetSpins, AClickMovesOneStepAndStopsAtTheEnds) {
    const struct {
        int32_t position, delta, expected;
    } cases[] = {
        {0, 1, 1}, {0, -1, -1}, {49, 1, 50}, {50, 1, 50}, {-50, -1, -50}, {75, -1, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpinClickPosition(c.position, c.delta), c.expected)
            << c.position << " " << c.delta;
    }
}

// Leading blanks and a sign are accepted and parsing stops at the first non-digit, so "12abc"
// gives 12; text without digits gives no offset, a value past int32 saturates to its maximum, and
// 75 passes although the spin stops at 50.
TEST(OffsetEdits, TheTextGivesTheOffsetWithoutARangeCheck) {
    const struct {
        const char* text;
        std::optional<int32_t> offset;
    } cases[] = {
        {"1", 1},
        {"75", 75},
        {"-12", -12},
        {"+3", 3},
        {" 7", 7},
        {"12abc", 12},
        {"0", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(OffsetFromEditText(c.text), c.offset) << c.text;
}

TEST(EyeWidthReadout, PreviewDistancesAreDoubledAndShownInDecimal) {
    EXPECT_EQ(NumberText(EyeWidthOfPreviewDistance(70)), "140");
    EXPECT_EQ(NumberText(EyeWidthOfPreviewDistance(-3)), "-6");
    // Doubling the largest int32 gives 4294967294, so the doubled distance does not wrap at 32
    // bits.
    EXPECT_EQ(NumberText(EyeWidthOfPreviewDistance(std::numeric_limits<int32_t>::max())),
              "4294967294");
    EXPECT_EQ(NumberText(-50), "-50");
}

TEST(EyeWidthWarning, TextNamesTheMeasuredAndTheTargetWidth) {
    // The line breaks are the exact sequences the warning window shows, "\r\n\n" after a line and
    // "\r\n" before the next.
    EXPECT_EQ(EyeWidthWarningText(124, 130),
              "Captured Eye Pixel Width is 124 pixels\r\n\n"
              "\r\nThis is below the Preset Zoom Setting of 130 pixels\r\n\n"
              "Recommended Eye Pixel Width is >= 130Pixels for best printing \r\n\n"
              "\r\nIncrease Zoom Manually or Use the Auto"
              "\r\nZoom function in AutoCrop Settings");
    const std::string text = EyeWidthWarningText(-5, 180);
    // rfind from position 0 can only match at the start, so this is a prefix check; the negative
    // width is printed as given.
    EXPECT_EQ(text.rfind("Captured Eye Pixel Width is -5 pixels\r\n", 0), 0u);
    EXPECT_NE(text.find(">= 180Pixels"), std::string::npos);
}

}  // namespace
}  // namespace pd
