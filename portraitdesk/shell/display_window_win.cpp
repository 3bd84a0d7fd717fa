#include "portraitdesk/shell/display_window_win.h"

#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/imaging/bitmap_paint_win.h"

namespace pd {
namespace {

const char kDisplayClassName[] = "ChildCaptureWindow";
const char kDisplayWindowName[] = "ChildCaptureWindow";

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
    hwnd_ = CreateWindowExA(0, kDisplayClassName, kDisplayWindowName, WS_CHILD | WS_VISIBLE, 0, 0,
                            width, height, parent, reinterpret_cast<HMENU>(kDisplayWindowId),
                            instance, this);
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
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

LRESULT CALLBACK CDisplayWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CDisplayWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        self->OnPaint();
        return 0;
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
    }
    if (previous) SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(hwnd_, &paint);
}

}  // namespace pd
