// The scene's faults: their configuration keys, and what each does to a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "camsim/scene_renderer.h"
#include "camsim/sim_config.h"
#include "camsim_test_support.h"

namespace {

using camsim::Backdrop;
using camsim::SceneFaults;
using camsim_test::PixelAt;
using camsim_test::Rgb;

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<uint8_t> Render(const camsim::SceneState& scene) {
    std::vector<uint8_t> pixels(camsim::FrameBytes(scene));
    camsim::RenderScene(scene, pixels.data());
    return pixels;
}

camsim::SceneState Scene(int32_t width, int32_t zoom, uint64_t timeMs, const SceneFaults& faults) {
    camsim::SceneState scene;
    scene.width = width;
    scene.height = width * 16 / 9;
    scene.zoom = zoom;
    scene.timeMs = timeMs;
    scene.faults = faults;
    return scene;
}

// The hashes were taken from frames rendered before the faults existed: with every
// fault at its default the picture must stay the same to the last byte, so that the
// station's scenarios and screenshots do not change.
TEST(SceneFaults, DefaultsLeaveTheFramesAsTheyWereByteForByte) {
    const struct {
        int32_t width, zoom;
        uint64_t timeMs;
        double brightness, red, blue;
        bool subject;
        uint64_t hash;
    } cases[] = {
        {540, 9000, 700, 1.0, 1.0, 1.0, true, 0x112671a421e66ed3ull},
        {1080, 15000, 1234, 1.35, 1.1, 0.9, true, 0xbf9141e8af6d704bull},
        {540, 0, 0, 0.6, 1.0, 1.0, false, 0xd53134830615059bull},
        {1080, 30800, 4100, 1.0, 1.0, 1.0, true, 0xdbb2d899290187a7ull},
    };
    for (const auto& c : cases) {
        camsim::SceneState scene = Scene(c.width, c.zoom, c.timeMs, SceneFaults{});
        scene.brightness = c.brightness;
        scene.redFactor = c.red;
        scene.blueFactor = c.blue;
        scene.subjectPresent = c.subject;
        EXPECT_EQ(Fnv1a(Render(scene)), c.hash) << c.width << " zoom " << c.zoom;
    }
}

// The faults of the last round draw as they did before the subject keys existed
// (hashes taken from that renderer).
TEST(SceneFaults, EarlierFaultsDrawAsBeforeTheSubjectKeys) {
    const struct {
        int32_t width, zoom;
        uint64_t timeMs;
        Backdrop backdrop;
        double offsetX, offsetY, light, side;
        int32_t blur;
        double red, green, blue;
        uint64_t hash;
    } cases[] = {
        {540, 8857, 300, Backdrop::kPlain, 5, -3, 0.8, 0.6, 3, 1.1, 1.0, 0.85,
         0x7f271a27a87d47a2ull},
        {1080, 8857, 2000, Backdrop::kBusy, -7, 4, 1.3, 2.0, 0, 1.0, 0.9, 1.2,
         0x0b8fb682d2b0fd28ull},
    };
    for (const auto& c : cases) {
        SceneFaults f;
        f.backdrop = c.backdrop;
        f.offsetXPct = c.offsetX;
        f.offsetYPct = c.offsetY;
        f.light = c.light;
        f.sideLight = c.side;
        f.blurPx = c.blur;
        f.castRed = c.red;
        f.castGreen = c.green;
        f.castBlue = c.blue;
        EXPECT_EQ(Fnv1a(Render(Scene(c.width, c.zoom, c.timeMs, f))), c.hash) << c.width;
    }
}

camsim::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// What a key sets, read back as a number (the backdrop as its enum value).
double FaultValue(const SceneFaults& f, const std::string& key) {
    if (key == "offset_x_pct") return f.offsetXPct;
    if (key == "offset_y_pct") return f.offsetYPct;
    if (key == "light") return f.light;
    if (key == "side_light") return f.sideLight;
    if (key == "blur_px") return f.blurPx;
    if (key == "cast_red") return f.castRed;
    if (key == "cast_green") return f.castGreen;
    if (key == "cast_blue") return f.castBlue;
    if (key == "backdrop") return static_cast<double>(f.backdrop);
    if (key == "skin_tone") return f.skinTone;
    if (key == "hair_above_pct") return f.hairAbovePct.value_or(-1);
    if (key == "hair_beside_pct") return f.hairBesidePct.value_or(-1);
    if (key == "wall_colour") {  // as 0xRRGGBB, -1 when unset
        if (!f.wallColour) return -1;
        return ((*f.wallColour)[0] << 16) | ((*f.wallColour)[1] << 8) | (*f.wallColour)[2];
    }
    if (key == "wall_light_left") return f.wallLightLeft;
    if (key == "wall_light_right") return f.wallLightRight;
    if (key == "shadow_depth") return f.shadowDepth;
    if (key == "shadow_x_pct") return f.shadowXPct;
    if (key == "shadow_y_pct") return f.shadowYPct;
    if (key == "contrast") return f.contrast;
    if (key == "noise_sigma") return f.noiseSigma;
    if (key == "noise_seed") return f.noiseSeed;
    if (key == "subject_cast_red") return f.subjectCastRed;
    if (key == "subject_cast_blue") return f.subjectCastBlue;
    ADD_FAILURE() << "unknown key " << key;
    return 0;
}

std::string EnvName(const std::string& key) {
    std::string name = "VCSIM_";
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

TEST(SceneFaults, KeysFromFileAndEnvironmentWithinTheirLimits) {
    const struct {
        const char* key;
        const char* text;
        double expected;  // the default when the text is refused
    } cases[] = {
        {"offset_x_pct", "12.5", 12.5},
        {"offset_x_pct", "-40", -40},
        {"offset_x_pct", "40.5", 0},
        {"offset_y_pct", "-8", -8},
        {"offset_y_pct", "-41", 0},
        {"light", "0.1", 0.1},
        {"light", "3", 3},
        {"light", "0.05", 1},
        {"light", "bright", 1},
        {"side_light", "0.5", 0.5},
        {"side_light", "10", 10},
        {"side_light", "0", 1},
        {"blur_px", "40", 40},
        {"blur_px", "41", 0},
        {"blur_px", "-1", 0},
        {"blur_px", "2.5", 0},
        {"cast_red", "1.2", 1.2},
        {"cast_green", "0.5", 0.5},
        {"cast_blue", "2", 2},
        {"cast_blue", "2.01", 1},
        {"cast_red", "nan", 1},
        {"backdrop", "plain", 1},
        {"backdrop", "BUSY", 2},
        {"backdrop", "checker", 0},
        {"backdrop", "stripes", 0},
        {"skin_tone", "1", 1},
        {"skin_tone", "6", 6},
        {"skin_tone", "0", 0},
        {"skin_tone", "7", 0},
        {"skin_tone", "-1", 0},
        {"hair_above_pct", "25", 25},
        {"hair_above_pct", "0", 0},
        {"hair_above_pct", "60.5", -1},
        {"hair_beside_pct", "20", 20},
        {"hair_beside_pct", "-1", -1},
        {"wall_colour", "200,220,240", 0xc8dcf0},
        {"wall_colour", "200 220 240", 0xc8dcf0},
        {"wall_colour", "200,220", -1},
        {"wall_colour", "200,220,256", -1},
        {"wall_colour", "200,220,240,1", -1},
        {"wall_light_left", "0.9", 0.9},
        {"wall_light_right", "1.5", 1.5},
        {"wall_light_right", "1.6", 1},
        {"shadow_depth", "0.9", 0.9},
        {"shadow_depth", "0.95", 0},
        {"shadow_x_pct", "-20", -20},
        {"shadow_y_pct", "21", 2},
        {"contrast", "0.3", 0.3},
        {"contrast", "1.2", 1},
        {"contrast", "0.05", 1},
        {"noise_sigma", "3", 3},
        {"noise_sigma", "41", 0},
        {"noise_seed", "4294967295", 4294967295.0},
        {"noise_seed", "-1", 1},
        {"noise_seed", "4294967296", 1},
        {"subject_cast_red", "1.2", 1.2},
        {"subject_cast_blue", "0.4", 1},
    };
    camsim_test::ScratchPath ini("faults.ini");
    for (const auto& c : cases) {
        const std::string context = std::string(c.key) + "=" + c.text;
        std::ofstream(ini.str()) << "[sim]\n" << c.key << " = " << c.text << "\n";
        const camsim::SimConfig fromFile =
            camsim::LoadSimConfig(FakeEnv({{"VCSIM_CONFIG", ini.str()}}));
        EXPECT_DOUBLE_EQ(FaultValue(fromFile.faults, c.key), c.expected) << "file " << context;
        const camsim::SimConfig fromEnv =
            camsim::LoadSimConfig(FakeEnv({{EnvName(c.key), c.text}}));
        EXPECT_DOUBLE_EQ(FaultValue(fromEnv.faults, c.key), c.expected) << "env " << context;
    }
    // The environment overrides the file, as for every key.
    std::ofstream(ini.str()) << "light=0.5\nbackdrop=busy\n";
    const camsim::SimConfig both = camsim::LoadSimConfig(
        FakeEnv({{"VCSIM_CONFIG", ini.str()}, {"VCSIM_LIGHT", "2"}, {"VCSIM_BACKDROP", "plain"}}));
    EXPECT_DOUBLE_EQ(both.faults.light, 2);
    EXPECT_EQ(both.faults.backdrop, Backdrop::kPlain);
}

TEST(SceneFaults, FaceRecordFollowsTheOffset) {
    for (int32_t width : {540, 1080}) {
        const int32_t height = width * 16 / 9;
        SceneFaults moved;
        moved.offsetXPct = -15;
        moved.offsetYPct = 10;
        const camsim::FaceRecord before = camsim::DescribeFace(Scene(width, 8000, 900, {}));
        const camsim::FaceRecord after = camsim::DescribeFace(Scene(width, 8000, 900, moved));
        const int32_t dx = static_cast<int32_t>(std::lround(-0.15 * width));
        EXPECT_EQ(after.left - before.left, dx);
        EXPECT_EQ(after.right - before.right, dx);
        EXPECT_EQ(after.eyeX1 - before.eyeX1, dx);
        EXPECT_EQ(after.eyeX2 - before.eyeX2, dx);
        EXPECT_NEAR(after.top - before.top, 0.10 * height, 1);
        EXPECT_NEAR(after.bottom - before.bottom, 0.10 * height, 1);
        // The picture moved with the record: skin under the moved face's centre.
        const auto frame = Render(Scene(width, 8000, 900, moved));
        EXPECT_TRUE(
            camsim_test::IsSkin(PixelAt(frame, width, height, (after.left + after.right) / 2,
                                        after.top + (after.bottom - after.top) / 6)));
    }
}

// Mean of one channel (0 blue, 1 green, 2 red) over a rectangle, rows from the top.
double MeanChannel(const std::vector<uint8_t>& frame, int32_t width, int32_t height, int32_t x0,
                   int32_t y0, int32_t x1, int32_t y1, int channel) {
    double sum = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            sum += frame[(static_cast<size_t>(height - 1 - y) * width + x) * 3 + channel];
        }
    }
    return sum / ((x1 - x0) * static_cast<double>(y1 - y0));
}

