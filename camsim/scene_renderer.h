// Renders the simulated camera's picture: a backdrop (tiled, plain or busy) and a
// head-and-shoulders subject whose size follows the zoom and the subject distance,
// with a slight sway over time, lit and placed as the scene's faults say. Also
// describes the rendered face as the face detector reports it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "camsim/scene_faults.h"

namespace camsim {

// Everything a frame depends on.
struct SceneState {
    int32_t width = 540;  // 540 x 960 preview or 1080 x 1920 still
    int32_t height = 960;
    int32_t zoom = 0;
    double subjectDistanceFt = 6.0;
    bool subjectPresent = true;
    uint64_t timeMs = 0;
    double brightness = 1.0;  // multiplies every colour
    double redFactor = 1.0;   // colour gains relative to neutral
    double blueFactor = 1.0;
    SceneFaults faults;  // the defaults draw a centred, evenly lit, sharp subject
};

// The face in the frame's own pixels; eye x1 is the right-hand eye in the picture.
struct FaceRecord {
    bool found = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t eyeX1 = 0;
    int32_t eyeX2 = 0;
};

// Eye distance in 1080 x 1920 pixels, before rounding.
double FullResolutionEyeDistance(int32_t zoom, double subjectDistanceFt);

size_t FrameBytes(const SceneState& scene);

// The face that RenderScene would draw for this state.
FaceRecord DescribeFace(const SceneState& scene);

// Writes FrameBytes(scene) bytes of 24-bit bottom-up BGR rows into pixels and
// returns the face it drew.
FaceRecord RenderScene(const SceneState& scene, uint8_t* pixels);

}  // namespace camsim
