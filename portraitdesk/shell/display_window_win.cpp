#include "portraitdesk/shell/display_window_win.h"

#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/imaging/bitmap_paint_win.h"

namespace pd {
namespace {

const char kDisplayClassName[] = "ChildCaptureWindow";
const char kDisplayWindowName[] = "ChildCaptureWindow";

// Thin enough to leave the picture alone, wide enough to be seen at a glance.
constexpr int kOverlayFramePixels = 3;

COLORREF ColourOf(OverlayColour colour) {
    switch (colour) {
        case OverlayColour::kRed:
            return RGB(220, 30, 30);
        case OverlayColour::kAmber:
            return RGB(255, 176, 0);
        case OverlayColour::kGreen:
            break;
    }
    return RGB(20, 190, 60);
}

}  // namespace

bool CDisplayWindow::RegisterDisplayClass(HINSTANCE instance) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, kDisplayClassName, &existing)) return true;
    // No class style, cursor, brush or icon: the window paints only the picture.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kDisplayClassName;
    return RegisterClassA(&windowClass) != 0;
}

DibSection::~DibSection() {
    if (bitmap) DeleteObject(bitmap);
}

bool DibSection::Create(HDC dc, int32_t width, int32_t height, int32_t xPelsPerMeter,
                        int32_t yPelsPerMeter) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
    info.bmiHeader.biXPelsPerMeter = xPelsPerMeter;
    info.bmiHeader.biYPelsPerMeter = yPelsPerMeter;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    pixels = static_cast<uint8_t*>(bits);
    header = info.bmiHeader;
    return true;
}

CDisplayWindow::~CDisplayWindow() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (previewBitmap_) DeleteObject(previewBitmap_);
}

bool CDisplayWindow::Create(HWND parent, int32_t width, int32_t height) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    if (!RegisterDisplayClass(instance)) return false;
    // Clipping its children keeps the photo check's line out of the picture's
    // painting; without children it changes nothing.
    hwnd_ = CreateWindowExA(0, kDisplayClassName, kDisplayWindowName,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height, parent,
                            reinterpret_cast<HMENU>(kDisplayWindowId), instance, this);
    return hwnd_ != nullptr;
}

bool CDisplayWindow::CreatePreviewBitmap() {
    HDC dc = GetDC(hwnd_);
    DibSection frame;
    const bool created = frame.Create(dc, vc::kPreviewWidth, vc::kPreviewHeight, 0, 0);
    ReleaseDC(hwnd_, dc);
    if (!created) return false;
    // Header fields other than the size, planes, depth and format stay 0.
    previewHeader_ = frame.header;
    previewBitmap_ = frame.bitmap;
    previewPixels_ = frame.pixels;
    frame.bitmap = nullptr;
    return true;
}

void CDisplayWindow::ShowPicture(const BitmapRecord& bitmap, const RECT& source,
                                 const RECT& destination) {
    picture_ = &bitmap;
    pictureSource_ = source;
    pictureDestination_ = destination;
    PlaceCheckLine();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void CDisplayWindow::ShowCheckOverlay(const LiveCheckView& view) {
    overlayShown_ = true;
    overlay_ = view;
    PlaceCheckLine();
}

void CDisplayWindow::HideCheckOverlay() {
    overlayShown_ = false;
    PlaceCheckLine();
}

// The line is a control, so it is drawn once per change and can be read back.
void CDisplayWindow::PlaceCheckLine() {
    const bool shown = overlayShown_ && overlay_.line[0] != '\0' && !picture_;
    if (!checkLine_) {
        if (!shown) return;
        HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE));
        checkLine_ =
            CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(kCheckLineId), instance, nullptr);
        if (!checkLine_) return;
        SendMessageA(checkLine_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    if (!shown) {
        ShowWindow(checkLine_, SW_HIDE);
        return;
    }
    if (checkLineText_ != overlay_.line) {
        checkLineText_ = overlay_.line;
        SetWindowTextA(checkLine_, checkLineText_.c_str());
    }
    const int lineHeight = 18;
    SetWindowPos(checkLine_, HWND_TOP, kOverlayFramePixels,
                 geometry_.destinationHeight - kOverlayFramePixels - lineHeight,
                 geometry_.destinationWidth - 2 * kOverlayFramePixels, lineHeight,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CDisplayWindow::PaintCheckFrame(HDC dc) const {
    const int width = geometry_.destinationWidth;
    const int height = geometry_.destinationHeight;
    HBRUSH brush = CreateSolidBrush(ColourOf(overlay_.colour));
    const RECT edges[] = {{0, 0, width, kOverlayFramePixels},
                          {0, height - kOverlayFramePixels, width, height},
                          {0, 0, kOverlayFramePixels, height},
                          {width - kOverlayFramePixels, 0, width, height}};
    for (const RECT& edge : edges) FillRect(dc, &edge, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK CDisplayWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CDisplayWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        self->OnPaint();
        return 0;
    }
    // The photo check's line: white on black, readable on any picture.
    if (self && message == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDisplayWindow::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = previewBitmap_ ? SelectObject(memory, previewBitmap_) : nullptr;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    if (picture_ && picture_->IsAllocated()) {
        PaintBitmap(dc, *picture_, pictureSource_, pictureDestination_);
    } else if (paintEnabled_ && previewBitmap_) {
        StretchBlt(dc, 0, 0, geometry_.destinationWidth, geometry_.destinationHeight, memory,
                   geometry_.sourceX, geometry_.sourceY, geometry_.sourceWidth,
                   geometry_.sourceHeight, SRCCOPY);
        if (overlayShown_) PaintCheckFrame(dc);
    }
    if (previous) SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(hwnd_, &paint);
}

}  // namespace pd