// A cheek-level rectangle of skin on each side of the face's centre line.
struct Halves {
    double left, right;
};
Halves CheekGreen(const std::vector<uint8_t>& frame, int32_t width, const camsim::FaceRecord& f) {
    const int32_t height = width * 16 / 9;
    const int32_t e = f.eyeX1 - f.eyeX2;
    const int32_t mid = (f.left + f.right) / 2;
    const int32_t y0 = (f.top + f.bottom) / 2 + e / 10;
    const int32_t y1 = y0 + e / 4;
    return {MeanChannel(frame, width, height, mid - e, y0, mid - e / 2, y1, 1),
            MeanChannel(frame, width, height, mid + e / 2, y0, mid + e, y1, 1)};
}

TEST(SceneFaults, LightAndSideLightScaleTheSubject) {
    const struct {
        double light, side;
        double leftFactor, rightFactor;  // against the default picture
    } cases[] = {
        {0.5, 1.0, 0.5, 0.5},
        {1.0, 0.5, 0.5, 1.0},
        {1.0, 4.0, 1.0, 0.25},
        {0.8, 0.5, 0.4, 0.8},
    };
    const int32_t width = 540;
    const auto clean = Render(Scene(width, 8000, 0, {}));
    const camsim::FaceRecord face = camsim::DescribeFace(Scene(width, 8000, 0, {}));
    const Halves base = CheekGreen(clean, width, face);
    for (const auto& c : cases) {
        SceneFaults faults;
        faults.light = c.light;
        faults.sideLight = c.side;
        const Halves lit = CheekGreen(Render(Scene(width, 8000, 0, faults)), width, face);
        EXPECT_NEAR(lit.left / base.left, c.leftFactor, 0.01) << c.light << " " << c.side;
        EXPECT_NEAR(lit.right / base.right, c.rightFactor, 0.01) << c.light << " " << c.side;
    }
}

