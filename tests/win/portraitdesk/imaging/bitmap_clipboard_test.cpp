#include <gtest/gtest.h>

#include "portraitdesk/imaging/bitmap_clipboard_win.h"
#include "portraitdesk/imaging/dib_format.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "tests/unit/portraitdesk/imaging/test_pictures.h"
#include "tests/win/portraitdesk/imaging/clipboard_reader_win.h"

namespace pd {
namespace {

class OwnerWindow {
public:
    OwnerWindow()
        : window_(CreateWindowExA(0, "STATIC", "clipboard owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr)) {}
    ~OwnerWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    HWND Get() const { return window_; }

private:
    HWND window_;
};

TEST(CopyBitmapToClipboard, ClipboardHoldsThePictureAsDib) {
    OwnerWindow owner;
    ASSERT_NE(owner.Get(), nullptr);
    const BitmapRecord bitmap = testing::PatternBitmap(45, 31, 3782, 3782);
    ASSERT_EQ(CopyBitmapToClipboard(owner.Get(), bitmap), kClipboardOk);
    EXPECT_EQ(GetClipboardOwner(), owner.Get());

    BitmapRecord pasted;
    ASSERT_TRUE(testing::ReadClipboardDib(owner.Get(), pasted));
    EXPECT_EQ(pasted.Width(), 45);
    EXPECT_EQ(pasted.Height(), 31);
    EXPECT_EQ(pasted.XPelsPerMeter(), 3782);
    EXPECT_EQ(TakeColorSnapshot(pasted).colors, TakeColorSnapshot(bitmap).colors);
}

TEST(CopyBitmapToClipboard, NoPictureIsAFailureAndLeavesTheClipboard) {
    OwnerWindow owner;
    ASSERT_EQ(CopyBitmapToClipboard(owner.Get(), testing::PatternBitmap(3, 3)), kClipboardOk);
    BitmapRecord freed = testing::PatternBitmap(4, 4);
    freed.Free();
    EXPECT_LT(CopyBitmapToClipboard(owner.Get(), freed), 1);
    BitmapRecord pasted;
    ASSERT_TRUE(testing::ReadClipboardDib(owner.Get(), pasted));
    EXPECT_EQ(pasted.Width(), 3);
}

}  // namespace
}  // namespace pd
