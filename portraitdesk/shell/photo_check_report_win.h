// Writing the photo check's report beside a saved photo: NAME.json next to
// NAME.JPG or NAME.BMP, replaced safely. A report that cannot be written is
// told to the operator; the photo stays saved.
#pragma once

#include <windows.h>

#include <string>

#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/photocheck/photo_check_report.h"

namespace pd {

inline constexpr char kReportFailureCaption[] = "Photo Check";

// The station's local time as "YYYY-MM-DDThh:mm:ss".
std::string LocalTimeText();

// Reads the JPG just saved under `fileName` (at most kMaxJpegBytes, through one
// handle that lets nobody write meanwhile) and decodes it. False when it cannot
// be read or decoded.
bool DecodeSavedJpeg(const std::string& fileName, BitmapRecord& out);

// false when the file could not be written (the operator was told).
bool WritePhotoCheckReport(HWND owner, const std::string& photoFileName,
                           const PhotoCheckReport& report, PhotoCheckReportContext context);

}  // namespace pd
