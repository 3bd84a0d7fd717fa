// A synthetic portrait for the photo check's tests: a wall, hair, a face of one
// of the skin tones of skin_tones.h, eyes, brows and lips, drawn at a given eye
// distance, then the faults a review meets (light, a light fall-off, a tinted
// wall, a shadow beside the head, light from one side, a colour cast of the
// whole picture or of the lamp on the subject, a washed-out picture, blur,
// noise). The face record is the one the rule of skin_tones.h reads back: the
// face oval's box, crown 10 % of its height above it, eyes at 47 % of it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "portraitdesk/photocheck/photo_check.h"
#include "portraitdesk/photocheck/skin_tones.h"
#include "test_picture.h"

namespace photocheck_test {

struct SubjectOptions {
    int32_t width = 360;
    int32_t height = 480;
    double eye = 44;            // eye distance in picture pixels
    double eyeLineFromTop = 0;  // 0: so the eye line lies 55 % above the bottom
    pd::SkinTone tone = pd::kSkinTones[0];
    double wall = 222;   // the wall's value in white light
    double light = 1;    // scales everything
    double fallOff = 0;  // the wall's left edge darker by this, straight to its right edge
    double tintRed = 1, tintBlue = 1;                 // of the wall only
    double castRed = 1, castGreen = 1, castBlue = 1;  // of the whole picture
    double hairAbove = 0.25;  // hair above the face box, in parts of its height
    double shadow = 0;        // a shadow right of the head, dimming the wall by this part
    // The shadow's shape: 0 a block from 0.9 to 1.6 face widths right of the
    // centre; above 0 the head's outline (hair and face) moved right by this many
    // face widths and down by a tenth of that many face heights.
    double shadowShift = 0;
    double sideLight = 1;  // the subject's left half (as seen) lit by this, its right half by 1
    double subjectCastRed = 1, subjectCastBlue = 1;  // a lamp's colour on the subject alone
    double contrast = 1;                             // 0.3: washed out (about mid-grey)
    int32_t blurRadius = 0;                          // box blur over 2 r + 1 pixels
    double noise = 0;                                // standard deviation of sensor noise
    bool clippedWall = false;                        // the wall at 255 whatever the light and cast
};

class SyntheticSubject {
public:
    explicit SyntheticSubject(const SubjectOptions& o)
        : o_(o), picture_(o.width, o.height), pixels_(static_cast<size_t>(o.width) * o.height * 3) {
        const double e = o.eye;
        cx_ = o.width / 2.0;
        eyeY_ = o.eyeLineFromTop > 0 ? o.eyeLineFromTop : o.height * 0.45;
        // The face oval: 2.1 e wide, 3 e high, eyes 47 % down its height.
        const double faceH = 3 * e, faceW = 2.1 * e;
        top_ = eyeY_ - pd::kEyeLineInBox * faceH;
        for (int32_t y = 0; y < o.height; ++y) {
            for (int32_t x = 0; x < o.width; ++x) Paint(x, y, faceW, faceH);
        }
        Finish();
        face_.found = true;
        face_.box = {static_cast<int32_t>(std::lround(cx_ - faceW / 2)),
                     static_cast<int32_t>(std::lround(top_)),
                     static_cast<int32_t>(std::lround(cx_ + faceW / 2)),
                     static_cast<int32_t>(std::lround(top_ + faceH))};
        face_.eyeDistance = static_cast<int32_t>(std::lround(e));
    }
    pd::ImageView View() const { return picture_.View(); }
    const pd::FaceSighting& Face() const { return face_; }

private:
    struct Rgb {
        double r, g, b;
    };
    static bool InEllipse(double x, double y, double cx, double cy, double a, double b) {
        const double dx = (x - cx) / a, dy = (y - cy) / b;
        return dx * dx + dy * dy < 1;
    }
    void Paint(int32_t ix, int32_t iy, double faceW, double faceH) {
        const double x = ix + 0.5, y = iy + 0.5, e = o_.eye;
        const double faceCy = top_ + faceH / 2;
        const pd::SkinTone& t = o_.tone;
        Rgb c;
        bool wallHere = true;
        const double w = o_.wall - o_.fallOff * (1 - x / o_.width);
        c = {w * o_.tintRed, w, w * o_.tintBlue};
        const double hairTop = top_ - o_.hairAbove * faceH;
        const double hairB = (faceCy - hairTop);
        const auto inHead = [&](double hx, double hy) {
            return (hy > hairTop && InEllipse(hx, hy, cx_, faceCy, faceW / 2 + 0.08 * e, hairB) &&
                    hy < faceCy) ||
                   InEllipse(hx, hy, cx_, faceCy, faceW / 2, faceH / 2);
        };
        const bool shadowed = o_.shadowShift > 0 ? inHead(x - o_.shadowShift * faceW,
                                                          y - 0.1 * o_.shadowShift * faceH)
                                                 : x > cx_ + 0.9 * faceW && x < cx_ + 1.6 * faceW &&
                                                       y > top_ - 0.2 * faceH && y < top_ + faceH;
        if (o_.shadow > 0 && shadowed) {
            c = {c.r * (1 - o_.shadow), c.g * (1 - o_.shadow), c.b * (1 - o_.shadow)};
        }
        const Rgb hair{62, 42, 30};
        const Rgb skin{o_.wall * t.red, o_.wall * t.green, o_.wall * t.blue};
        if (y > hairTop && InEllipse(x, y, cx_, faceCy, faceW / 2 + 0.08 * e, hairB) &&
            y < faceCy) {
            c = hair;
            wallHere = false;
        }
        // Shoulders below the chin.
        if (y > top_ + faceH + 0.3 * e && std::fabs(x - cx_) < 2.4 * e) {
            c = {38, 52, 92};
            wallHere = false;
        }
        if (InEllipse(x, y, cx_, faceCy, faceW / 2, faceH / 2)) {
            c = skin;
            wallHere = false;
            const double x1 = cx_ + e / 2, x2 = cx_ - e / 2;
            for (double ex : {x1, x2}) {
                if (InEllipse(x, y, ex, eyeY_ - 0.28 * e, 0.26 * e, 0.06 * e)) c = {72, 50, 36};
                if (InEllipse(x, y, ex, eyeY_, 0.22 * e, 0.1 * e)) c = {236, 236, 230};
                if (InEllipse(x, y, ex, eyeY_, 0.1 * e, 0.1 * e)) c = {34, 26, 22};
            }
            if (InEllipse(x, y, cx_, eyeY_ + 0.98 * e, 0.36 * e, 0.08 * e)) {
                c = {skin.r * 0.75, skin.g * 0.45, skin.b * 0.5};
            }
        }
        if (!wallHere) {
            const double side = x < cx_ ? o_.sideLight : 1.0;
            c = {c.r * side * o_.subjectCastRed, c.g * side, c.b * side * o_.subjectCastBlue};
        }
        Rgb& out = At(ix, iy);
        out = {c.r * o_.light * o_.castRed, c.g * o_.light * o_.castGreen,
               c.b * o_.light * o_.castBlue};
        if (o_.clippedWall && wallHere) out = {255, 255, 255};
        for (double* v : {&out.r, &out.g, &out.b}) {
            *v = std::clamp(*v, 0.0, 255.0);
            *v = 128 + o_.contrast * (*v - 128);
        }
    }
    Rgb& At(int32_t x, int32_t y) {
        return *reinterpret_cast<Rgb*>(&pixels_[(static_cast<size_t>(y) * o_.width + x) * 3]);
    }
    void Finish() {
        if (o_.blurRadius > 0) {
            Blur(true);
            Blur(false);
        }
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, o_.noise > 0 ? o_.noise : 1);
        for (int32_t y = 0; y < o_.height; ++y) {
            for (int32_t x = 0; x < o_.width; ++x) {
                Rgb c = At(x, y);
                if (o_.noise > 0) {
                    c.r += noise(random);
                    c.g += noise(random);
                    c.b += noise(random);
                }
                const auto byte = [](double v) {
                    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
                };
                picture_.Set(x, y, {byte(c.b), byte(c.g), byte(c.r)});
            }
        }
    }
    void Blur(bool across) {
        const int32_t r = o_.blurRadius;
        std::vector<double> copy = pixels_;
        const auto src = [&](int32_t x, int32_t y) {
            return reinterpret_cast<const Rgb*>(&copy[(static_cast<size_t>(y) * o_.width + x) * 3]);
        };
        for (int32_t y = 0; y < o_.height; ++y) {
            for (int32_t x = 0; x < o_.width; ++x) {
                Rgb sum{0, 0, 0};
                int32_t n = 0;
                for (int32_t k = -r; k <= r; ++k) {
                    const int32_t sx = across ? x + k : x, sy = across ? y : y + k;
                    if (sx < 0 || sy < 0 || sx >= o_.width || sy >= o_.height) continue;
                    const Rgb* p = src(sx, sy);
                    sum = {sum.r + p->r, sum.g + p->g, sum.b + p->b};
                    ++n;
                }
                At(x, y) = {sum.r / n, sum.g / n, sum.b / n};
            }
        }
    }

    SubjectOptions o_;
    TestPicture picture_;
    std::vector<double> pixels_;
    double cx_ = 0, eyeY_ = 0, top_ = 0;
    pd::FaceSighting face_;
};

}  // namespace photocheck_test
