// The default bands against the simulated camera: its clean subject in front of the
// plain backdrop passes every check with a margin, and each fault of the simulator
// fails its own check alone, on the preview frame and on the still alike.
#include <gtest/gtest.h>

#include <vector>

#include "camsim/scene_renderer.h"
#include "portraitdesk/imaging/face_crop.h"
#include "portraitdesk/photocheck/photo_check.h"

namespace {

using camsim::Backdrop;
using camsim::SceneFaults;
using pd::CheckId;
using pd::CheckState;

// The zoom at which the still's eye distance is 132, the middle of the band of the
// default target 130; the crops are the station's default preview region and
// centre crop.
constexpr int32_t kZoom = 8857;

struct Frame {
    int32_t width;
    int32_t stillPixelsPer;
    pd::CropRect crop;
};
constexpr Frame kPreview{540, 2, {0, 120, 540, 720}};
constexpr Frame kStill{1080, 1, {0, 240, 1080, 1440}};

// The still's crop for a framing: the centre crop of a format, or the face crop
// the station builds with its default settings.
struct Framing {
    pd::CropKind kind = pd::CropKind::kCentre;
    int32_t cropSelect = 0;
};

pd::PhotoCheckReport CheckScene(const Frame& frame, const SceneFaults& faults, uint64_t timeMs,
                                const Framing& framing = {}) {
    camsim::SceneState scene;
    scene.width = frame.width;
    scene.height = frame.width * 16 / 9;
    scene.zoom = kZoom;
    scene.timeMs = timeMs;
    scene.faults = faults;
    std::vector<uint8_t> pixels(camsim::FrameBytes(scene));
    const camsim::FaceRecord face = camsim::RenderScene(scene, pixels.data());

    pd::PhotoCheckInput input;
    input.image = pd::BottomUpBgrView(pixels.data(), pixels.size(), scene.width, scene.height);
    input.face.found = face.found;
    input.face.box = {face.left, face.top, face.right, face.bottom};
    input.face.eyeDistance = face.eyeX1 - face.eyeX2;
    input.crop = frame.crop;
    input.cropKind = framing.kind;
    input.cropFormat = framing.cropSelect;
    if (framing.kind == pd::CropKind::kFace && frame.stillPixelsPer == 1) {
        pd::FaceCropInputs crop;
        crop.face = input.face.box;
        crop.eyeDistance = input.face.eyeDistance;
        crop.cropSelect = framing.cropSelect;
        input.crop = pd::ComputeFaceCropBox(crop).trimmed;
    } else if (framing.kind == pd::CropKind::kFace) {
        input.crop = {};  // live: the whole frame
    } else if (frame.stillPixelsPer == 1) {
        static const int32_t kHeights[] = {1440, 1350, 1440, 1080, 1620, 1440};
        input.crop = pd::ComputeCentreCrop(1080, kHeights[framing.cropSelect]);
    }
    input.stillPixelsPer = frame.stillPixelsPer;
    input.eyeWidthTarget = 130;
    return pd::RunPhotoCheck(input, pd::PhotoCheckBands{});
}

SceneFaults Plain() {
    SceneFaults faults;
    faults.backdrop = Backdrop::kPlain;
    return faults;
}

TEST(PhotoCheckOnTheSimulator, CleanSubjectPassesEveryCheckWithAMargin) {
    for (const Frame& frame : {kPreview, kStill}) {
        // Over a sway period: the subject moves a few pixels.
        for (uint64_t t = 0; t < 2700; t += 450) {
            const pd::PhotoCheckReport report = CheckScene(frame, Plain(), t);
            for (const pd::CheckResult& result : report.checks) {
                EXPECT_EQ(result.state, CheckState::kPass)
                    << frame.width << " t " << t << ": " << pd::DescribeCheck(result);
            }
        }
    }
}

TEST(PhotoCheckOnTheSimulator, CleanSubjectPassesInEveryFaceCropAndCentreCropFormat) {
    // Face crops of 3:4, 4:5 and 2:3, and the centre crops of the fixed formats,
    // at the still and (face crops) on the live frame.
    const Framing framings[] = {
        {pd::CropKind::kFace, 0},   {pd::CropKind::kFace, 1},   {pd::CropKind::kFace, 4},
        {pd::CropKind::kCentre, 1}, {pd::CropKind::kCentre, 3}, {pd::CropKind::kCentre, 4},
    };
    for (const Framing& framing : framings) {
        for (const Frame& frame : {kPreview, kStill}) {
            if (framing.kind == pd::CropKind::kCentre && frame.stillPixelsPer != 1) continue;
            const pd::PhotoCheckReport report = CheckScene(frame, Plain(), 700, framing);
            for (const pd::CheckResult& result : report.checks) {
                EXPECT_FALSE(result.Failed())
                    << (framing.kind == pd::CropKind::kFace ? "face crop " : "centre crop ")
                    << framing.cropSelect << " at " << frame.width << ": "
                    << pd::DescribeCheck(result);
            }
        }
    }
}

TEST(PhotoCheckOnTheSimulator, ASquareFaceCropAtTheDefaultSettingsCutsTheChin) {
    // Eye distance 132: the 1:1 box is 543 x 543 and starts 223 rows above the
    // face box, which is 396 rows high: its last 76 rows (the chin) are cut.
    const pd::PhotoCheckReport report = CheckScene(kStill, Plain(), 700, {pd::CropKind::kFace, 3});
    EXPECT_STREQ(report[CheckId::kHeadSize].hint, "Lower the crop box")
        << pd::DescribeCheck(report[CheckId::kHeadSize]);
}

struct FaultCase {
    const char* name;
    void (*apply)(SceneFaults&);
    CheckId fails;
    const char* hint;
    // A cast over the whole scene shows on the neutral wall as well as on the skin.
    CheckId alsoFails = CheckId::kFace;
};

TEST(PhotoCheckOnTheSimulator, EachFaultFailsItsOwnCheckAlone) {
    const FaultCase cases[] = {
        {"subject right", [](SceneFaults& f) { f.offsetXPct = 10; }, CheckId::kCentring,
         "Move left"},
        {"subject left", [](SceneFaults& f) { f.offsetXPct = -10; }, CheckId::kCentring,
         "Move right"},
        {"subject high", [](SceneFaults& f) { f.offsetYPct = -10; }, CheckId::kCentring,
         "Camera up"},
        {"subject low", [](SceneFaults& f) { f.offsetYPct = 10; }, CheckId::kCentring,
         "Camera down"},
        {"dim light", [](SceneFaults& f) { f.light = 0.45; }, CheckId::kExposure, "Too dark"},
        {"strong light", [](SceneFaults& f) { f.light = 1.35; }, CheckId::kExposure, "Too bright"},
        {"light from the right", [](SceneFaults& f) { f.sideLight = 0.5; }, CheckId::kSideLight,
         "Shadow on one side"},
        {"light from the left", [](SceneFaults& f) { f.sideLight = 1.6; }, CheckId::kSideLight,
         "Shadow on one side"},
        {"out of focus", [](SceneFaults& f) { f.blurPx = 6; }, CheckId::kSharpness, "Blurred"},
        {"warm cast", [](SceneFaults& f) { f.castRed = 1.1, f.castBlue = 0.85; },
         CheckId::kWallColour, "Wall colour", CheckId::kColourCast},
        {"green cast", [](SceneFaults& f) { f.castGreen = 1.1; }, CheckId::kWallColour,
         "Wall colour", CheckId::kColourCast},
        {"busy backdrop", [](SceneFaults& f) { f.backdrop = Backdrop::kBusy; },
         CheckId::kBackground, "Background not plain"},
    };
    for (const Frame& frame : {kPreview, kStill}) {
        for (const FaultCase& c : cases) {
            SceneFaults faults = Plain();
            c.apply(faults);
            const pd::PhotoCheckReport report = CheckScene(frame, faults, 700);
            for (const pd::CheckResult& result : report.checks) {
                EXPECT_EQ(result.Failed(), result.id == c.fails || (c.alsoFails != CheckId::kFace &&
                                                                    result.id == c.alsoFails))
                    << c.name << " " << frame.width << ": " << pd::DescribeCheck(result);
            }
            EXPECT_STREQ(pd::FirstFailingHint(report), c.hint) << c.name << " " << frame.width;
        }
    }
}

TEST(PhotoCheckOnTheSimulator, SubjectsOfEveryToneFailOnlyTheirOwnCheck) {
    // The simulator's subject keys: every tone lit white passes, with ordinary
    // hair and a wall with a smooth fall-off; light from one side, a strong warm
    // lamp on the face and the subject's shadow beside the head each fail their
    // own check alone, on the lightest and the darkest face.
    struct SubjectCase {
        const char* name;
        void (*apply)(SceneFaults&);
        CheckId fails;  // kFace: nothing fails
        bool allTones;
    };
    const SubjectCase cases[] = {
        {"lit white", [](SceneFaults&) {}, CheckId::kFace, true},
        {"a strong warm lamp on the face",
         [](SceneFaults& f) { f.subjectCastRed = 1.25, f.subjectCastBlue = 0.75; },
         CheckId::kColourCast, true},
        {"hair 25 % above, 20 % beside",
         [](SceneFaults& f) { f.hairAbovePct = 25, f.hairBesidePct = 20; }, CheckId::kFace, false},
        {"the wall lit 200 to 245",
         [](SceneFaults& f) { f.wallLightLeft = 200 / 222.0, f.wallLightRight = 245 / 222.0; },
         CheckId::kFace, false},
        {"light from one side (0.5)", [](SceneFaults& f) { f.sideLight = 0.5; },
         CheckId::kSideLight, false},
        {"light from one side (0.6)", [](SceneFaults& f) { f.sideLight = 0.6; },
         CheckId::kSideLight, false},
        {"the subject's shadow at the default offset", [](SceneFaults& f) { f.shadowDepth = 0.4; },
         CheckId::kBackground, false},
        {"the subject's shadow 8 % right, 3 % down",
         [](SceneFaults& f) { f.shadowDepth = 0.4, f.shadowXPct = 8, f.shadowYPct = 3; },
         CheckId::kBackground, false},
    };
    for (const SubjectCase& c : cases) {
        for (int32_t tone = 1; tone <= camsim::kSkinToneCount; ++tone) {
            if (!c.allTones && tone != 1 && tone != camsim::kSkinToneCount) continue;
            for (const Frame& frame : {kPreview, kStill}) {
                SceneFaults faults = Plain();
                faults.skinTone = tone;
                c.apply(faults);
                const pd::PhotoCheckReport report = CheckScene(frame, faults, 700);
                for (const pd::CheckResult& result : report.checks) {
                    EXPECT_EQ(result.Failed(), result.id == c.fails && c.fails != CheckId::kFace)
                        << c.name << ", tone " << tone << ", " << frame.width << ": "
                        << pd::DescribeCheck(result);
                }
            }
        }
    }
}

TEST(PhotoCheckOnTheSimulator, NoSubjectIsNoFace) {
    camsim::SceneState scene;
    scene.subjectPresent = false;
    scene.faults = Plain();
    std::vector<uint8_t> pixels(camsim::FrameBytes(scene));
    const camsim::FaceRecord face = camsim::RenderScene(scene, pixels.data());
    pd::PhotoCheckInput input;
    input.image = pd::BottomUpBgrView(pixels.data(), pixels.size(), scene.width, scene.height);
    input.face.found = face.found;
    EXPECT_STREQ(pd::FirstFailingHint(pd::RunPhotoCheck(input, pd::PhotoCheckBands{})),
                 "No face found");
}

}  // namespace
