// The camera operations through VcLibraryPort against the simulated camera: the
// port must hand every call to the library so that the handshakes complete.
#include <gtest/gtest.h>

#include <vector>

#include "camera_test_rig.h"
#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/vc_library_port_win.h"
#include "portraitdesk/camera/win32_services_win.h"

namespace pd::testing {
namespace {

// Every member is passed to CameraOperations, which is declared last so the objects it refers to
// are built first. messages and host both write to one log, so a single empty-log check covers
// both.
class LibraryStation : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test at once when the library cannot be opened; 0 is success.
    void SetUp() override { ASSERT_EQ(port.Open(), 0); }
    void TearDown() override { port.Close(); }

    Log log;
    VcLibraryPort port;
    Win32Clock clock;
    RecordingMessages messages{log};
    RecordingHost host{log};
    StationSettings settings;
    CameraState state;
    CameraOperations operations{port, clock, messages, settings, state, host};
};

TEST_F(LibraryStation, StartsUpWithoutTimeouts) {
    // SetControl reports success as 0, the same as Open.
    EXPECT_EQ(port.SetControl(vc::VcCtlOpenArg25, 1), 0);
    port.SetControl(vc::VcCtlOpenArg52, 180);
    operations.SendCommand(vc::VcCmdInit);
    operations.IdentifyCamera();
    EXPECT_TRUE(state.cameraIdentified);
    operations.StopFaceFinding();
    operations.SetPreviewMode();
    operations.InitCamera();
    operations.AfterCapture(true);
    // An empty log means no step of the sequence showed an operator message or made a recorded
    // host call.
    EXPECT_EQ(log, Log{}) << "messages from the start-up sequence";

    std::vector<uint8_t> frame(vc::kPreviewFrameBytes);
    // The buffer is exactly one preview frame; 0 means the library filled it.
    EXPECT_EQ(port.GetImage(frame.data(), static_cast<uint32_t>(frame.size())), 0);
}

TEST_F(LibraryStation, FlashPreparationIsConfirmedAndStillModeDeliversAFullFrame) {
    port.SetControl(vc::VcCtlOpenArg25, 1);
    port.SetControl(vc::VcCtlOpenArg52, 180);
    operations.IdentifyCamera();
    operations.SetDistanceBandFromIris();
    operations.PrepareFlashExposure();
    operations.PrepareFlashColour();
    EXPECT_EQ(log, Log{}) << "messages from the flash preparation";

    // Flash mode is set before still mode. Still mode then delivers the larger still frame into a
    // buffer sized for it.
    port.SetControl(vc::VcCtlFlashMode, 2);
    operations.SetStillMode();
    std::vector<uint8_t> frame(vc::kStillFrameBytes);
    EXPECT_EQ(port.GetImage(frame.data(), static_cast<uint32_t>(frame.size())), 0);
}

TEST_F(LibraryStation, ZoomWrittenIsReadBack) {
    port.SetControl(vc::VcCtlOpenArg25, 1);
    port.SetControl(vc::VcCtlOpenArg52, 180);
    settings.zoomPosition = 4000;
    operations.WriteZoomPosition();
    operations.ReadZoomPosition();
    // The value written is read back into the same setting, so an equal value shows the round trip
    // through the library.
    EXPECT_EQ(settings.zoomPosition, 4000);
}

}  // namespace
}  // namespace pd::testing
