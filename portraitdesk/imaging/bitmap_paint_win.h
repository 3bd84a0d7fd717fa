// Painting the picture into a device context.
#pragma once

#include <windows.h>

#include "bitmap_record.h"

namespace pd {

// Draws the source rectangle of the picture (left, top, right, bottom; rows
// from the top) stretched into the destination rectangle of `dc` with
// SRCCOPY. A source reaching past the picture is cut to the picture and the
// destination shrunk in proportion, so the scale stays and nothing outside
// the picture is read. Scaling down uses HALFTONE. False when nothing was
// drawn (no picture, empty rectangles, GDI failure).
bool PaintBitmap(HDC dc, const BitmapRecord& bitmap, const RECT& source, const RECT& destination);

}  // namespace pd
