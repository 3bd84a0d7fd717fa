// The report saved beside a photo when the photo check is on: NAME.json next to
// NAME.JPG or NAME.BMP, written with a JSON library.
//
//   {
//     "station": "Kelvara Portrait Studio", "station_version": "4.5.0",
//     "time": "2026-12-13T18:25:09",          local time of the save
//     "file": "card.JPG", "format": "JPG",     or "BMP"
//     "jpeg_quality": 90,                      a JPG's encoder quality (1..100 %); BMP: none
//     "measured": "decoded file",              a JPG's checks ran on the file as
//                                              decoded; "saved picture": on the pixels
//                                              written (a BMP, or a JPG that could not be
//                                              read back)
//     "image": {"width": 1080, "height": 1440},  the saved picture
//     "crop": {"left": 0, "top": 240, "width": 1080, "height": 1440},  its place in the still
//     "face": {"found": true, "left": 390, "top": 300, "right": 690, "bottom": 700,
//              "eye_distance": 132},          in the saved picture's pixels;
//                                             {"found": false} without a face
//     "passed": true,                          no check failed
//     "checks": [                              in the order of the table of checks
//       {"check": "exposure", "name": "exposure",
//        "result": "pass",                     "pass", "fail" or "not measured"
//        "near_limit": false,                  passes within a tenth of a limit
//        "reason": "", "hint": "",             what is wrong and what to do
//        "measures": [{"key": "face_luma", "value": 177.2,
//                      "min": 100, "max": 215, "pass": true}, ...]},   null: no limit
//       ...]
//   }
#pragma once

#include <string>

#include "portraitdesk/imaging/face_crop.h"
#include "portraitdesk/photocheck/photo_check.h"

namespace pd {

struct PhotoCheckReportContext {
    std::string stationVersion;
    std::string time;              // "YYYY-MM-DDThh:mm:ss", local
    std::string fileName;          // the photo's name without folder
    std::string format;            // "JPG" or "BMP"
    int32_t jpegQuality = 0;       // 1..100 for a JPG; 0: none written
    bool measuredDecoded = false;  // the checks ran on the decoded file
    int32_t imageWidth = 0;        // of the saved picture
    int32_t imageHeight = 0;
    CropRect crop;      // the saved picture's place in the still
    FaceSighting face;  // in the saved picture's pixels
};

// The report as indented JSON text, ending with a line break.
std::string PhotoCheckReportJson(const PhotoCheckReport& report,
                                 const PhotoCheckReportContext& context);

// The report's name for a photo's full name: its extension (the last full stop
// of the last name component and what follows) replaced by ".json", or ".json"
// added when it has none. "C:\out\card.JPG" -> "C:\out\card.json".
std::string ReportFileNameFor(const std::string& photoFileName);

}  // namespace pd
