#include "portraitdesk/photocheck/photo_check_report.h"

#include <nlohmann/json.hpp>

namespace pd {
namespace {

// Keeps the fields in the order a reader expects them.
using Json = nlohmann::ordered_json;

const char* ResultText(CheckState state) {
    switch (state) {
        case CheckState::kPass:
        case CheckState::kNear:
            return "pass";
        case CheckState::kFail:
            return "fail";
        case CheckState::kNotMeasured:
            break;
    }
    return "not measured";
}

// An open side of a band is null: JSON has no infinity.
Json Limit(bool present, double value) { return present ? Json(value) : Json(nullptr); }

Json CheckJson(const CheckResult& result) {
    Json measures = Json::array();
    for (int32_t i = 0; i < result.measureCount; ++i) {
        const Measure& m = result.measures[static_cast<size_t>(i)];
        measures.push_back({{"key", m.key},
                            {"value", m.value},
                            {"min", Limit(m.band.HasMin(), m.band.min)},
                            {"max", Limit(m.band.HasMax(), m.band.max)},
                            {"pass", m.Passes()}});
    }
    return Json{{"check", CheckKey(result.id)},
                {"name", CheckName(result.id)},
                {"result", ResultText(result.state)},
                {"near_limit", result.state == CheckState::kNear},
                {"reason", result.Failed() ? result.reason : ""},
                {"hint", result.Failed() ? result.hint : ""},
                {"measures", measures}};
}

}  // namespace

std::string PhotoCheckReportJson(const PhotoCheckReport& report,
                                 const PhotoCheckReportContext& context) {
    Json checks = Json::array();
    bool passed = true;
    for (const CheckResult& result : report.checks) {
        checks.push_back(CheckJson(result));
        if (result.Failed()) passed = false;
    }
    Json document;
    document["station"] = "Kelvara Portrait Studio";
    document["station_version"] = context.stationVersion;
    document["time"] = context.time;
    document["file"] = context.fileName;
    document["format"] = context.format;
    if (context.jpegQuality > 0) document["jpeg_quality"] = context.jpegQuality;
    document["measured"] = context.measuredDecoded ? "decoded file" : "saved picture";
    document["image"] = {{"width", context.imageWidth}, {"height", context.imageHeight}};
    document["crop"] = {{"left", context.crop.left},
                        {"top", context.crop.top},
                        {"width", context.crop.width},
                        {"height", context.crop.height}};
    if (context.face.found) {
        const FaceRectangle& box = context.face.box;
        document["face"] = {{"found", true},        {"left", box.left},
                            {"top", box.top},       {"right", box.right},
                            {"bottom", box.bottom}, {"eye_distance", context.face.eyeDistance}};
    } else {
        document["face"] = {{"found", false}};
    }
    document["passed"] = passed;
    document["checks"] = checks;
    // ASCII output; a file name in the ANSI code page that is not UTF-8 gets
    // U+FFFD for its odd bytes instead of failing the report.
    return document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
}

std::string ReportFileNameFor(const std::string& photoFileName) {
    const size_t nameStart = photoFileName.find_last_of("\\/:");
    const size_t dot = photoFileName.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
    return (hasExtension ? photoFileName.substr(0, dot) : photoFileName) + ".json";
}

}  // namespace pd
