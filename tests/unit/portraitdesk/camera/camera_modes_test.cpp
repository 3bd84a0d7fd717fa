// Streaming modes, face detection, zoom transfer and the command primitives.
#include <gtest/gtest.h>

#include <functional>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

struct SequenceCase {
    const char* name;
    std::function<void(Station&)> prepare;
    std::function<void(CameraOperations&)> run;
    Log expected;
    std::function<void(const Station&)> check;
};

void NoPreparation(Station&) {}
void NoCheck(const Station&) {}

TEST(CameraSequenceTest, ExactSequences) {
    const SequenceCase cases[] = {
        {"preview mode",
         NoPreparation,
         [](CameraOperations& ops) { ops.SetPreviewMode(); },
         {Set(8, 0), Set(31, 540), Set(32, 960), Set(33, 540), Set(34, 960), Set(2, 0), Set(3, 0),
          Set(13, 2), Set(8, 1)},
         NoCheck},
        {"still mode",
         NoPreparation,
         [](CameraOperations& ops) { ops.SetStillMode(); },
         {Set(173, 1), Set(130, 0), Set(8, 0), Set(31, 1080), Set(32, 1920), Set(33, 1080),
          Set(34, 1920), Set(2, 0), Set(3, 0), Set(13, 2), Set(8, 2)},
         NoCheck},
        {"face detection on",
         NoPreparation,
         [](CameraOperations& ops) { ops.StartFaceDetection(); },
         {Set(173, 1)},
         [](const Station& s) { EXPECT_TRUE(s.state.faceFindingOn); }},
        {"face detection off",
         [](Station& s) { s.state.faceFindingOn = true; },
         [](CameraOperations& ops) { ops.StopFaceFinding(); },
         {Set(173, 0), Set(173, 0)},
         [](const Station& s) { EXPECT_FALSE(s.state.faceFindingOn); }},
        {"store zoom into the setting",
         [](Station& s) { s.camera.Answer(155, 29, {2345}); },
         [](CameraOperations& ops) { ops.StoreZoomPosition(); },
         {Cmd(155), Pause(20), Get(29, 2345), Pause(20)},
         [](const Station& s) { EXPECT_EQ(s.settings.zoomPosition, 2345); }},
        {"read zoom",
         [](Station& s) { s.camera.Answer(155, 29, {2345}); },
         [](CameraOperations& ops) { ops.ReadZoomPosition(); },
         {Cmd(155), Pause(20), Get(29, 2345), Pause(20)},
         [](const Station& s) { EXPECT_EQ(s.settings.zoomPosition, 2345); }},
        {"write zoom",
         [](Station& s) { s.settings.zoomPosition = 3100; },
         [](CameraOperations& ops) { ops.WriteZoomPosition(); },
         {Data(3100), Pause(20), Cmd(157), Pause(20)},
         NoCheck},
        {"command with data",
         NoPreparation,
         [](CameraOperations& ops) { ops.SendCommandWithData(142, 215); },
         {Data(215), Cmd(142)},
         NoCheck},
        {"command of size 0",
         NoPreparation,
         [](CameraOperations& ops) { ops.SendCommand(161, 0); },
         {"set 11=161 size 0"},
         NoCheck},
        {"live brightness",
         [](Station& s) { s.camera.Answer(26, 29, {37}); },
         [](CameraOperations& ops) { EXPECT_EQ(ops.ReadIrisLevel(), 37); },
         {Cmd(26), Get(29, 37)},
         NoCheck},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        c.prepare(station);
        c.run(station.operations);
        EXPECT_EQ(station.log, c.expected);
        c.check(station);
    }
}

}  // namespace
}  // namespace pd::testing
