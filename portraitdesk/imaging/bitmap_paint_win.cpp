#include "bitmap_paint_win.h"

#include <algorithm>

namespace pd {

namespace {

// Moves a destination edge by the part of the source that was cut away.
LONG ScaleEdge(LONG destinationStart, LONG destinationSpan, LONG cut, LONG sourceSpan) {
    return static_cast<LONG>(destinationStart +
                             static_cast<int64_t>(cut) * destinationSpan / sourceSpan);
}

class StretchModeScope {
public:
    StretchModeScope(HDC dc, int mode) : dc_(dc), oldMode_(SetStretchBltMode(dc, mode)) {
        // HALFTONE needs the brush origin reset after the mode is set.
        if (mode == HALFTONE) SetBrushOrgEx(dc, 0, 0, &oldOrigin_);
        halftone_ = mode == HALFTONE;
    }
    ~StretchModeScope() {
        if (oldMode_ != 0) SetStretchBltMode(dc_, oldMode_);
        if (halftone_) SetBrushOrgEx(dc_, oldOrigin_.x, oldOrigin_.y, nullptr);
    }
    StretchModeScope(const StretchModeScope&) = delete;
    StretchModeScope& operator=(const StretchModeScope&) = delete;

private:
    HDC dc_;
    int oldMode_;
    POINT oldOrigin_{};
    bool halftone_ = false;
};

}  // namespace

bool PaintBitmap(HDC dc, const BitmapRecord& bitmap, const RECT& source, const RECT& destination) {
    if (dc == nullptr || !bitmap.IsAllocated()) return false;
    const LONG sourceWidth = source.right - source.left;
    const LONG sourceHeight = source.bottom - source.top;
    const LONG destinationWidth = destination.right - destination.left;
    const LONG destinationHeight = destination.bottom - destination.top;
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0) {
        return false;
    }

    const LONG left = std::max<LONG>(source.left, 0);
    const LONG top = std::max<LONG>(source.top, 0);
    const LONG right = std::min<LONG>(source.right, bitmap.Width());
    const LONG bottom = std::min<LONG>(source.bottom, bitmap.Height());
    if (left >= right || top >= bottom) return false;

    RECT target;
    target.left = ScaleEdge(destination.left, destinationWidth, left - source.left, sourceWidth);
    target.top = ScaleEdge(destination.top, destinationHeight, top - source.top, sourceHeight);
    target.right = ScaleEdge(destination.left, destinationWidth, right - source.left, sourceWidth);
    target.bottom =
        ScaleEdge(destination.top, destinationHeight, bottom - source.top, sourceHeight);
    if (target.left >= target.right || target.top >= target.bottom) return false;

    // Hand GDI only the rows being drawn: a bottom-up DIB of (bottom - top)
    // rows starting at the memory of row bottom - 1. Its source rectangle is
    // then the whole height, whichever way GDI counts rows.
    const LONG rows = bottom - top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap.Width();
    info.bmiHeader.biHeight = rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biXPelsPerMeter = bitmap.XPelsPerMeter();
    info.bmiHeader.biYPelsPerMeter = bitmap.YPelsPerMeter();
    const uint8_t* bits = bitmap.RowFromTop(bottom - 1);

    const LONG paintWidth = target.right - target.left;
    const LONG paintHeight = target.bottom - target.top;
    const bool shrinking = paintWidth < right - left || paintHeight < rows;
    StretchModeScope mode(dc, shrinking ? HALFTONE : COLORONCOLOR);
    const int lines = StretchDIBits(dc, target.left, target.top, paintWidth, paintHeight, left, 0,
                                    right - left, rows, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    return lines > 0;  // 0 or GDI_ERROR on failure
}

}  // namespace pd
