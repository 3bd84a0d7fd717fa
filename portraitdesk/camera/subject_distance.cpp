#include "portraitdesk/camera/subject_distance.h"

#include <array>

namespace pd {
namespace {

constexpr int32_t kKeepBand = 0;

struct DistanceRow {
    const char* text;
    int32_t band;  // kKeepBand: the row leaves the band unchanged
};

// Identified cameras, levels 1..27. The texts are shown as they are, spaces
// included; level 11 really drops back to band 1.
constexpr std::array<DistanceRow, 27> kIdentifiedRows = {{
    {"1.3 ft ", 1},  {"1.75 ft ", 1}, {"2 ft ", 1},   {"2.25 ft ", 1}, {"2.5 ft ", 1},
    {" 2.8 ft ", 1}, {"3 ft ", 1},    {"3 ft", 2},    {"3.75 ft", 2},  {"4 ft", 2},
    {"4.25 ft", 1},  {"4.5 ft", 3},   {"5 ft", 3},    {"5.25 ft", 3},  {"5.5 ft ", 3},
    {"5.75 ft", 4},  {"6 ft", 4},     {"6.25 ft", 4}, {"6.5 ft", 5},   {"6.75 ft", 5},
    {"7.25 ft ", 5}, {"7.5 ft ", 6},  {"8.25 ft", 6}, {"8.5 ft", 6},   {"9 ft", 6},
    {"9.25", 6},     {"11.5 ft", 6},
}};

// Any other camera, levels 1..33. Levels 24..26 had no distance of their own;
// their texts step evenly from the 13.5 feet of level 23 to the 12.6 feet of 27.
constexpr std::array<DistanceRow, 33> kOtherRows = {{
    {"1 Feet", kKeepBand},
    {"1 3/4 Feet", kKeepBand},
    {"2 1/4 Feet", kKeepBand},
    {"2 3/4 Feet", kKeepBand},
    {"3 Feet", kKeepBand},
    {"3 1/2 Feet", kKeepBand},
    {"4 1/2 Feet", 1},
    {"5 1/2 Feet", 1},
    {" 6 Feet", 2},
    {" 6 1/2 Feet", 2},
    {" 7 Feet", 2},
    {"8 Feet", 1},
    {" 8.5 Feet ", 3},
    {" 9 Feet", 3},
    {" 9.5 Feet", 3},
    {"10 Feet", 3},
    {" 10.5 Feet ", 4},
    {" 11 Feet ", 4},
    {" 11.5 Feet ", 4},
    {" 12 Feet ", 5},
    {" 12.5 Feet ", 5},
    {"13 Feet ", 5},
    {" 13.5 Feet ", 6},
    {" 13.3 Feet ", 6},
    {" 13.1 Feet ", 6},
    {" 12.8 Feet ", 6},
    {" 12.6 Feet ", 6},
    {" 14.8 Feet ", 6},
    {" 15.5 Feet ", 7},
    {" 16 Feet", 7},
    {" 16.3 Feet", 7},
    {" 16.8 Feet", 8},
    {" 17 Feet", 8},
}};

template <size_t N>
SubjectDistance LookUp(const std::array<DistanceRow, N>& rows, int32_t level) {
    SubjectDistance result;
    if (level < 1 || level > static_cast<int32_t>(N)) return result;
    const DistanceRow& row = rows[static_cast<size_t>(level - 1)];
    result.text = row.text;
    if (row.band != kKeepBand) result.band = row.band;
    return result;
}

}  // namespace

SubjectDistance LookUpSubjectDistance(int32_t flashIrisLevel, bool cameraIdentified) {
    return cameraIdentified ? LookUp(kIdentifiedRows, flashIrisLevel)
                            : LookUp(kOtherRows, flashIrisLevel);
}

void UpdateSubjectDistance(int32_t flashIrisLevel, CameraState& state) {
    const SubjectDistance row = LookUpSubjectDistance(flashIrisLevel, state.cameraIdentified);
    if (row.text) state.subjectDistanceText = *row.text;
    if (row.band) state.distanceBand = *row.band;
}

}  // namespace pd