TEST(SceneFaults, SideLightLeavesTheBackdropAlone) {
    SceneFaults faults;
    faults.sideLight = 0.3;
    const int32_t width = 540;
    const auto clean = Render(Scene(width, 8000, 0, {}));
    const auto side = Render(Scene(width, 8000, 0, faults));
    for (int32_t y : {5, 400, 950}) {
        for (int32_t x : {3, 536}) {
            const Rgb a = PixelAt(clean, width, 960, x, y);
            const Rgb b = PixelAt(side, width, 960, x, y);
            EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }
    }
}

// The largest step between horizontal neighbours anywhere in the frame.
int LargestStep(const std::vector<uint8_t>& frame, int32_t width, int32_t height) {
    int largest = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = frame.data() + static_cast<size_t>(y) * width * 3;
        for (int32_t i = 3; i < width * 3; ++i) {
            largest = std::max(largest, std::abs(row[i] - row[i - 3]));
        }
    }
    return largest;
}

TEST(SceneFaults, BlurBoundsEveryStepByTheWindow) {
    // A box of 2r + 1 pixels turns any edge into steps of at most 255 / (2r + 1).
    const struct {
        int32_t width, blurPx, radius;
    } cases[] = {{540, 10, 5}, {1080, 10, 10}, {540, 1, 1}};
    for (const auto& c : cases) {
        SceneFaults faults;
        faults.blurPx = c.blurPx;
        const int32_t height = c.width * 16 / 9;
        EXPECT_GT(LargestStep(Render(Scene(c.width, 8000, 0, {})), c.width, height), 150);
        const int step = LargestStep(Render(Scene(c.width, 8000, 0, faults)), c.width, height);
        EXPECT_LE(step, 255 / (2 * c.radius + 1) + 1) << c.width << " blur " << c.blurPx;
        EXPECT_GT(step, 0);
    }
}

