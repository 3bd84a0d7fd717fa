// Putting the picture on the Windows clipboard.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bitmap_record.h"

namespace pd {

// Results of CopyBitmapToClipboard; below 1 is a failure.
constexpr int32_t kClipboardOk = 1;
constexpr int32_t kClipboardNoPicture = 0;
constexpr int32_t kClipboardNoMemory = -1;
constexpr int32_t kClipboardBusy = -2;     // another program keeps it open
constexpr int32_t kClipboardRefused = -3;  // the data was not accepted

// Empties the clipboard and puts the picture on it as CF_DIB (a packed
// 24-bit DIB with the picture's pels per metre), owned by `owner`.
int32_t CopyBitmapToClipboard(HWND owner, const BitmapRecord& bitmap);

}  // namespace pd
