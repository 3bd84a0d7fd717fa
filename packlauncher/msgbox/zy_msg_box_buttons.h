// The buttons of a message box: which ones a button set shows, their captions
// from a caption list, the default button, and the keys that choose them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct MsgBoxButton {
    std::string caption;
    int32_t id = 0;
};

// The buttons of the flags' button set, left to right, with captions from
// `captions` (OK, Cancel, Yes, No, Abort, Retry, Ignore); a caption the list
// lacks is the standard one. An unknown button set shows OK alone.
std::vector<MsgBoxButton> MsgBoxButtons(uint32_t flags, std::string_view captions);

// The default button's index: the flags' default-button number modulo `count`.
size_t MsgBoxDefaultButton(uint32_t flags, size_t count);

// Alt plus a letter: the first button whose caption's second character (the
// one after a leading "&") is `letter`, ignoring case; -1 when none.
int32_t MsgBoxAltLetterButton(const std::vector<MsgBoxButton>& buttons, char letter);

// A plain letter key: the first button whose caption has "&" right before
// `letter`, ignoring case; -1 when none.
int32_t MsgBoxAcceleratorButton(const std::vector<MsgBoxButton>& buttons, char letter);

// Focus movement between buttons, cycling. With no button focused (-1), the
// next one is the first and the previous one the last.
size_t MsgBoxNextButton(int32_t focused, size_t count);
size_t MsgBoxPreviousButton(int32_t focused, size_t count);

}  // namespace pd
