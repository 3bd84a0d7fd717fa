/*
 * Drives WaitForStatus against a scripted camera. Each status kind polls its own query and stops
 * at the first answer equal to the expected value. After the first read plus twenty retries it
 * shows a timeout titled for that kind, with the last retry index, 19. Sharpness also stops at a
 * match, but shows the timeout for any match after retry index 10. Readings builds answer scripts,
 * and the rig's StatusPolls gives the polls they should produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

// Builds count copies of value followed by tail: Readings(3, 0, {2}) is {0, 0, 0, 2}.
std::vector<int32_t> Readings(int count, int32_t value, std::vector<int32_t> tail = {}) {
    std::vector<int32_t> readings(static_cast<size_t>(count), value);
    readings.insert(readings.end(), tail.begin(), tail.end());
    return readings;
}

struct StatusKindRow {
    int32_t kind;
    int32_t query;
    const char* timeoutTitle;
};

const StatusKindRow kKinds[] = {
    {kStatusFocus, 170, "Focus Timeout"},
    {kStatusWhiteBalance, 169, "White Balance Timeout"},
    {kStatusExposure, 168, "Auto Exposure Timeout"},
    {kStatusIris, 173, "Iris Timeout"},
    {kStatusGain, 171, "Gain Timeout"},
    {kStatusShutter, 172, "Shutter Timeout"},
    {kStatusSharpness, 174, "Aperture Timeout"},
    {kStatusChroma, 32, "Chroma Gain Timeout"},
};

// The camera keeps answering 1 and the wanted value is 7, so all 21 reads happen before the
// timeout shows.
TEST(WaitForStatusTest, EachKindPollsItsQueryAndTimesOutAfterTwentyRetries) {
    for (const StatusKindRow& row : kKinds) {
        SCOPED_TRACE(row.timeoutTitle);
        Station station;
        station.camera.Answer(row.query, vc::VcCtlData, {1});
        station.operations.WaitForStatus(row.kind, 7);
        Log expected = StatusPolls(row.query, Readings(21, 1));
        expected.push_back(std::string("show ") + row.timeoutTitle + ": 19");
        EXPECT_EQ(station.log, expected);
    }
}

struct ScriptCase {
    const char* name;
    int32_t kind;
    int32_t query;
    std::vector<int32_t> readings;  // the camera's answers, the last one repeating
    Log messages;                   // what follows the polls
};

TEST(WaitForStatusTest, StopsPollingAtTheFirstMatch) {
    const ScriptCase cases[] = {
        {"focus at once", kStatusFocus, 170, {2}, {}},
        {"white balance on the third retry", kStatusWhiteBalance, 169, Readings(3, 0, {2}), {}},
        {"gain on the twentieth retry", kStatusGain, 171, Readings(20, 0, {2}), {}},
        {"sharpness at once", kStatusSharpness, 174, {2}, {}},
        {"sharpness on the 11th retry (index 10)", kStatusSharpness, 174, Readings(11, 0, {2}), {}},
        {"sharpness on the 12th retry (index 11)",
         kStatusSharpness,
         174,
         Readings(12, 0, {2}),
         {"show Aperture Timeout: 11"}},
        {"sharpness on the 20th retry (index 19)",
         kStatusSharpness,
         174,
         Readings(20, 0, {2}),
         {"show Aperture Timeout: 19"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.camera.Answer(c.query, vc::VcCtlData, c.readings);
        // The wanted value 2 is each script's last answer, so the polls end at that read.
        station.operations.WaitForStatus(c.kind, 2);
        EXPECT_EQ(station.log, Concat({StatusPolls(c.query, c.readings), c.messages}));
    }
}

// kStatusNone returns without a read or a message. Kinds 8, 10 and -1 skip polling and show only
// the default error.
TEST(WaitForStatusTest, KindNineReturnsAtOnceAndUnknownKindsReportDefaultError) {
    Station none;
    none.operations.WaitForStatus(kStatusNone, 5);
    EXPECT_TRUE(none.log.empty());

    for (int32_t kind : {8, 10, -1}) {
        Station station;
        station.operations.WaitForStatus(kind, 5);
        EXPECT_EQ(station.log, Lines({"show Default error: Default Value Not Found"})) << kind;
    }
}

}  // namespace
}  // namespace pd::testing
