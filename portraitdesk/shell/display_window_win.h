// The display window: a child of the main dialog that stretches the centre of
// the live preview frame (or, during a review, the captured picture) into the
// picture area. It owns the preview frame's DIB section, into which the camera
// library writes each frame directly: no per-frame allocation or copy.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/shell/display_geometry.h"
#include "portraitdesk/shell/station_photo_check.h"

namespace pd {

constexpr int kDisplayWindowId = 77;
// The photo check's line: a static control of the display window.
constexpr int kCheckLineId = 78;

class CDisplayWindow {
public:
    CDisplayWindow() = default;
    ~CDisplayWindow();
    CDisplayWindow(const CDisplayWindow&) = delete;
    CDisplayWindow& operator=(const CDisplayWindow&) = delete;

    // Creates the visible child window at (0, 0) with the given size.
    bool Create(HWND parent, int32_t width, int32_t height);
    // Creates the 540 x 960 24-bit preview frame on this window's device context.
    bool CreatePreviewBitmap();

    HWND hwnd() const { return hwnd_; }
    uint8_t* previewPixels() const { return previewPixels_; }
    const BITMAPINFOHEADER& previewHeader() const { return previewHeader_; }

    void SetGeometry(const DisplayGeometry& geometry) { geometry_ = geometry; }
    const DisplayGeometry& geometry() const { return geometry_; }
    bool paintEnabled() const { return paintEnabled_; }
    void SetPaintEnabled(bool enabled) { paintEnabled_ = enabled; }

    // A captured picture shown instead of the preview: `source` of the bitmap
    // stretched into `destination`. The window repaints it whenever it is
    // uncovered, until ClearPicture.
    void ShowPicture(const BitmapRecord& bitmap, const RECT& source, const RECT& destination);
    void ClearPicture() { picture_ = nullptr; }

    // The photo check over the live preview: a thin frame in the view's colour
    // around the picture and its line, when there is one, at the bottom. Not
    // drawn over a captured picture.
    void ShowCheckOverlay(const LiveCheckView& view);
    void HideCheckOverlay();
    bool checkOverlayShown() const { return overlayShown_; }

private:
    static bool RegisterDisplayClass(HINSTANCE instance);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void PaintCheckFrame(HDC dc) const;
    void PlaceCheckLine();

    HWND hwnd_ = nullptr;
    HBITMAP previewBitmap_ = nullptr;
    uint8_t* previewPixels_ = nullptr;
    BITMAPINFOHEADER previewHeader_ = {};
    DisplayGeometry geometry_;
    bool paintEnabled_ = true;
    const BitmapRecord* picture_ = nullptr;
    RECT pictureSource_ = {};
    RECT pictureDestination_ = {};
    bool overlayShown_ = false;
    LiveCheckView overlay_;
    HWND checkLine_ = nullptr;
    std::string checkLineText_;
};

// A 24-bit bottom-up DIB section with its header.
struct DibSection {
    HBITMAP bitmap = nullptr;
    uint8_t* pixels = nullptr;
    BITMAPINFOHEADER header = {};

    DibSection() = default;
    ~DibSection();
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    bool Create(HDC dc, int32_t width, int32_t height, int32_t xPelsPerMeter,
                int32_t yPelsPerMeter);
    uint32_t byteCount() const { return header.biSizeImage; }
};

}  // namespace pd
