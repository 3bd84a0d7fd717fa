// Camera state that the main dialog keeps between camera operations.
#pragma once

#include <cstdint>
#include <string>

namespace pd {

struct CameraState {
    bool cameraIdentified = false;
    int32_t cameraType = 0;          // set to 3 by identification
    bool faceFindingOn = false;      // face detection is on in the camera
    int32_t distanceBand = 0;        // flash distance band 1..8, 0 = not set yet
    int32_t flashBaseRedGain = 211;  // flash base gains, set again by camera init
    int32_t flashBaseBlueGain = 81;
    int32_t measuredRedGain = 0;     // low byte of the last gain reads
    int32_t measuredBlueGain = 0;
    bool previewRunning = true;      // live preview on screen
    std::string subjectDistanceText; // contents of the brightness / distance box
};

}  // namespace pd
