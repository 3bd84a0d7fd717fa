// Fuzz entry: the photo check's band text as a hand-edited INI brings it (the
// first line), then a face record, crop, crop kind and format (bytes), and a
// picture of the rest. A band read back is finite and ordered; every measure
// of the report is a number; its JSON text parses.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fuzz/fuzz_text.h"
#include "portraitdesk/photocheck/photo_check.h"
#include "portraitdesk/photocheck/photo_check_report.h"
#include "portraitdesk/photocheck/photo_check_settings.h"

namespace {

int32_t Coordinate(pd::fuzz::FuzzText& input) {
    // Mostly near a small picture, now and then anywhere.
    const int32_t low = input.Byte();
    const int32_t high = input.Byte();
    return high >= 250 ? static_cast<int32_t>((uint32_t{high} << 24) | (uint32_t{low} << 8))
                       : low - 40;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    PhotoCheckBands bands;
    if (const std::optional<Band> band = ParseBandText(std::string(input.Line()))) {
        FUZZ_CHECK(std::isfinite(band->min) || !band->HasMin());
        FUZZ_CHECK(std::isfinite(band->max) || !band->HasMax());
        FUZZ_CHECK(band->min <= band->max);
        FUZZ_CHECK(ParseBandText(BandText(*band)).has_value());
        bands.sharpness = *band;
        bands.wallUnevenness = *band;
        bands.centreX = *band;
        (void)band->NearEdge(0);
    }
    PhotoCheckInput check;
    check.face.found = true;
    check.face.box = {Coordinate(input), Coordinate(input), Coordinate(input), Coordinate(input)};
    check.face.eyeDistance = Coordinate(input);
    check.crop = {Coordinate(input), Coordinate(input), Coordinate(input), Coordinate(input)};
    check.cropKind = (input.Byte() & 1) != 0 ? CropKind::kFace : CropKind::kCentre;
    check.cropFormat = static_cast<int8_t>(input.Byte());
    check.eyeWidthTarget = Coordinate(input);
    bands.passportProfile = (input.Byte() & 1) != 0;
    const int32_t width = 1 + input.Byte() % 96;
    const std::string_view rest = input.Rest();
    const int32_t height = static_cast<int32_t>(rest.size() / (static_cast<size_t>(width) * 3));
    if (height > 0) {
        check.image.pixels = reinterpret_cast<const uint8_t*>(rest.data());
        check.image.bytes = rest.size();
        check.image.width = width;
        check.image.height = height;
        check.image.stride = static_cast<size_t>(width) * 3;
    }
    const PhotoCheckReport report = RunPhotoCheck(check, bands);
    for (const CheckResult& result : report.checks) {
        for (int32_t i = 0; i < result.measureCount; ++i) {
            FUZZ_CHECK(!std::isnan(result.measures[static_cast<size_t>(i)].value));
        }
    }
    PhotoCheckReportContext context;
    context.face = check.face;
    const std::string json = PhotoCheckReportJson(report, context);
    FUZZ_CHECK(nlohmann::json::accept(json));
    return 0;
}
