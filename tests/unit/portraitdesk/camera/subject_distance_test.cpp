/*
 * Checks the subject-distance lookup row by row against two expected tables: one used when the
 * camera is identified and one for any other camera, stray spaces and missing bands included.
 * LookUpSubjectDistance must give the exact text and optional band at each level, and nothing
 * outside each table. UpdateSubjectDistance must copy those results into a CameraState and pick
 * the table by its cameraIdentified flag. It must keep the old band where a row has none, and
 * change nothing for an unknown level.
 */
#include "portraitdesk/camera/subject_distance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pd {
namespace {

// One expected row: the level passed in, the exact read-out text, and the band, which is absent
// where the lookup gives none.
struct Row {
    int32_t level;
    const char* text;
    std::optional<int32_t> band;
};

// The read-out tables, spaces included.
const std::vector<Row> kIdentifiedTable = {
    {1, "1.3 ft ", 1},   {2, "1.75 ft ", 1}, {3, "2 ft ", 1},    {4, "2.25 ft ", 1},
    {5, "2.5 ft ", 1},   {6, " 2.8 ft ", 1}, {7, "3 ft ", 1},    {8, "3 ft", 2},
    {9, "3.75 ft", 2},   {10, "4 ft", 2},    {11, "4.25 ft", 1}, {12, "4.5 ft", 3},
    {13, "5 ft", 3},     {14, "5.25 ft", 3}, {15, "5.5 ft ", 3}, {16, "5.75 ft", 4},
    {17, "6 ft", 4},     {18, "6.25 ft", 4}, {19, "6.5 ft", 5},  {20, "6.75 ft", 5},
    {21, "7.25 ft ", 5}, {22, "7.5 ft ", 6}, {23, "8.25 ft", 6}, {24, "8.5 ft", 6},
    {25, "9 ft", 6},     {26, "9.25", 6},    {27, "11.5 ft", 6},
};

// Levels 1 to 6 of this table carry no band, which is the case the update test relies on to keep
// the old band.
const std::vector<Row> kOtherTable = {
    {1, "1 Feet", std::nullopt},
    {2, "1 3/4 Feet", std::nullopt},
    {3, "2 1/4 Feet", std::nullopt},
    {4, "2 3/4 Feet", std::nullopt},
    {5, "3 Feet", std::nullopt},
    {6, "3 1/2 Feet", std::nullopt},
    {7, "4 1/2 Feet", 1},
    {8, "5 1/2 Feet", 1},
    {9, " 6 Feet", 2},
    {10, " 6 1/2 Feet", 2},
    {11, " 7 Feet", 2},
    {12, "8 Feet", 1},
    {13, " 8.5 Feet ", 3},
    {14, " 9 Feet", 3},
    {15, " 9.5 Feet", 3},
    {16, "10 Feet", 3},
    {17, " 10.5 Feet ", 4},
    {18, " 11 Feet ", 4},
    {19, " 11.5 Feet ", 4},
    {20, " 12 Feet ", 5},
    {21, " 12.5 Feet ", 5},
    {22, "13 Feet ", 5},
    {23, " 13.5 Feet ", 6},
    {24, " 13.3 Feet ", 6},
    {25, " 13.1 Feet ", 6},
    {26, " 12.8 Feet ", 6},
    {27, " 12.6 Feet ", 6},
    {28, " 14.8 Feet ", 6},
    {29, " 15.5 Feet ", 7},
    {30, " 16 Feet", 7},
    {31, " 16.3 Feet", 7},
    {32, " 16.8 Feet", 8},
    {33, " 17 Feet", 8},
};

// ASSERT_TRUE returns from this helper, so a row without text ends the table's check instead of
// dereferencing an empty optional. SCOPED_TRACE tags every failure with its level.
void ExpectTable(const std::vector<Row>& table, bool identified) {
    for (const Row& row : table) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        const SubjectDistance found = LookUpSubjectDistance(row.level, identified);
        ASSERT_TRUE(found.text.has_value());
        EXPECT_EQ(*found.text, row.text);
        EXPECT_EQ(found.band, row.band);
    }
}

TEST(SubjectDistanceTest, IdentifiedCameraTable) { ExpectTable(kIdentifiedTable, true); }

TEST(SubjectDistanceTest, OtherCameraTable) { ExpectTable(kOtherTable, false); }

// Levels 0, -1, the first level past each table (28 and 34) and 40 must all leave both optionals
// empty.
TEST(SubjectDistanceTest, LevelsOutsideTheTablesGiveNothing) {
    struct Case {
        int32_t level;
        bool identified;
    };
    for (const Case c : {Case{0, true}, Case{28, true}, Case{40, true}, Case{-1, true},
                         Case{0, false}, Case{34, false}, Case{40, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const SubjectDistance found = LookUpSubjectDistance(c.level, c.identified);
        EXPECT_FALSE(found.text.has_value());
        EXPECT_FALSE(found.band.has_value());
    }
}

// The band is reset to 2 before each call, so reading 6 proves the update overwrote it for levels
// 24 to 26 of the other table.
TEST(SubjectDistanceTest, UpdateWritesTextAndBandOfTheCamerasTable) {
    CameraState state;
    state.cameraIdentified = true;
    UpdateSubjectDistance(26, state);
    EXPECT_EQ(state.subjectDistanceText, "9.25");
    EXPECT_EQ(state.distanceBand, 6);

    state.cameraIdentified = false;
    for (int32_t level : {24, 25, 26}) {
        state.distanceBand = 2;
        UpdateSubjectDistance(level, state);
        EXPECT_EQ(state.distanceBand, 6) << level;
    }
}

// A default CameraState reads from the other camera's table, as the expected "2 1/4 Feet" shows.
// Level 3 there has no band, so 5 stays.
TEST(SubjectDistanceTest, UpdateKeepsTheBandWhereTheRowHasNone) {
    CameraState state;
    state.distanceBand = 5;
    UpdateSubjectDistance(3, state);
    EXPECT_EQ(state.subjectDistanceText, "2 1/4 Feet");
    EXPECT_EQ(state.distanceBand, 5);
}

// Level 40 is beyond both tables, so the preset text and band must survive for either camera.
TEST(SubjectDistanceTest, UpdateOutsideTheTableChangesNothing) {
    for (bool identified : {true, false}) {
        CameraState state;
        state.cameraIdentified = identified;
        state.subjectDistanceText = "N.A.";
        state.distanceBand = 4;
        UpdateSubjectDistance(40, state);
        EXPECT_EQ(state.subjectDistanceText, "N.A.");
        EXPECT_EQ(state.distanceBand, 4);
    }
}

}  // namespace
}  // namespace pd
