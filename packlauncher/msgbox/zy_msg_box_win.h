// The stub's message boxes (module ZyMsgBox): a modal window of our own with a
// read-only rich-text control and up to three buttons, used like the system
// message box (same flags and result ids, see zy_msg_box.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "packlauncher/msgbox/zy_msg_box.h"

namespace pd {

// Shows a box and returns the id of the chosen button, or 0 when it was closed
// without one (Escape, close command). `text` uses the markup of
// zy_msg_box_markup.h; `buttonCaptions` is a caption list (empty: the standard
// captions). With `timeoutMs` above 0 the first button is chosen after that
// time. The active window is disabled while the box is open.
int32_t ShowMsgBox(HWND owner, std::string_view text, std::string_view caption, int32_t timeoutMs,
                   uint32_t flags, std::string_view buttonCaptions);

// An owner code (zy_msg_box.h) that names a window.
inline uintptr_t OwnerCodeOf(HWND window) { return reinterpret_cast<uintptr_t>(window); }

// The common wrapper of the standard boxes: the rules of PrepareStdMsgBox, the
// box, then a pause of 100 ms that keeps the messages flowing.
int32_t ShowStdMsgBox(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                      int32_t timeoutMs, uint32_t flags, int32_t charset,
                      std::string_view buttonCaptions);

// The standard boxes. An empty caption is the box's standard caption ("Error",
// "Attention", "Confirm"), an empty caption list the standard captions.
void ErrorBox(uintptr_t ownerCode, std::string_view text, std::string_view caption, int32_t charset,
              std::string_view buttonCaptions = {});
void WarningBox(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                int32_t timeoutMs, int32_t charset, std::string_view buttonCaptions = {});
// True when Yes was chosen.
bool AskYesNo(uintptr_t ownerCode, std::string_view text, std::string_view caption,
              int32_t timeoutMs, int32_t charset, std::string_view buttonCaptions = {});
// True when OK was chosen.
bool AskOkCancel(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                 int32_t charset, std::string_view buttonCaptions = {});

}  // namespace pd
