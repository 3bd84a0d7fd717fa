/*
 * Maps the button-set bits of the flags to buttons in left-to-right order, each with the result id
 * it returns and a caption taken by position from the caller's caption list, with the standard
 * list's item at the same position as fallback. The window code then works only with indexes into
 * that vector: the default button from the flags, Alt+letter and plain-letter choices from the
 * captions, and focus moving in a cycle. Letters compare ignoring case for ASCII only.
 */
#include "packlauncher/msgbox/zy_msg_box_buttons.h"

#include "packlauncher/support/sub.h"
#include "packlauncher/msgbox/zy_msg_box.h"

namespace pd {
namespace {

// Positions of the captions in a caption list.
enum CaptionIndex : int32_t { kOk, kCancel, kYes, kNo, kAbort, kRetry, kIgnore };

// Pairs a caption's position in a caption list with the id the box returns for that button.
struct ButtonSpec {
    CaptionIndex caption;
    int32_t id;
};

// The masked set value picks the buttons: 0 (OK) and the unused values 6 to 15 all fall to OK
// alone; for example flags 0x24 mask to 4, giving Yes then No.
std::vector<ButtonSpec> ButtonSet(uint32_t set) {
    switch (set) {
        case kMsgBoxOkCancel:
            return {{kOk, kMsgBoxIdOk}, {kCancel, kMsgBoxIdCancel}};
        case kMsgBoxAbortRetryIgnore:
            return {{kAbort, kMsgBoxIdAbort}, {kRetry, kMsgBoxIdRetry}, {kIgnore, kMsgBoxIdIgnore}};
        case kMsgBoxYesNoCancel:
            return {{kYes, kMsgBoxIdYes}, {kNo, kMsgBoxIdNo}, {kCancel, kMsgBoxIdCancel}};
        case kMsgBoxYesNo:
            return {{kYes, kMsgBoxIdYes}, {kNo, kMsgBoxIdNo}};
        case kMsgBoxRetryCancel:
            return {{kRetry, kMsgBoxIdRetry}, {kCancel, kMsgBoxIdCancel}};
        default:
            return {{kOk, kMsgBoxIdOk}};
    }
}

// Only ASCII letters change, so other bytes match only when they are identical.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<MsgBoxButton> MsgBoxButtons(uint32_t flags, std::string_view captions) {
    std::vector<MsgBoxButton> buttons;
    for (const ButtonSpec& spec : ButtonSet(flags & kMsgBoxButtonSetMask)) {
        // Captions are found by position, so a translated list must keep the seven-item order;
        // Yes, for example, is always item 2.
        const std::string standard = SUB::Item(kStdButtonCaptions, spec.caption);
        buttons.push_back({SUB::Item(captions, spec.caption, standard), spec.id});
    }
    return buttons;
}

// Example: flags 0x200 give default number 2; with two buttons 2 % 2 = 0, so the first button
// becomes the default. A count of 0 returns before the modulo, which would divide by zero.
size_t MsgBoxDefaultButton(uint32_t flags, size_t count) {
    if (count == 0) return 0;
    return ((flags & kMsgBoxDefaultButtonMask) >> kMsgBoxDefaultButtonShift) % count;
}

// Only index 1 is checked, which assumes the "&" leads the caption; "&Retry" matches 'r' or 'R',
// and a caption shorter than two characters never matches.
int32_t MsgBoxAltLetterButton(const std::vector<MsgBoxButton>& buttons, char letter) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::string& caption = buttons[i].caption;
        if (caption.size() >= 2 && AsciiUpper(caption[1]) == AsciiUpper(letter)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t MsgBoxAcceleratorButton(const std::vector<MsgBoxButton>& buttons, char letter) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::string& caption = buttons[i].caption;
        // Every "&" in the caption is tried; the at + 1 bound skips a trailing "&" that has no
        // letter after it.
        for (size_t at = caption.find('&'); at != std::string::npos && at + 1 < caption.size();
             at = caption.find('&', at + 1)) {
            if (AsciiUpper(caption[at + 1]) == AsciiUpper(letter)) return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Example with three buttons: focus on index 2 wraps to 0, and no focus (-1) gives 0.
size_t MsgBoxNextButton(int32_t focused, size_t count) {
    if (count == 0) return 0;
    if (focused < 0) return 0;
    return (static_cast<size_t>(focused) + 1) % count;
}

// Focus on index 0 or none wraps to the last index; a count of 0 returns 0 before count - 1 could
// underflow.
size_t MsgBoxPreviousButton(int32_t focused, size_t count) {
    if (count == 0) return 0;
    if (focused <= 0) return count - 1;
    return static_cast<size_t>(focused) - 1;
}

}  // namespace pd