TEST(SceneFaults, BackdropsAndColourCast) {
    const int32_t width = 540;
    const int32_t height = 960;
    auto corner = [&](const SceneFaults& f) {
        return PixelAt(Render(Scene(width, 8000, 0, f)), width, height, 4, 4);
    };
    auto greys = [&](const SceneFaults& f) {
        const auto frame = Render(Scene(width, 8000, 0, f));
        std::set<int> values;
        for (int32_t y = 0; y < 200; y += 3) {
            for (int32_t x = 0; x < width; x += 3)
                values.insert(PixelAt(frame, width, height, x, y).g);
        }
        return values;
    };
    SceneFaults plain;
    plain.backdrop = Backdrop::kPlain;
    const Rgb p = corner(plain);
    EXPECT_EQ(p.r, 222);
    EXPECT_EQ(p.g, 222);
    EXPECT_EQ(p.b, 222);
    EXPECT_EQ(greys(plain).size(), 1u);

    SceneFaults busy;
    busy.backdrop = Backdrop::kBusy;
    const std::set<int> busyGreys = greys(busy);
    EXPECT_EQ(busyGreys.size(), 4u);
    EXPECT_LE(*busyGreys.begin(), 30);
    EXPECT_GE(*busyGreys.rbegin(), 230);

    EXPECT_GE(greys({}).size(), 2u) << "the tiled wall stays the default";

    SceneFaults cast = plain;
    cast.castRed = 0.8;
    cast.castGreen = 1.0;
    cast.castBlue = 1.1;
    const Rgb c = corner(cast);
    EXPECT_EQ(c.r, 178);  // 222 x 0.8 = 177.6
    EXPECT_EQ(c.g, 222);
    EXPECT_EQ(c.b, 244);  // 222 x 1.1 = 244.2
}

TEST(SceneFaults, CameraTakesTheFaultsOfItsConfiguration) {
    camsim::SimConfig config;
    config.faults.backdrop = Backdrop::kPlain;
    config.faults.offsetXPct = 10;
    camsim_test::CameraRig rig(config);
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.PreviewMode();
    rig.Set(vc::VcCtlFaceDetect, 1);
    const std::vector<uint8_t> frame = rig.Frame();
    ASSERT_FALSE(frame.empty());
    const vc::VcFaceInfo moved = rig.Face();
    EXPECT_EQ(PixelAt(frame, 540, 960, 4, 4).g, 222);

    rig.camera.Configure(camsim::SimConfig{});  // what the library does at every open
    rig.Frame();
    const vc::VcFaceInfo centred = rig.Face();
    EXPECT_EQ(moved.eyeX2 - centred.eyeX2, 54);
}

}  // namespace
