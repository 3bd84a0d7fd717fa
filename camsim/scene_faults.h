// Ways the simulated camera can show a subject badly: off centre, too dark or too
// bright, washed out, lit from one side, out of focus, noisy, tinted, or in front of
// a backdrop that is not plain or not evenly lit; and who the subject is: the skin
// tone and the hair. The defaults show today's picture exactly: a centred, evenly
// lit, sharp subject with the usual skin in front of the tiled wall.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace camsim {

enum class Backdrop {
    kChecker,  // tiled wall (the default)
    kPlain,    // uniform light grey, as ID-photo stations use
    kBusy,     // high-contrast clutter
};

struct SceneFaults {
    double offsetXPct = 0;   // subject moved right (+) or left (-), in % of the frame width
    double offsetYPct = 0;   // subject moved down (+) or up (-), in % of the frame height
    double light = 1.0;      // overall light, multiplies every colour
    double sideLight = 1.0;  // subject's light on its left half (as seen) over its right half
    int32_t blurPx = 0;      // box blur radius of the whole frame, in 1080 x 1920 pixels
    double castRed = 1.0;    // per-channel gains of the whole frame
    double castGreen = 1.0;
    double castBlue = 1.0;
    Backdrop backdrop = Backdrop::kChecker;

    // The subject.
    int32_t skinTone = 0;  // 0 the usual skin, 1 (very light) .. 6 (very dark): kSkinTones
    // How far the hair reaches past the face box: above its top in % of the box
    // height, beside each side in % of the box width. Unset: the usual hair (about
    // 10 % above and 4.8 % beside); either set makes the hair a dome down to the ears.
    std::optional<double> hairAbovePct;
    std::optional<double> hairBesidePct;
    double subjectCastRed = 1.0;  // per-channel gains of the light on the subject alone
    double subjectCastGreen = 1.0;
    double subjectCastBlue = 1.0;

    // The wall behind the subject.
    std::optional<std::array<uint8_t, 3>> wallColour;  // R, G, B of the plain wall (222 grey)
    double wallLightLeft = 1.0;                        // light on the wall at its left edge ...
    double wallLightRight = 1.0;                       // ... and its right edge, linear in between
    double shadowDepth = 0;  // share of the wall's light the subject's shadow takes
    double shadowXPct = 5;   // the shadow's offset from the subject, in % of the
    double shadowYPct = 2;   // frame width (right +) and height (down +)

    // The picture.
    double contrast = 1.0;  // < 1: every colour pulled towards the plain wall's grey
    double noiseSigma = 0;  // Gaussian sensor noise, in levels, after any blur
    uint32_t noiseSeed = 1;
};

// The skin tones, from very light (1) to very dark (6): the skin's reflectance per
// channel against the plain wall, in pixel values. Lit so that the plain wall reads
// 222, the skin reads 222 x reflectance (red, green, blue). Tone 0 is the
// simulator's usual subject (skin 226, 174, 142). The shaded skin and the lips keep
// their per-channel ratio to the skin.
struct SkinReflectance {
    double red, green, blue;
};
constexpr int32_t kSkinToneCount = 6;
constexpr std::array<SkinReflectance, kSkinToneCount> kSkinTones = {{
    {0.98, 0.84, 0.74},  // very light
    {0.92, 0.72, 0.58},  // light
    {0.78, 0.56, 0.42},  // medium
    {0.62, 0.42, 0.30},  // tan
    {0.42, 0.28, 0.20},  // dark
    {0.26, 0.17, 0.13},  // very dark
}};

// Accepted ranges of the configuration keys; a value outside is ignored.
constexpr double kOffsetPctLimit = 40.0;
constexpr double kLightMin = 0.1;
constexpr double kLightMax = 3.0;
constexpr double kSideLightMin = 0.1;
constexpr double kSideLightMax = 10.0;
constexpr int32_t kBlurPxMax = 40;
constexpr double kCastMin = 0.5;
constexpr double kCastMax = 2.0;
constexpr double kHairAbovePctMax = 60.0;
constexpr double kHairBesidePctMax = 40.0;
constexpr double kWallLightMin = 0.5;
constexpr double kWallLightMax = 1.5;
constexpr double kShadowDepthMax = 0.9;
constexpr double kShadowOffsetPctLimit = 20.0;
constexpr double kContrastMin = 0.1;
constexpr double kNoiseSigmaMax = 40.0;

}  // namespace camsim
