/*
 * Copies the picture to the clipboard as a packed DIB. The bytes are encoded and copied into
 * movable global memory first, and the clipboard is opened only after that copy succeeded.
 * GlobalMemory frees the block on every early return unless Release was called, and
 * ClipboardSession closes the clipboard when it leaves scope, so each failure path cleans up
 * without explicit calls.
 */
#include "bitmap_clipboard_win.h"

#include <cstring>
#include <vector>

#include "dib_format.h"

namespace pd {

namespace {

// Global memory that is freed unless the clipboard took it over.
class GlobalMemory {
public:
    explicit GlobalMemory(size_t size) : handle_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~GlobalMemory() {
        if (handle_ != nullptr) GlobalFree(handle_);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;

    HGLOBAL Get() const { return handle_; }
    void Release() { handle_ = nullptr; }

private:
    HGLOBAL handle_;
};

class ClipboardSession {
public:
    explicit ClipboardSession(HWND owner) {
        // Another program may hold the clipboard for a moment.
        for (int tries = 0; tries < 10 && !open_; ++tries) {
            open_ = OpenClipboard(owner) != 0;
            if (!open_) Sleep(20);
        }
    }
    ~ClipboardSession() {
        if (open_) CloseClipboard();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace

int32_t CopyBitmapToClipboard(HWND owner, const BitmapRecord& bitmap) {
    const std::vector<uint8_t> dib = EncodePackedDib(bitmap);
    if (dib.empty()) return kClipboardNoPicture;

    GlobalMemory memory(dib.size());
    if (memory.Get() == nullptr) return kClipboardNoMemory;
    void* target = GlobalLock(memory.Get());
    if (target == nullptr) return kClipboardNoMemory;
    std::memcpy(target, dib.data(), dib.size());
    GlobalUnlock(memory.Get());

    // Declared after memory, so it is destroyed first: the clipboard is closed before a block it
    // did not take is freed.
    ClipboardSession clipboard(owner);
    if (!clipboard.IsOpen()) return kClipboardBusy;
    if (!EmptyClipboard()) return kClipboardBusy;
    // On failure ownership stays here and the GlobalMemory destructor frees the block.
    if (SetClipboardData(CF_DIB, memory.Get()) == nullptr) return kClipboardRefused;
    memory.Release();  // the clipboard owns it now
    return kClipboardOk;
}

}  // namespace pd
