// The photo check in the main dialog: the overlay on the live preview, the
// results beside the review and the report beside a saved photo. Nothing here
// runs while the check is off.
#include "portraitdesk/imaging/image_output.h"
#include "portraitdesk/imaging/jpeg_quality.h"
#include "portraitdesk/shell/main_dialog_win.h"
#include "portraitdesk/shell/photo_check_report_win.h"

#ifndef PD_STATION_VERSION
#define PD_STATION_VERSION "unknown"
#endif

namespace pd {

// Runs after the frame was fetched, on every second frame. The camera
// describes a face only while its detection is on: the check turns it on when
// it has to (at the start of the preview, after a reconnection or an auto-zoom
// run, which turn it off) and reads the record itself unless face finding just
// did.
void CIDSNAP01Dlg::CheckLiveFrame() {
    if (!photoCheck_.enabled) {
        if (display_.checkOverlayShown()) display_.HideCheckOverlay();
        checkDetectionOn_ = false;
        return;
    }
    // Every second frame: 20 verdicts a second are more than an operator reads,
    // and the preview keeps its rate.
    liveCheckSkip_ = !liveCheckSkip_;
    if (liveCheckSkip_ && display_.checkOverlayShown()) return;
    vc::VcFaceInfo face{};
    if (camera_.faceFindingOn) {
        face = faceFinder_.FaceInfo();
        checkDetectionOn_ = false;  // the run turns detection off when it ends
    } else {
        if (!checkDetectionOn_) port_.SetControl(vc::VcCtlFaceDetect, 1);
        checkDetectionOn_ = true;
        face.request = 1;
        port_.GetFaceInfo(face);
    }
    liveCheck_.OnFrame(display_.previewPixels(), vc::kPreviewFrameBytes, face, display_.geometry(),
                       FramingOf(settings_.lookForFace, settings_.cropSelect),
                       settings_.eyeDistanceLimit, photoCheck_.bands);
    display_.ShowCheckOverlay(liveCheck_.view());
}

// The capture as it will be saved: the working bitmap, recoloured.
void CIDSNAP01Dlg::CheckCapture() {
    captureCheckContext_.imageWidth = workingBitmap_.Width();
    captureCheckContext_.imageHeight = workingBitmap_.Height();
    captureCheck_ = CheckCapturedPicture(workingBitmap_, captureCheckContext_.face, captureFraming_,
                                         settings_.eyeDistanceLimit, photoCheck_.bands);
}

void CIDSNAP01Dlg::ShowCaptureCheck() {
    if (!photoCheck_.enabled) return;
    CheckCapture();
    checkResults_.Show(hwnd(), captureCheck_);
}

// A BMP holds the pixels that were checked. A JPG is judged as it was
// encoded: the file just written is read back once, decoded through the
// imaging layer and checked again; its quality goes into the report.
void CIDSNAP01Dlg::WriteCheckReport(const std::string& savedFileName) {
    PhotoCheckReportContext context = captureCheckContext_;
    context.stationVersion = PD_STATION_VERSION;
    context.time = LocalTimeText();
    const bool jpeg = settings_.captureType != kCaptureToBmp;
    context.format = jpeg ? "JPG" : "BMP";
    PhotoCheckReport report = captureCheck_;
    if (jpeg) {
        context.jpegQuality = JpegQualityPercent(settings_.compressionFactor);
        BitmapRecord decoded;
        if (DecodeSavedJpeg(savedFileName, decoded) && decoded.Width() == context.imageWidth &&
            decoded.Height() == context.imageHeight) {
            report = CheckCapturedPicture(decoded, context.face, captureFraming_,
                                          settings_.eyeDistanceLimit, photoCheck_.bands);
            context.measuredDecoded = true;
        }
    }
    WritePhotoCheckReport(hwnd(), savedFileName, report, context);
}

}  // namespace pd
