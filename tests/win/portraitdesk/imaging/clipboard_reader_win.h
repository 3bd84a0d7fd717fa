// Reading the CF_DIB on the clipboard back into a record, for the tests that
// check what the station put there.
#pragma once

#include <windows.h>

#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/dib_format.h"

namespace pd::testing {

inline bool ReadClipboardDib(HWND owner, BitmapRecord& out) {
    if (!OpenClipboard(owner)) return false;
    bool ok = false;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        if (const void* bytes = GlobalLock(data)) {
            ok = DecodePackedDib(static_cast<const uint8_t*>(bytes), GlobalSize(data),
                                 kDibInfoHeaderSize, out);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return ok;
}

}  // namespace pd::testing
