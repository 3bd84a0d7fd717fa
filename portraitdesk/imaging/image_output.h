// Where a finished capture goes, decided from the settings alone: the
// clipboard, or a JPG or BMP file under a fixed name or a name the operator
// entered, with the save's format code and quality factor. Also the texts the
// output step and its dialogs show, and the defaults of the folder chooser.
// The Win32 step that carries the decision out is image_output_win.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

// "Capture Type".
constexpr int32_t kCaptureToClipboard = 0;
constexpr int32_t kCaptureToJpg = 1;
constexpr int32_t kCaptureToBmp = 2;

// "Save File Type": 1 asks the operator for a name, any other value uses a
// fixed name.
constexpr int32_t kSaveFileTypeEnteredName = 1;

// The fixed JPEG name, placed in "Path".
inline constexpr char kFixedJpegName[] = "Orrivex Usb.jpg";
// Appended to an entered name (and to the fixed BMP name).
inline constexpr char kJpgExtension[] = ".JPG";
inline constexpr char kBmpExtension[] = ".BMP";

// Failure messages of the output step. The clipboard one has a caption; the
// file ones are shown without one.
inline constexpr char kClipboardFailureText[] = "Could not save to clipboard";
inline constexpr char kClipboardFailureCaption[] = "Error";
inline constexpr char kJpgFailureText[] = "Error in JPG file save";
inline constexpr char kBmpFailureText[] = "Error in BMP file save";

// The "Enter file Name" dialog.
inline constexpr char kEnterFileNameCaption[] = "Enter file Name";

// Asks the operator for a file name for a JPG or BMP save. Production shows
// the "Enter file Name" dialog; tests answer directly.
class FileNamePrompt {
public:
    virtual ~FileNamePrompt() = default;
    // The entered name, already cut at its last full stop; nothing when the
    // operator cancelled.
    virtual std::optional<std::string> AskFileName(const std::string& folder,
                                                   int32_t captureType) = 0;
};

enum class OutputDestination {
    None,       // "Capture Type" outside 0..2: nothing is output
    Clipboard,  // CF_DIB on the clipboard, owned by the main window
    File,       // a JPG or BMP file
};

// What the output step does with one capture.
struct OutputTarget {
    OutputDestination destination = OutputDestination::None;
    // Only for files:
    std::string fileName;    // full name of the file to write
    std::string outputName;  // name plus extension without folder (entered names only)
    int32_t formatCode = 0;  // 6 BMP, 10 JPEG under an entered name, 23 JPEG under the fixed name
    int32_t qualityFactor = 0;          // "Compression Factor" for JPEG, 0 for BMP
    const char* failureText = nullptr;  // shown when the save fails
};

// True when the output of these settings needs a name from the operator: a
// JPG or BMP save with "Save File Type" 1.
bool NeedsEnteredName(const StationSettings& settings);

// The target for these settings. `enteredName` is the operator's answer when
// NeedsEnteredName (already cut at its last full stop) and is ignored
// otherwise. An entered name that no file can have (output_file_name.h: one
// that would leave "Path" among them) gives a file target with an empty
// fileName: the save then fails with the format's message and nothing is
// written.
OutputTarget ResolveOutputTarget(const StationSettings& settings,
                                 const std::string& enteredName = {});

// "card.7.png" -> "card.7", ".jpg" -> "", "card" -> "card".
std::string CutAtLastFullStop(const std::string& name);

// The extension an entered name is saved with: ".JPG" for JPG output,
// ".BMP" otherwise.
const char* EnteredNameExtension(int32_t captureType);

// "Path" followed by `name`; a non-empty folder without a closing backslash
// gets one, so the file never lands beside the folder instead of in it.
std::string JoinOutputFolder(const std::string& folder, const std::string& name);

// "JPG File Name" with its extension replaced by ".BMP": the extension is the
// last full stop of the last name component and what follows it.
std::string FixedBmpName(const std::string& jpgFileName);

// The file type field of "Enter file Name": "Clipboard", "JPG", "BMP" or
// "Undefined".
const char* FileTypeText(int32_t captureType);

// Defaults of the Save As dialog behind "Select Path": "ORX Default.JPG" /
// "JPG" for JPG output, "ORX Default.BMP" / "BMP" for BMP, both empty
// otherwise.
struct SaveAsDefaults {
    std::string fileName;
    std::string extension;
};
SaveAsDefaults SaveAsDefaultsFor(int32_t captureType);

// The folder of a full file name, up to and including its last backslash;
// empty when there is none.
std::string FolderOfChosenFile(const std::string& fullName);

// Pels per metre of the capture for a resolution in dots per inch: dpi x 39.4,
// truncated toward zero (96 -> 3782, 300 -> 11820).
int32_t PelsPerMeterFromDpi(int32_t dpi);

}  // namespace pd
