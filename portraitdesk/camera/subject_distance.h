// The subject distance that a flash iris level suits, and the flash distance band
// that goes with it. Two tables: one for the two camera models identification
// recognises, one for any other camera.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "portraitdesk/camera/camera_state.h"

namespace pd {

struct SubjectDistance {
    std::optional<std::string> text;  // empty when the level is outside the table
    std::optional<int32_t> band;      // empty when the row leaves the band as it is
};

// Pure lookup of one row; a level outside the table gives neither text nor band.
SubjectDistance LookUpSubjectDistance(int32_t flashIrisLevel, bool cameraIdentified);

// Applies the row of flashIrisLevel (table chosen by state.cameraIdentified) to the
// distance text and the distance band; a level outside the table changes nothing.
void UpdateSubjectDistance(int32_t flashIrisLevel, CameraState& state);

}  // namespace pd
