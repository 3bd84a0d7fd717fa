/*
 * Turns the settings into an output decision and builds the names behind it, without touching
 * files or the clipboard. ResolveOutputTarget picks the destination from the capture type. For
 * files it then sets the failure text, quality factor, format code and full name through
 * NeedsEnteredName, JoinOutputFolder and FixedBmpName. The remaining helpers give dialog texts,
 * Save As defaults and the header's resolution.
 */
#include "portraitdesk/imaging/image_output.h"

#include <cstdint>

#include "portraitdesk/imaging/bitmap_file_save.h"
#include "portraitdesk/imaging/output_file_name.h"

namespace pd {

bool NeedsEnteredName(const StationSettings& settings) {
    return (settings.captureType == kCaptureToJpg || settings.captureType == kCaptureToBmp) &&
           settings.saveFileType == kSaveFileTypeEnteredName;
}

OutputTarget ResolveOutputTarget(const StationSettings& settings, const std::string& enteredName) {
    OutputTarget target;
    const bool jpeg = settings.captureType == kCaptureToJpg;
    if (settings.captureType == kCaptureToClipboard) {
        target.destination = OutputDestination::Clipboard;
        return target;
    }
    // Capture types other than 0, 1 and 2 return the default target, with destination None, and
    // nothing is output.
    if (!jpeg && settings.captureType != kCaptureToBmp) return target;

    target.destination = OutputDestination::File;
    target.failureText = jpeg ? kJpgFailureText : kBmpFailureText;
    target.qualityFactor = jpeg ? settings.compressionFactor : 0;
    if (NeedsEnteredName(settings)) {
        target.formatCode = jpeg ? kFormatJpegEnteredName : kFormatBmp;
        // Example: Path "C:\Photos", entered "card", JPG output gives outputName "card.JPG" and
        // fileName "C:\Photos\card.JPG".
        target.outputName = enteredName + EnteredNameExtension(settings.captureType);
        // A name no file can have (one that would climb out of "Path" among
        // them) is not written anywhere; the dialog refuses such names.
        if (CheckOutputFileName(settings.path, target.outputName) == OutputNameProblem::None) {
            target.fileName = JoinOutputFolder(settings.path, target.outputName);
        }
    } else if (jpeg) {
        target.formatCode = kFormatJpegFixedName;
        target.fileName = JoinOutputFolder(settings.path, kFixedJpegName);
    } else {
        target.formatCode = kFormatBmp;
        // The fixed BMP name comes from the JPG file name setting alone and is not joined to Path.
        target.fileName = FixedBmpName(settings.jpgFileName);
    }
    return target;
}

std::string CutAtLastFullStop(const std::string& name) {
    const size_t stop = name.rfind('.');
    return stop == std::string::npos ? name : name.substr(0, stop);
}

const char* EnteredNameExtension(int32_t captureType) {
    return captureType == kCaptureToJpg ? kJpgExtension : kBmpExtension;
}

std::string JoinOutputFolder(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name; a folder ending in ':', such as "C:", gives "C:name"
    // with no backslash added.
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '\\' || last == '/' || last == ':') return folder + name;
    return folder + '\\' + name;
}

std::string FixedBmpName(const std::string& jpgFileName) {
    // A full stop inside a folder name is not an extension: cutting there
    // would put the file beside that folder.
    const size_t nameStart = jpgFileName.find_last_of("\\/:");
    // Example: "C:\out.v2\photo" has its only full stop in a folder, so it becomes
    // "C:\out.v2\photo.BMP"; "C:\out\x.jpg" becomes "C:\out\x.BMP".
    const size_t stop = jpgFileName.rfind('.');
    const bool hasExtension =
        stop != std::string::npos && (nameStart == std::string::npos || stop > nameStart);
    return (hasExtension ? jpgFileName.substr(0, stop) : jpgFileName) + kBmpExtension;
}

const char* FileTypeText(int32_t captureType) {
    switch (captureType) {
        case kCaptureToClipboard:
            return "Clipboard";
        case kCaptureToJpg:
            return "JPG";
        case kCaptureToBmp:
            return "BMP";
        default:
            return "Undefined";
    }
}

SaveAsDefaults SaveAsDefaultsFor(int32_t captureType) {
    switch (captureType) {
        case kCaptureToJpg:
            return {"ORX Default.JPG", "JPG"};
        case kCaptureToBmp:
            return {"ORX Default.BMP", "BMP"};
        default:
            return {};
    }
}

std::string FolderOfChosenFile(const std::string& fullName) {
    // Only backslashes count: "C:\p\f.JPG" gives "C:\p\", while a name using only forward slashes
    // gives an empty folder.
    const size_t slash = fullName.rfind('\\');
    return slash == std::string::npos ? std::string() : fullName.substr(0, slash + 1);
}

int32_t PelsPerMeterFromDpi(int32_t dpi) {
    // A resolution from a hand-edited settings file may be absurd; keep the
    // product inside the 32-bit header field.
    const double pels = static_cast<double>(dpi) * 39.4;
    // Example: 60,000,000 dpi gives about 2.36e9, above INT32_MAX, so INT32_MAX is returned; small
    // negative values truncate toward zero, so -96 gives -3782.
    if (pels >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (pels <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(pels);
}

}  // namespace pd
