// Synthetic subjects of every skin tone of skin_tones.h in front of a wall: the
// clean subject passes every check whatever the tone, each fault fails its own
// check alone for every tone, and each pixel measure meets its band's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "synthetic_subject.h"

namespace {

using pd::CheckId;
using photocheck_test::SubjectOptions;
using photocheck_test::SyntheticSubject;

// A 360 x 480 centre crop of the 3:4 format, eye distance 44 (132 at the
// still, three still pixels to one).
pd::PhotoCheckReport Check(const SyntheticSubject& subject, const SubjectOptions& options,
                           const pd::PhotoCheckBands& bands = {}) {
    pd::PhotoCheckInput input;
    input.image = subject.View();
    input.face = subject.Face();
    input.crop = {0, 0, options.width, options.height};
    input.cropFormat = 2;
    input.stillPixelsPer = options.width == 1080 ? 1 : 3;
    input.eyeWidthTarget = 130;
    return pd::RunPhotoCheck(input, bands);
}

pd::PhotoCheckReport Check(const SubjectOptions& options, const pd::PhotoCheckBands& bands = {}) {
    return Check(SyntheticSubject(options), options, bands);
}

std::string Describe(const pd::PhotoCheckReport& report) {
    std::string text;
    for (const pd::CheckResult& r : report.checks) text += "\n  " + pd::DescribeCheck(r);
    return text;
}

// The band a pixel measure is judged against, by its key.
pd::Band* BandOfMeasure(pd::PhotoCheckBands& b, const std::string& key) {
    const std::pair<const char*, pd::Band*> bands[] = {
        {"wall_luma", &b.wallLuma},
        {"clipped_pct", &b.clippedPct},
        {"crushed_pct", &b.crushedPct},
        {"face_contrast", &b.faceContrast},
        {"face_to_wall", &b.faceToWall},
        {"side_light_ratio", &b.sideLight},
        {"wall_unevenness", &b.wallUnevenness},
        {"wall_edges_pct", &b.wallEdgesPct},
        {"wall_colour_spread", &b.wallColourSpread},
        {"wall_shadow_pct", &b.wallShadowPct},
        {"wall_chroma", &b.wallChroma},
        {"skin_hue_deg", &b.skinHue},
        {"skin_chroma_excess", &b.skinChromaExcess},
        {"edge_steepness", &b.sharpness},
    };
    for (const auto& [name, band] : bands) {
        if (key == name) return band;
    }
    return nullptr;
}

struct Fault {
    const char* name;
    std::function<void(SubjectOptions&)> apply;
    CheckId fails;  // kFace: nothing fails
    const char* hint;
};

TEST(PhotoCheckSubjects, EveryToneCleanPassesAndEachFaultFailsItsOwnCheckAlone) {
    const Fault faults[] = {
        {"clean, hair 25 % of the box above it", [](SubjectOptions&) {}, CheckId::kFace, ""},
        {"a smooth fall-off 200 -> 245 across the wall",
         [](SubjectOptions& o) { o.wall = 245, o.fallOff = 45; }, CheckId::kFace, ""},
        {"sensor noise of sigma 3", [](SubjectOptions& o) { o.noise = 3; }, CheckId::kFace, ""},
        {"half the light", [](SubjectOptions& o) { o.light = 0.5; }, CheckId::kExposure,
         "Too dark"},
        {"washed out (contrast x 0.3)", [](SubjectOptions& o) { o.contrast = 0.3; },
         CheckId::kExposure, "Washed out"},
        {"the subject's shadow on the wall", [](SubjectOptions& o) { o.shadow = 0.3; },
         CheckId::kBackground, "Background not plain"},
        {"the subject's shadow close beside the head, inside the hair's allowance",
         [](SubjectOptions& o) { o.shadow = 0.4, o.shadowShift = 0.2; }, CheckId::kBackground,
         "Background not plain"},
        {"light from one side (0.5)", [](SubjectOptions& o) { o.sideLight = 0.5; },
         CheckId::kSideLight, "Shadow on one side"},
        {"light from one side (0.6)", [](SubjectOptions& o) { o.sideLight = 0.6; },
         CheckId::kSideLight, "Shadow on one side"},
        {"a strong warm lamp on the face",
         [](SubjectOptions& o) { o.subjectCastRed = 1.25, o.subjectCastBlue = 0.75; },
         CheckId::kColourCast, "Colour cast"},
        {"a cold lamp on the face", [](SubjectOptions& o) { o.subjectCastBlue = 1.3; },
         CheckId::kColourCast, "Colour cast"},
        {"a light-blue wall", [](SubjectOptions& o) { o.tintRed = 0.9, o.tintBlue = 1.08; },
         CheckId::kWallColour, "Wall colour"},
        {"a red cast on the face against a wall clipped at 255",
         [](SubjectOptions& o) {
             o.wall = 222;
             o.castRed = 1.1, o.castBlue = 0.85;
             o.clippedWall = true;
         },
         CheckId::kColourCast, "Colour cast"},
        {"a blue cast on the face against a clipped wall",
         [](SubjectOptions& o) {
             o.castRed = 0.9, o.castBlue = 1.15;
             o.clippedWall = true;
         },
         CheckId::kColourCast, "Colour cast"},
        {"6 px blur with noise of sigma 3",
         [](SubjectOptions& o) { o.blurRadius = 2, o.noise = 3; }, CheckId::kSharpness, "Blurred"},
    };
    for (const pd::SkinTone& tone : pd::kSkinTones) {
        for (const Fault& fault : faults) {
            SubjectOptions options;
            options.tone = tone;
            fault.apply(options);
            const pd::PhotoCheckReport report = Check(options);
            for (const pd::CheckResult& r : report.checks) {
                // A clipped wall is itself overexposed: the exposure check says so too.
                if (options.clippedWall && r.id == CheckId::kExposure) continue;
                EXPECT_EQ(r.Failed(), r.id == fault.fails && fault.fails != CheckId::kFace)
                    << tone.name << ", " << fault.name << ":" << Describe(report);
            }
            if (fault.fails != CheckId::kFace) {
                EXPECT_STREQ(report[fault.fails].hint, fault.hint)
                    << tone.name << ", " << fault.name;
            }
        }
    }
}

TEST(PhotoCheckSubjects, SharpnessAtTheStillsResolution) {
    // The still (1080 x 1440, eye distance 132): a 3 px blur fails, a sharp dark
    // face with noise passes.
    for (const pd::SkinTone& tone : {pd::kSkinTones[0], pd::kSkinTones[5]}) {
        SubjectOptions options;
        options.width = 1080, options.height = 1440, options.eye = 132, options.tone = tone;
        options.noise = 3;
        EXPECT_FALSE(Check(options)[CheckId::kSharpness].Failed()) << tone.name;
        options.blurRadius = 3;
        EXPECT_TRUE(Check(options)[CheckId::kSharpness].Failed()) << tone.name;
    }
}

TEST(PhotoCheckSubjects, ALightTintPassesOnceTheOperatorAllowsIt) {
    SubjectOptions options;
    options.tintRed = 0.9, options.tintBlue = 1.08;
    pd::PhotoCheckBands bands;
    bands.wallChroma = {-pd::Band::kNone, 35};
    const pd::PhotoCheckReport report = Check(options, bands);
    for (const pd::CheckResult& r : report.checks) EXPECT_FALSE(r.Failed()) << Describe(report);
}

TEST(PhotoCheckSubjects, EachPixelMeasureMeetsItsBandAtBothLimits) {
    // For every measure of the clean subject: a band whose limit is the measured
    // value passes it (near the limit), the limit moved just past it fails it.
    for (const pd::SkinTone& tone : {pd::kSkinTones[1], pd::kSkinTones[4]}) {
        SubjectOptions options;
        options.tone = tone;
        options.noise = 2;  // every spread above zero
        const SyntheticSubject subject(options);
        const pd::PhotoCheckReport clean = Check(subject, options);
        for (const pd::CheckResult& r : clean.checks) {
            if (r.id == CheckId::kFace || r.state == pd::CheckState::kNotMeasured) continue;
            for (int32_t i = 0; i < r.measureCount; ++i) {
                const pd::Measure& m = r.measures[static_cast<size_t>(i)];
                pd::PhotoCheckBands bands;
                pd::Band* band = BandOfMeasure(bands, m.key);
                if (band == nullptr) continue;  // a band of the crop, checked elsewhere
                const double v = m.value;
                const double nudge = std::max(std::fabs(v) * 1e-9, 1e-12);
                for (const bool lower : {true, false}) {
                    pd::PhotoCheckBands at = bands;
                    pd::Band* b = BandOfMeasure(at, m.key);
                    *b = lower ? pd::Band{v, pd::Band::kNone} : pd::Band{-pd::Band::kNone, v};
                    EXPECT_FALSE(Check(subject, options, at)[r.id].Failed())
                        << tone.name << " " << m.key << (lower ? " min " : " max ") << v;
                    *b = lower ? pd::Band{v + nudge, pd::Band::kNone}
                               : pd::Band{-pd::Band::kNone, v - nudge};
                    const pd::PhotoCheckReport report = Check(subject, options, at);
                    const pd::CheckResult& past = report[r.id];
                    EXPECT_TRUE(past.Failed()) << tone.name << " " << m.key << " past " << v;
                    EXPECT_STRNE(past.hint, "") << m.key;
                }
            }
        }
    }
}

}  // namespace
