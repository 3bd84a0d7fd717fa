#include "camsim/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "camsim/frame_blur.h"

namespace camsim {

// Geometry of the scene, tuned so the station's auto-zoom behaves as with the real
// camera. In 1080 x 1920 pixels, with the subject at the reference distance of 6 ft:
//
//   eye distance  E = 70 px at zoom 0, + 0.007 px per zoom unit (linear in zoom):
//                 130 px near zoom 8570, 180 px near zoom 15700, 285.6 px at 30800.
//   distance      E scales with 6 ft / distance: at 2 ft the face is 3 x larger, so
//                 at zoom 0 it is already wider than any target eye width (120..180).
//   placement     everything scales about the frame centre, as a zoom lens does; the
//                 eye line sits 0.52 E above the centre, the subject is centred
//                 horizontally. The face oval is 2.1 E wide and 3 E high, its centre
//                 0.1 E below the eye line, so at full zoom it spans rows 412..1268
//                 and columns 240..840: always inside the frame.
//   backdrop      square tiles of 160 px with 4 px joints at zoom 0, growing by the
//                 same zoom magnification (1 + zoom / 10000) as the subject.
//   motion        the subject sways sideways by up to 4 px (period 2.7 s) and its
//                 shoulders rise and fall by up to 3 px (period 4.1 s).
//   faults        the subject moves by whole pixels sideways and freely up or down;
//                 light and colour gains scale the palette, the side light only the
//                 subject's (split at the subject's centre line); the plain backdrop
//                 is one colour, the busy one squares of half a tile in four greys;
//                 the blur comes last, over the whole frame. A fault at its default
//                 costs no work per pixel.
//   subject       a skin tone scales the skin, the shaded skin and the lips per
//                 channel by 222 x its reflectance over the usual skin; hair set by the keys is a
//                 dome: half an ellipse over the crown down to 0.35 E above the eye
//                 line, then straight sides down to 0.6 E below it (the ear lobes).
//   wall          a tint scales the wall's colours per channel by the tint over the
//                 plain grey 222; the light on it runs linearly from the left edge's
//                 factor to the right edge's (pixel centres); the subject's shadow is
//                 its outline moved by the shadow offset, the wall inside it dimmed.
//                 A subject cast is the colour of the light on the subject alone.
//   picture       the contrast pulls each colour towards the wall's grey (before the
//                 light and gains); sensor noise is added last, after the blur:
//                 Gaussian, its value a function of noise_seed, the pixel, the channel
//                 and the frame time, so a frame renders the same every time.
//
// Preview frames use the same geometry at half scale.
namespace {

constexpr double kFullWidth = 1080.0;
constexpr double kReferenceDistanceFt = 6.0;
constexpr double kEyeDistanceAtZoom0 = 70.0;
constexpr double kZoomUnitsPerMagnification = 10000.0;  // 70 px / 0.007 px per unit
constexpr double kTilePx = 160.0;
constexpr double kJointPx = 4.0;
constexpr double kSwayPx = 4.0;
constexpr double kSwayPeriodMs = 2700.0;
constexpr double kBreathPx = 3.0;
constexpr double kBreathPeriodMs = 4100.0;
constexpr double kTwoPi = 6.283185307179586;

struct Rgb {
    double r, g, b;
};

// Base colours, before brightness and colour gains.
enum Paint {
    kWallA,
    kWallB,
    kJoint,
    kShirt,
    kSkin,
    kSkinShade,
    kHair,
    kEyeWhite,
    kIris,
    kBrow,
    kLips,
    kPlainWall,
    kBusyBlack,
    kBusyDark,
    kBusyLight,
    kBusyWhite,
    kPaintCount
};
constexpr Rgb kBaseColours[kPaintCount] = {
    {178, 190, 204}, {160, 172, 188}, {128, 138, 152}, {38, 52, 92},
    {226, 174, 142}, {206, 152, 122}, {62, 42, 30},    {236, 236, 230},
    {34, 26, 22},    {72, 50, 36},    {172, 82, 84},   {222, 222, 222},
    {24, 24, 24},    {96, 96, 96},    {170, 170, 170}, {240, 240, 240},
};
constexpr Paint kBusyPaints[] = {kBusyBlack, kBusyLight, kBusyDark, kBusyWhite};

struct Bgr {
    uint8_t b, g, r;
};

uint8_t ToByte(double value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

struct Palette {
    Bgr colour[kPaintCount];
};

// The fault factors come after the camera's own: a factor of exactly 1 leaves the
// product, and so the default picture, unchanged to the last bit.
bool IsSkinPaint(int paint) { return paint == kSkin || paint == kSkinShade || paint == kLips; }
bool IsWallPaint(int paint) {
    return paint == kWallA || paint == kWallB || paint == kJoint || paint >= kPlainWall;
}

constexpr double kPlainGrey = 222.0;

// The wall's grey after the tint: the plain wall's colour.
Rgb WallGrey(const SceneFaults& f) {
    if (!f.wallColour) return {kPlainGrey, kPlainGrey, kPlainGrey};
    return {static_cast<double>((*f.wallColour)[0]), static_cast<double>((*f.wallColour)[1]),
            static_cast<double>((*f.wallColour)[2])};
}

// A paint's colour with the subject's tone, the wall's tint and the contrast, before
// light and gains. At the defaults it is the base colour itself, to the last bit.
Rgb SceneColour(const SceneFaults& f, int paint) {
    Rgb c = kBaseColours[paint];
    if (IsSkinPaint(paint) && f.skinTone >= 1 && f.skinTone <= kSkinToneCount) {
        const SkinReflectance& tone = kSkinTones[static_cast<size_t>(f.skinTone - 1)];
        const Rgb& usual = kBaseColours[kSkin];
        c = {c.r * kPlainGrey * tone.red / usual.r, c.g * kPlainGrey * tone.green / usual.g,
             c.b * kPlainGrey * tone.blue / usual.b};
    }
    const Rgb grey = WallGrey(f);
    if (IsWallPaint(paint) && f.wallColour) {
        c = {c.r * grey.r / kPlainGrey, c.g * grey.g / kPlainGrey, c.b * grey.b / kPlainGrey};
    }
    if (f.contrast != 1.0) {
        c = {grey.r + f.contrast * (c.r - grey.r), grey.g + f.contrast * (c.g - grey.g),
             grey.b + f.contrast * (c.b - grey.b)};
    }
    return c;
}

// `lamp` is the colour of the light on what the palette paints (the subject's may
// differ from the wall's); a gain of exactly 1 leaves the product unchanged.
Palette MakePalette(const SceneState& scene, double extraLight, const Rgb& lamp = {1, 1, 1}) {
    const SceneFaults& f = scene.faults;
    const double light = f.light * extraLight;
    Palette palette{};
    for (int i = 0; i < kPaintCount; ++i) {
        const Rgb base = SceneColour(f, i);
        palette.colour[i] = {
            ToByte(base.b * scene.brightness * scene.blueFactor * light * f.castBlue * lamp.b),
            ToByte(base.g * scene.brightness * light * f.castGreen * lamp.g),
            ToByte(base.r * scene.brightness * scene.redFactor * light * f.castRed * lamp.r)};
    }
    return palette;
}

// The subject's colours on its left and right halves (as seen): the side light
// dims the darker side and never brightens the other.
struct SubjectPalettes {
    Palette left, right;
    bool even = true;
};

SubjectPalettes MakeSubjectPalettes(const SceneState& scene) {
    const SceneFaults& f = scene.faults;
    const double ratio = f.sideLight;
    const Rgb lamp{f.subjectCastRed, f.subjectCastGreen, f.subjectCastBlue};
    SubjectPalettes palettes{MakePalette(scene, std::min(1.0, ratio), lamp),
                             MakePalette(scene, std::min(1.0, 1.0 / ratio), lamp), ratio == 1.0};
    return palettes;
}

// Where things are in this frame, in the frame's own pixels.
struct Layout {
    double eye = 0;     // eye distance before rounding
    int32_t eyeX1 = 0;  // eye columns
    int32_t eyeX2 = 0;
    double centreX = 0;  // pixel-centre x of the face (between the eyes)
    double eyeY = 0;     // eye line
    double breath = 0;   // vertical shoulder offset
    double tile = 0;     // backdrop tile size
    double joint = 0;    // backdrop joint width
};

Layout MakeLayout(const SceneState& scene) {
    const double scale = scene.width / kFullWidth;
    const double magnification = 1.0 + scene.zoom / kZoomUnitsPerMagnification;
    const double t = static_cast<double>(scene.timeMs);
    Layout layout;
    layout.eye = FullResolutionEyeDistance(scene.zoom, scene.subjectDistanceFt) * scale;
    const double sway =
        kSwayPx * scale * std::sin(kTwoPi * std::fmod(t, kSwayPeriodMs) / kSwayPeriodMs);
    const int32_t shift =
        static_cast<int32_t>(std::lround(scene.faults.offsetXPct / 100.0 * scene.width));
    const int32_t centre = static_cast<int32_t>(std::lround(scene.width / 2.0 + sway)) + shift;
    // The eye columns come from one rounded distance so swaying never changes it.
    const int32_t eyeInt = static_cast<int32_t>(std::lround(layout.eye));
    layout.eyeX2 = centre - eyeInt / 2;
    layout.eyeX1 = layout.eyeX2 + eyeInt;
    layout.centreX = (layout.eyeX1 + layout.eyeX2) / 2.0 + 0.5;
    layout.eyeY = scene.height / 2.0 - 0.52 * layout.eye;
    if (scene.faults.offsetYPct != 0) layout.eyeY += scene.faults.offsetYPct / 100.0 * scene.height;
    layout.breath =
        kBreathPx * scale * std::sin(kTwoPi * std::fmod(t, kBreathPeriodMs) / kBreathPeriodMs);
    layout.tile = kTilePx * magnification * scale;
    layout.joint = std::max(1.0, kJointPx * magnification * scale);
    return layout;
}

// Face oval: centre and half-axes in units of the eye distance.
constexpr double kFaceHalfWidth = 1.05;
constexpr double kFaceHalfHeight = 1.5;
constexpr double kFaceCentreBelowEyes = 0.1;

int32_t ClampTo(double value, int32_t low, int32_t high) {
    return static_cast<int32_t>(
        std::clamp(std::lround(value), static_cast<long>(low), static_cast<long>(high)));
}

FaceRecord FaceOf(const SceneState& scene, const Layout& layout) {
    FaceRecord face;
    if (!scene.subjectPresent) return face;
    const double e = layout.eye;
    const double cx = layout.centreX - 0.5;
    const double cy = layout.eyeY + kFaceCentreBelowEyes * e;
    face.found = true;
    face.left = ClampTo(cx - kFaceHalfWidth * e, 0, scene.width - 1);
    face.right = ClampTo(cx + kFaceHalfWidth * e, 0, scene.width - 1);
    face.top = ClampTo(cy - kFaceHalfHeight * e, 0, scene.height - 1);
    face.bottom = ClampTo(cy + kFaceHalfHeight * e, 0, scene.height - 1);
    face.eyeX1 = std::clamp(layout.eyeX1, 0, scene.width - 1);
    face.eyeX2 = std::clamp(layout.eyeX2, 0, scene.width - 1);
    return face;
}

// One filled shape of the subject; each yields at most one horizontal span per row.
struct Shape {
    enum Kind { kEllipse, kRect, kTorso, kVee, kDome } kind;
    double cx, cy, a, b;  // centre and half-extents (kVee: apex below cy by b)
    Paint paint;
    double below = 0;  // kDome: half an ellipse above cy (height b), straight sides below
};

// The columns [x0, x1) that the shape covers on the row whose pixel centre is y.
bool SpanOf(const Shape& s, double y, double& x0, double& x1) {
    double half = 0;
    const double dy = y - s.cy;
    switch (s.kind) {
        case Shape::kEllipse:
            if (std::fabs(dy) >= s.b) return false;
            half = s.a * std::sqrt(1.0 - (dy / s.b) * (dy / s.b));
            break;
        case Shape::kRect:
            if (std::fabs(dy) >= s.b) return false;
            half = s.a;
            break;
        case Shape::kTorso:  // round shoulders, then straight down to the frame edge
            if (dy <= -s.b) return false;
            half = dy >= 0 ? s.a : s.a * std::sqrt(1.0 - (dy / s.b) * (dy / s.b));
            break;
        case Shape::kVee:  // neckline: narrows from a at cy to nothing at cy + b
            if (dy < 0 || dy >= s.b) return false;
            half = s.a * (1.0 - dy / s.b);
            break;
        case Shape::kDome:  // hair: a round crown, then straight down to cy + below
            if (dy <= -s.b || dy >= s.below) return false;
            half = dy >= 0 ? s.a : s.a * std::sqrt(1.0 - (dy / s.b) * (dy / s.b));
            break;
    }
    x0 = s.cx - half;
    x1 = s.cx + half;
    return true;
}

// The usual hair reaches 0.3 E above the face box (3 E high) and 0.1 E beside it
// (2.1 E wide).
constexpr double kUsualHairAbovePct = 10.0;
constexpr double kUsualHairBesidePct = 0.1 / 2.1 * 100.0;

Shape HairShape(const Layout& l, const SceneFaults& f) {
    const double e = l.eye;
    const double cx = l.centreX;
    const double crownRow = l.eyeY - 0.35 * e;
    if (!f.hairAbovePct && !f.hairBesidePct) {
        return {Shape::kEllipse, cx, crownRow, 1.15 * e, 1.35 * e, kHair};
    }
    const double boxTop = l.eyeY + (kFaceCentreBelowEyes - kFaceHalfHeight) * e;
    const double above = f.hairAbovePct.value_or(kUsualHairAbovePct) / 100.0;
    const double beside = f.hairBesidePct.value_or(kUsualHairBesidePct) / 100.0;
    const double top = boxTop - above * 2 * kFaceHalfHeight * e;
    const double halfWidth = (1.0 + 2 * beside) * kFaceHalfWidth * e;
    return {Shape::kDome, cx, crownRow, halfWidth, crownRow - top, kHair, 0.95 * e};
}

std::vector<Shape> SubjectShapes(const Layout& l, const SceneFaults& f) {
    const double e = l.eye;
    const double cx = l.centreX;
    const double x1 = l.eyeX1 + 0.5;
    const double x2 = l.eyeX2 + 0.5;
    const double eyeY = l.eyeY;
    const double shoulderTop = eyeY + 1.9 * e + l.breath;
    const double neckTop = eyeY + 1.2 * e;
    return {
        {Shape::kTorso, cx, shoulderTop + 0.7 * e, 2.4 * e, 0.7 * e, kShirt},
        {Shape::kRect, cx, (neckTop + shoulderTop) / 2, 0.45 * e, (shoulderTop - neckTop) / 2,
         kSkinShade},
        {Shape::kVee, cx, shoulderTop, 0.45 * e, 0.6 * e, kSkinShade},
        HairShape(l, f),
        {Shape::kEllipse, cx - 1.05 * e, eyeY + 0.25 * e, 0.15 * e, 0.3 * e, kSkinShade},
        {Shape::kEllipse, cx + 1.05 * e, eyeY + 0.25 * e, 0.15 * e, 0.3 * e, kSkinShade},
        {Shape::kEllipse, cx, eyeY + kFaceCentreBelowEyes * e, kFaceHalfWidth * e,
         kFaceHalfHeight * e, kSkin},
        {Shape::kEllipse, x1, eyeY - 0.28 * e, 0.26 * e, 0.06 * e, kBrow},
        {Shape::kEllipse, x2, eyeY - 0.28 * e, 0.26 * e, 0.06 * e, kBrow},
        {Shape::kEllipse, x1, eyeY, 0.22 * e, 0.1 * e, kEyeWhite},
        {Shape::kEllipse, x2, eyeY, 0.22 * e, 0.1 * e, kEyeWhite},
        {Shape::kEllipse, x1, eyeY, 0.1 * e, 0.1 * e, kIris},
        {Shape::kEllipse, x2, eyeY, 0.1 * e, 0.1 * e, kIris},
        {Shape::kRect, cx, eyeY + 0.35 * e, 0.07 * e, 0.2 * e, kSkinShade},
        {Shape::kEllipse, cx, eyeY + 0.58 * e, 0.17 * e, 0.08 * e, kSkinShade},
        {Shape::kEllipse, cx, eyeY + 0.98 * e, 0.36 * e, 0.08 * e, kLips},
    };
}

void FillSpan(uint8_t* row, int32_t width, double x0, double x1, Bgr colour) {
    // Pixel x is covered when its centre x + 0.5 lies inside [x0, x1).
    const int32_t first = static_cast<int32_t>(std::max(0.0, std::ceil(x0 - 0.5)));
    const int32_t last = static_cast<int32_t>(std::min<double>(width, std::ceil(x1 - 0.5)));
    for (int32_t x = first; x < last; ++x) {
        uint8_t* p = row + 3 * x;
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    }
}

// Fills [x0, x1) with the left colour up to `split` and the right colour after it.
void FillSplitSpan(uint8_t* row, int32_t width, double x0, double x1, double split, Bgr left,
                   Bgr right) {
    if (x0 < split) FillSpan(row, width, x0, std::min(x1, split), left);
    if (x1 > split) FillSpan(row, width, std::max(x0, split), x1, right);
}

// The three kinds of tiled backdrop row: tiles starting with A, starting with B, a
// joint.
struct Tiles {
    std::vector<uint8_t> rowA, rowB, rowJoint;
};

bool InJoint(double offset, double tile, double joint) {
    const double u = offset / tile;
    return (u - std::floor(u)) * tile < joint;
}

bool EvenTile(double offset, double tile) {
    return static_cast<int64_t>(std::floor(offset / tile)) % 2 == 0;
}

Tiles MakeTiles(const SceneState& scene, const Layout& l, const Palette& palette) {
    const size_t rowBytes = static_cast<size_t>(scene.width) * 3;
    Tiles backdrop{std::vector<uint8_t>(rowBytes), std::vector<uint8_t>(rowBytes),
                   std::vector<uint8_t>(rowBytes)};
    const Bgr a = palette.colour[kWallA];
    const Bgr b = palette.colour[kWallB];
    const Bgr joint = palette.colour[kJoint];
    for (int32_t x = 0; x < scene.width; ++x) {
        const double offset = x + 0.5 - scene.width / 2.0;
        const bool inJoint = InJoint(offset, l.tile, l.joint);
        const bool even = EvenTile(offset, l.tile);
        const Bgr ca = inJoint ? joint : (even ? a : b);
        const Bgr cb = inJoint ? joint : (even ? b : a);
        std::memcpy(&backdrop.rowA[3 * x], &ca, 3);
        std::memcpy(&backdrop.rowB[3 * x], &cb, 3);
        std::memcpy(&backdrop.rowJoint[3 * x], &joint, 3);
    }
    return backdrop;
}

// Draws the backdrop rows of the picture, one kind of backdrop each.
class BackdropPainter {
public:
    BackdropPainter(const SceneState& scene, const Layout& layout, const Palette& palette)
        : scene_(scene),
          layout_(layout),
          palette_(palette),
          rowBytes_(static_cast<size_t>(scene.width) * 3) {
        const SceneFaults& f = scene.faults;
        if (f.wallLightLeft != 1.0 || f.wallLightRight != 1.0) {
            lightAcross_.resize(static_cast<size_t>(scene.width));
            for (int32_t x = 0; x < scene.width; ++x) {
                const double t = (x + 0.5) / scene.width;
                lightAcross_[static_cast<size_t>(x)] =
                    f.wallLightLeft + t * (f.wallLightRight - f.wallLightLeft);
            }
        }
        switch (scene.faults.backdrop) {
            case Backdrop::kChecker:
                tiles_ = MakeTiles(scene, layout, palette);
                LightAcross(tiles_.rowA);
                LightAcross(tiles_.rowB);
                LightAcross(tiles_.rowJoint);
                break;
            case Backdrop::kPlain:
                row_.resize(rowBytes_);
                for (size_t x = 0; x < rowBytes_; x += 3) {
                    std::memcpy(&row_[x], &palette.colour[kPlainWall], 3);
                }
                LightAcross(row_);
                break;
            case Backdrop::kBusy:
                row_.resize(rowBytes_);
                break;
        }
    }

    // Row y (from the top) of the backdrop; `offset` is its pixel centre's distance
    // below the frame centre.
    void Paint(uint8_t* row, double offset) {
        switch (scene_.faults.backdrop) {
            case Backdrop::kChecker: {
                const std::vector<uint8_t>& wall =
                    InJoint(offset, layout_.tile, layout_.joint)
                        ? tiles_.rowJoint
                        : (EvenTile(offset, layout_.tile) ? tiles_.rowA : tiles_.rowB);
                std::memcpy(row, wall.data(), rowBytes_);
                return;
            }
            case Backdrop::kPlain:
                break;
            case Backdrop::kBusy: {
                const int64_t band = static_cast<int64_t>(std::floor(offset / Square()));
                if (band != busyBand_ || !busyReady_) BuildBusyRow(band);
                break;
            }
        }
        std::memcpy(row, row_.data(), rowBytes_);
    }

private:
    double Square() const { return layout_.tile / 2; }

    // The wall's light from its left edge to its right edge, on a row of the wall.
    void LightAcross(std::vector<uint8_t>& row) const {
        if (lightAcross_.empty()) return;
        for (size_t x = 0; x < lightAcross_.size(); ++x) {
            for (size_t c = 0; c < 3; ++c) {
                uint8_t& v = row[3 * x + c];
                v = ToByte(v * lightAcross_[x]);
            }
        }
    }

    // Squares of four greys in a fixed pseudo-random order: strong edges everywhere.
    void BuildBusyRow(int64_t band) {
        for (int32_t x = 0; x < scene_.width; ++x) {
            const double offset = x + 0.5 - scene_.width / 2.0;
            const int64_t column = static_cast<int64_t>(std::floor(offset / Square()));
            uint32_t h = static_cast<uint32_t>(column * 73856093 ^ band * 19349663);
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            std::memcpy(&row_[3 * static_cast<size_t>(x)], &palette_.colour[kBusyPaints[h % 4]], 3);
        }
        LightAcross(row_);
        busyBand_ = band;
        busyReady_ = true;
    }

    const SceneState& scene_;
    const Layout& layout_;
    const Palette& palette_;
    size_t rowBytes_;
    Tiles tiles_;
    std::vector<uint8_t> row_;
    std::vector<double> lightAcross_;  // empty: evenly lit
    int64_t busyBand_ = 0;
    bool busyReady_ = false;
};

// The subject's shadow on the wall: its outline moved by the shadow offset. Dims
// the wall of a row before the subject is drawn over it.
class ShadowCaster {
public:
    ShadowCaster(const SceneState& scene, const std::vector<Shape>& shapes)
        : shapes_(shapes),
          dx_(scene.faults.shadowXPct / 100.0 * scene.width),
          dy_(scene.faults.shadowYPct / 100.0 * scene.height),
          keep_(1.0 - scene.faults.shadowDepth),
          width_(scene.width) {
        if (scene.faults.shadowDepth > 0 && !shapes.empty()) {
            inShadow_.resize(static_cast<size_t>(scene.width));
        }
    }

    void Dim(uint8_t* row, double centreY) {
        if (inShadow_.empty()) return;
        std::fill(inShadow_.begin(), inShadow_.end(), 0);
        bool any = false;
        for (const Shape& shape : shapes_) {
            double x0 = 0;
            double x1 = 0;
            if (!SpanOf(shape, centreY - dy_, x0, x1)) continue;
            const int32_t first = static_cast<int32_t>(std::max(0.0, std::ceil(x0 + dx_ - 0.5)));
            const int32_t last =
                static_cast<int32_t>(std::min<double>(width_, std::ceil(x1 + dx_ - 0.5)));
            for (int32_t x = first; x < last; ++x) inShadow_[static_cast<size_t>(x)] = 1;
            any = any || first < last;
        }
        if (!any) return;
        for (int32_t x = 0; x < width_; ++x) {
            if (!inShadow_[static_cast<size_t>(x)]) continue;
            for (int c = 0; c < 3; ++c) row[3 * x + c] = ToByte(row[3 * x + c] * keep_);
        }
    }

private:
    const std::vector<Shape>& shapes_;
    double dx_, dy_, keep_;
    int32_t width_;
    std::vector<uint8_t> inShadow_;  // empty: no shadow
};

uint64_t SplitMix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// 65536 standard normal deviates in units of 1/65536: each the sum of twelve
// uniform 16-bit numbers less its mean (whose variance is one unit squared). Integer
// arithmetic only, so every build draws the same noise.
const std::vector<int32_t>& NormalTable() {
    static const std::vector<int32_t> table = [] {
        std::vector<int32_t> values(65536);
        uint64_t state = 0x5eed;
        for (int32_t& v : values) {
            int64_t sum = 0;
            for (int i = 0; i < 3; ++i) {
                const uint64_t bits = SplitMix64(state++);
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<int64_t>((bits >> (16 * k)) & 0xffff);
            }
            v = static_cast<int32_t>(sum - 6 * 65535);  // 12 x 32767.5
        }
        return values;
    }();
    return table;
}

// Gaussian noise of sigma levels on every byte of the frame. The deviates are
// rounded to whole levels once per sigma (adding a whole number to a level and
// rounding commute), so a sample costs a table look-up and a clamp.
void AddSensorNoise(uint8_t* pixels, size_t bytes, const SceneFaults& f, uint64_t timeMs) {
    if (f.noiseSigma <= 0) return;
    thread_local double tableSigma = 0;
    thread_local std::vector<int16_t> levels;
    if (levels.empty() || tableSigma != f.noiseSigma) {
        const std::vector<int32_t>& normal = NormalTable();
        levels.resize(normal.size());
        for (size_t i = 0; i < normal.size(); ++i) {
            levels[i] = static_cast<int16_t>(std::lround(f.noiseSigma * normal[i] / 65536.0));
        }
        tableSigma = f.noiseSigma;
    }
    const uint64_t stream = SplitMix64((static_cast<uint64_t>(f.noiseSeed) << 32) ^ timeMs);
    for (size_t i = 0; i < bytes; i += 4) {
        const uint64_t bits = SplitMix64(stream + i / 4);
        for (size_t k = 0; k < 4 && i + k < bytes; ++k) {
            const int32_t v =
                pixels[i + k] + levels[static_cast<size_t>((bits >> (16 * k)) & 0xffff)];
            pixels[i + k] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
}

// The blur radius in this frame's pixels: at least one pixel when blurring at all.
int32_t BlurRadius(const SceneState& scene) {
    if (scene.faults.blurPx <= 0) return 0;
    return std::max<int32_t>(
        1, static_cast<int32_t>(std::lround(scene.faults.blurPx * scene.width / kFullWidth)));
}

}  // namespace

double FullResolutionEyeDistance(int32_t zoom, double subjectDistanceFt) {
    const double magnification = 1.0 + zoom / kZoomUnitsPerMagnification;
    return kEyeDistanceAtZoom0 * magnification * kReferenceDistanceFt / subjectDistanceFt;
}

size_t FrameBytes(const SceneState& scene) {
    return static_cast<size_t>(scene.width) * static_cast<size_t>(scene.height) * 3;
}

FaceRecord DescribeFace(const SceneState& scene) { return FaceOf(scene, MakeLayout(scene)); }

FaceRecord RenderScene(const SceneState& scene, uint8_t* pixels) {
    static_assert(sizeof(Bgr) == 3, "a pixel is three bytes");
    const Layout layout = MakeLayout(scene);
    const Palette palette = MakePalette(scene, 1.0);
    const SubjectPalettes subject = MakeSubjectPalettes(scene);
    BackdropPainter backdrop(scene, layout, palette);
    std::vector<Shape> shapes;
    if (scene.subjectPresent) shapes = SubjectShapes(layout, scene.faults);
    ShadowCaster shadow(scene, shapes);

    const size_t rowBytes = static_cast<size_t>(scene.width) * 3;
    for (int32_t y = 0; y < scene.height; ++y) {
        // Row y counts from the top of the picture; the frame is stored bottom-up.
        uint8_t* row = pixels + static_cast<size_t>(scene.height - 1 - y) * rowBytes;
        const double centreY = y + 0.5;
        backdrop.Paint(row, centreY - scene.height / 2.0);
        shadow.Dim(row, centreY);
        for (const Shape& shape : shapes) {
            double x0 = 0;
            double x1 = 0;
            if (!SpanOf(shape, centreY, x0, x1)) continue;
            if (subject.even) {
                FillSpan(row, scene.width, x0, x1, subject.left.colour[shape.paint]);
            } else {
                FillSplitSpan(row, scene.width, x0, x1, layout.centreX,
                              subject.left.colour[shape.paint], subject.right.colour[shape.paint]);
            }
        }
    }
    BoxBlurFrame(pixels, scene.width, scene.height, BlurRadius(scene));
    AddSensorNoise(pixels, FrameBytes(scene), scene.faults, scene.timeMs);
    return FaceOf(scene, layout);
}

}  // namespace camsim
