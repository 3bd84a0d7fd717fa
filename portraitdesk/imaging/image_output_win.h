// The output step of a capture on Win32: the finished picture goes to the
// clipboard or into a JPG or BMP file as the settings say (image_output.h),
// failures are shown to the operator, and the picture is freed once it is out.
// Also the "Select Path" folder chooser of the Capture Type page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/image_output.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

inline constexpr char kSelectPathCaption[] = "Select Path";
inline constexpr char kFolderTooLongText[] =
    "The name of this folder is longer than 254 characters, more than the station can keep. "
    "Please choose a folder with a shorter name.";

struct OutputOutcome {
    // The clipboard copy's or the save's result; below 1 is a failure. 0 when
    // nothing was attempted (a cancelled name, or no output chosen).
    int32_t result = 0;
    bool cancelled = false;  // the operator cancelled the file name
    // The picture is still held: the name was cancelled or the output failed,
    // and the operator may try again.
    bool kept = false;
    // Name plus extension, without folder, when the operator entered one; the
    // main dialog keeps it as the current output file name.
    std::string enteredOutputName;
    // The full name of the file written, when the picture went into a file.
    std::string savedFileName;
};

// Outputs `picture` by "Capture Type": the clipboard with `mainWindow` as
// owner, or a file written safely (a failed save leaves no half-written file
// and keeps an existing one). A failure shows its message box and is not
// retried here. The picture is freed when it was output (or when the settings
// choose no output); after a cancelled name or a failure it is kept, so that
// the capture is not lost.
OutputOutcome OutputCapture(HWND mainWindow, const StationSettings& settings, BitmapRecord& picture,
                            FileNamePrompt& prompt);

// "Select Path": the Save As dialog (no filter, overwrite prompt, no read-only
// box) with the defaults of `captureType`. When the operator confirms, "Path"
// becomes the chosen name's folder with its closing backslash and true is
// returned; otherwise the settings are left alone. A folder longer than the
// settings store keeps (254 characters) is refused with kFolderTooLongText.
bool SelectOutputPath(HWND owner, StationSettings& settings, int32_t captureType);

}  // namespace pd
