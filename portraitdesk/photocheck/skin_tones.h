// The skin tones the photo check is built and tested against, and the rule that
// places the crown, the chin and the eye line from the camera's face box.
//
// A tone is the skin's reflectance per channel against a white wall, in pixel
// values: lit so that the white wall reads 222, the skin reads 222 x reflectance
// (red, green, blue). From very light to very dark:
//
//   very light  0.98 0.84 0.74      tan         0.62 0.42 0.30
//   light       0.92 0.72 0.58      dark        0.42 0.28 0.20
//   medium      0.78 0.56 0.42      very dark   0.26 0.17 0.13
//
// Lit white, their CIELAB lightness L* runs 77.8 .. 17.2, their hue angle 63 .. 50
// degrees and their chroma over lightness C*/L* 0.22 .. 0.73: darker skin is more
// saturated. The colour-cast check compares a face's C*/L* with this locus.
//
// Crown and chin: the face box covers the face from the forehead to the chin.
// The crown lies 10 % of the box height above its top, the chin on its bottom
// row, and the eye line 47 % of the box height below its top. On the simulated
// subject (face oval 3 E high, hair 0.3 E above it, eyes 1.4 E below its top,
// E = eye distance) this is exact to a pixel.
#pragma once

#include <array>

namespace pd {

struct SkinTone {
    const char* name;
    double red, green, blue;  // reflectance against a white wall
};

inline constexpr std::array<SkinTone, 6> kSkinTones = {{
    {"very light", 0.98, 0.84, 0.74},
    {"light", 0.92, 0.72, 0.58},
    {"medium", 0.78, 0.56, 0.42},
    {"tan", 0.62, 0.42, 0.30},
    {"dark", 0.42, 0.28, 0.20},
    {"very dark", 0.26, 0.17, 0.13},
}};

// The skin locus: C*/L* of the tones above at their L*, by falling L*.
struct SkinLocusPoint {
    double lightness, chromaOverLightness;
};
inline constexpr std::array<SkinLocusPoint, 6> kSkinLocus = {{
    {77.8, 0.22},
    {69.1, 0.37},
    {56.3, 0.51},
    {43.7, 0.62},
    {29.4, 0.68},
    {17.2, 0.73},
}};

// The white wall's value the tones are lit against.
inline constexpr double kToneWhiteWall = 222;

// Parts of the face box height.
inline constexpr double kCrownAboveBox = 0.10;
inline constexpr double kEyeLineInBox = 0.47;

}  // namespace pd
