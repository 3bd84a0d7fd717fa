#include "portraitdesk/photocheck/photo_check_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pd {
namespace {

PhotoCheckReport ReportWithFailingSideLight() {
    PhotoCheckReport report;
    for (int32_t i = 0; i < kCheckCount; ++i) {
        CheckResult& result = report.checks[static_cast<size_t>(i)];
        result.id = static_cast<CheckId>(i);
        result.state = CheckState::kPass;
    }
    CheckResult& side = report.checks[static_cast<size_t>(CheckId::kSideLight)];
    side.state = CheckState::kFail;
    side.reason = "one half of the face is darker";
    side.hint = "Shadow on one side";
    side.measures[0] = {"side_light_ratio", 0.5, Band{0.8, Band::kNone}};
    side.measureCount = 1;
    CheckResult& exposure = report.checks[static_cast<size_t>(CheckId::kExposure)];
    exposure.state = CheckState::kNear;
    exposure.hint = "Too dark";  // not failed: no hint in the report
    exposure.measures[0] = {"face_luma", 105, Band{100, 215}};
    exposure.measureCount = 1;
    return report;
}

TEST(PhotoCheckReportJson, HoldsEveryCheckWithItsMeasuresBandsAndVerdict) {
    PhotoCheckReportContext context;
    context.stationVersion = "4.5.0";
    context.time = "2026-12-13T18:25:09";
    context.fileName = "card.JPG";
    context.format = "JPG";
    context.jpegQuality = 75;
    context.measuredDecoded = true;
    context.imageWidth = 1080;
    context.imageHeight = 1920;
    context.crop = {10, 240, 1060, 1440};
    context.face = {true, {370, 260, 650, 620}, 132};
    const std::string text = PhotoCheckReportJson(ReportWithFailingSideLight(), context);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');

    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["station"], "Kelvara Portrait Studio");
    EXPECT_EQ(json["station_version"], "4.5.0");
    EXPECT_EQ(json["time"], "2026-12-13T18:25:09");
    EXPECT_EQ(json["file"], "card.JPG");
    EXPECT_EQ(json["format"], "JPG");
    EXPECT_EQ(json["jpeg_quality"], 75);
    EXPECT_EQ(json["measured"], "decoded file");
    EXPECT_EQ(json["image"]["height"], 1920);
    EXPECT_EQ(json["crop"],
              (nlohmann::json{{"left", 10}, {"top", 240}, {"width", 1060}, {"height", 1440}}));
    EXPECT_EQ(json["face"], (nlohmann::json{{"found", true},
                                            {"left", 370},
                                            {"top", 260},
                                            {"right", 650},
                                            {"bottom", 620},
                                            {"eye_distance", 132}}));
    EXPECT_EQ(json["passed"], false);
    ASSERT_EQ(json["checks"].size(), static_cast<size_t>(kCheckCount));
    for (int32_t i = 0; i < kCheckCount; ++i) {
        EXPECT_EQ(json["checks"][static_cast<size_t>(i)]["check"],
                  CheckKey(static_cast<CheckId>(i)));
    }

    const nlohmann::json& side = json["checks"][static_cast<size_t>(CheckId::kSideLight)];
    EXPECT_EQ(side["result"], "fail");
    EXPECT_EQ(side["hint"], "Shadow on one side");
    EXPECT_EQ(side["measures"][0], (nlohmann::json{{"key", "side_light_ratio"},
                                                   {"value", 0.5},
                                                   {"min", 0.8},
                                                   {"max", nullptr},
                                                   {"pass", false}}));
    const nlohmann::json& exposure = json["checks"][static_cast<size_t>(CheckId::kExposure)];
    EXPECT_EQ(exposure["result"], "pass");
    EXPECT_EQ(exposure["near_limit"], true);
    EXPECT_EQ(exposure["hint"], "");
    EXPECT_EQ(exposure["measures"][0]["pass"], true);
}

TEST(PhotoCheckReportJson, PassesWhenNoCheckFailsAndKeepsOddNameBytes) {
    PhotoCheckReport report = ReportWithFailingSideLight();
    report.checks[static_cast<size_t>(CheckId::kSideLight)].state = CheckState::kNotMeasured;
    PhotoCheckReportContext context;
    context.fileName = "caf\xe9.BMP";  // ANSI, not UTF-8
    const nlohmann::json json = nlohmann::json::parse(PhotoCheckReportJson(report, context));
    EXPECT_EQ(json["passed"], true);
    EXPECT_EQ(json["face"], (nlohmann::json{{"found", false}})) << "no box without a face";
    EXPECT_EQ(json["checks"][static_cast<size_t>(CheckId::kSideLight)]["result"], "not measured");
    EXPECT_EQ(json["file"], "caf\xef\xbf\xbd.BMP");
    EXPECT_FALSE(json.contains("jpeg_quality")) << "a BMP has no encoder quality";
    EXPECT_EQ(json["measured"], "saved picture");
}

TEST(ReportFileNameFor, ReplacesTheExtensionOfTheLastNameOnly) {
    struct Case {
        const char* photo;
        const char* report;
    };
    for (const Case& c :
         {Case{"C:\\out\\card.JPG", "C:\\out\\card.json"},
          Case{"C:\\out\\card.7.BMP", "C:\\out\\card.7.json"},
          Case{"C:\\out.d\\card", "C:\\out.d\\card.json"}, Case{"card.jpg", "card.json"}}) {
        EXPECT_EQ(ReportFileNameFor(c.photo), c.report) << c.photo;
    }
}

}  // namespace
}  // namespace pd
