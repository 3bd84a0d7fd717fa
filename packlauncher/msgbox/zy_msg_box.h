// The stub's message boxes (module ZyMsgBox), the part that needs no window: the
// flags and result ids, the caption lists, the process-wide font settings and
// the rules of the standard boxes (heading, owner codes, right-to-left charsets).
//
// The flags and ids keep the Win32 message-box values, so callers use the box
// like the system one; two flags are our own (right-aligned text is Win32's
// MB_RIGHT, right-to-left reading MB_RTLREADING, and the no-close flag).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

// Ids of the chosen button; 0 when the box was closed without one.
inline constexpr int32_t kMsgBoxClosed = 0;
inline constexpr int32_t kMsgBoxIdOk = 1;
inline constexpr int32_t kMsgBoxIdCancel = 2;
inline constexpr int32_t kMsgBoxIdAbort = 3;
inline constexpr int32_t kMsgBoxIdRetry = 4;
inline constexpr int32_t kMsgBoxIdIgnore = 5;
inline constexpr int32_t kMsgBoxIdYes = 6;
inline constexpr int32_t kMsgBoxIdNo = 7;

// Flags word of ShowMsgBox.
inline constexpr uint32_t kMsgBoxButtonSetMask = 0x0000000F;
inline constexpr uint32_t kMsgBoxOk = 0;
inline constexpr uint32_t kMsgBoxOkCancel = 1;
inline constexpr uint32_t kMsgBoxAbortRetryIgnore = 2;
inline constexpr uint32_t kMsgBoxYesNoCancel = 3;
inline constexpr uint32_t kMsgBoxYesNo = 4;
inline constexpr uint32_t kMsgBoxRetryCancel = 5;

inline constexpr uint32_t kMsgBoxIconMask = 0x000000F0;
inline constexpr uint32_t kMsgBoxIconStop = 0x10;
inline constexpr uint32_t kMsgBoxIconQuestion = 0x20;
inline constexpr uint32_t kMsgBoxIconExclamation = 0x30;
inline constexpr uint32_t kMsgBoxIconInformation = 0x40;

inline constexpr uint32_t kMsgBoxDefaultButtonMask = 0x00000F00;
inline constexpr uint32_t kMsgBoxDefaultButtonShift = 8;

inline constexpr uint32_t kMsgBoxRightAligned = 0x00080000;
inline constexpr uint32_t kMsgBoxRightToLeft = 0x00100000;
inline constexpr uint32_t kMsgBoxNoClose = 0x10000000;
// Task-modal, set-foreground and topmost: always added by the standard boxes,
// and ignored by the box (it is always topmost and disables the active window).
inline constexpr uint32_t kMsgBoxSystemModalBits = 0x00052000;

// The seven button captions, always in this order: OK, Cancel, Yes, No, Abort,
// Retry, Ignore. A language may translate them but not reorder them; "&" marks
// the accelerator letter.
inline constexpr std::string_view kStdButtonCaptions =
    "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";
// The captions of the standard boxes: error, warning, question.
inline constexpr std::string_view kStdCaptions = "|Error|Attention|Confirm|";
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kAttentionCaption = "Attention";
inline constexpr std::string_view kConfirmCaption = "Confirm";

// Owner codes of the standard boxes; any other value is the owner window itself.
inline constexpr uintptr_t kOwnerNone = 0;
inline constexpr uintptr_t kOwnerActive = 1;
inline constexpr uintptr_t kOwnerActiveNoClose = 2;

// The font every box is drawn in.
struct MsgBoxFontSettings {
    std::string name = "Tahoma";
    int32_t points = 8;
    int32_t charset = 1;  // the default charset
};

// Sets the box font. An empty name or a size of 0 leaves that part as it is.
void SetMsgBoxFont(std::string_view name, int32_t points, int32_t charset);
const MsgBoxFontSettings& MsgBoxFont();

// A screen position for the next box only (its top-left corner); without one a
// box is centred in the work area.
struct MsgBoxPosition {
    int32_t x = 0;
    int32_t y = 0;
};
void SetMsgBoxPosition(int32_t x, int32_t y);
// The position set for the next box, which is cleared by taking it.
std::optional<MsgBoxPosition> TakeMsgBoxPosition();

// What a standard box passes on to ShowMsgBox after applying its rules.
struct StdMsgBoxRequest {
    std::string text;
    uint32_t flags = 0;
    // True: the active window owns the box; false: `ownerCode` is the window
    // (or 0 for none).
    bool ownedByActiveWindow = false;
};

// The rules of the standard boxes: Hebrew and Arabic charsets (177, 178) read
// right to left; without an owner the caption becomes a bold heading inside the
// text; code 2 forbids closing; the system-modal bits are always added.
StdMsgBoxRequest PrepareStdMsgBox(uintptr_t ownerCode, std::string_view text,
                                  std::string_view caption, uint32_t flags, int32_t charset);

// The text with `caption` as its heading: capitals for a standard caption,
// then a blank line.
std::string WithMsgBoxHeading(std::string_view caption, std::string_view text);

}  // namespace pd
