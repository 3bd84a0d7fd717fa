/*
 * Sends the three flash timing values to the camera, each as a data register write, a pause, then
 * a command write.
 */
#include "portraitdesk/settings/flash_timing.h"

namespace pd {
namespace {

// The order matters: the command is written only after the data register holds its value, with the
// pause between the two writes.
void SendTimingValue(CameraPort& camera, Clock& clock, int32_t value, uint32_t pauseMs,
                     vc::Command command) {
    camera.SetControl(vc::VcCtlData, value);
    clock.Pause(pauseMs);
    camera.SetControl(vc::VcCtlCommand, command);
}

}  // namespace

void SendFlashTiming(CameraPort& camera, Clock& clock, const StationSettings& settings) {
    SendTimingValue(camera, clock, settings.flashStart, 10, vc::VcCmdFlashStart);
    SendTimingValue(camera, clock, settings.flashEnd, 10, vc::VcCmdFlashEnd);
    // The frame delay gets a 100 ms pause; the two flash edges get 10 ms each.
    SendTimingValue(camera, clock, settings.frameDelay, 100, vc::VcCmdFrameDelay);
}

}  // namespace pd
