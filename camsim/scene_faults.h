// Ways the simulated camera can show a subject badly: off centre, too dark or too
// bright, lit from one side, out of focus, tinted, or in front of a backdrop that is
// not plain. The defaults show today's picture exactly: a centred, evenly lit,
// sharp subject in front of the tiled wall.
#pragma once

#include <cstdint>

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
};

// Accepted ranges of the configuration keys; a value outside is ignored.
constexpr double kOffsetPctLimit = 40.0;
constexpr double kLightMin = 0.1;
constexpr double kLightMax = 3.0;
constexpr double kSideLightMin = 0.1;
constexpr double kSideLightMax = 10.0;
constexpr int32_t kBlurPxMax = 40;
constexpr double kCastMin = 0.5;
constexpr double kCastMax = 2.0;

}  // namespace camsim
