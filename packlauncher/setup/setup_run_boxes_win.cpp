#include "packlauncher/setup/setup_run_boxes_win.h"

#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/msgbox/zy_msg_box_win.h"

namespace pd {

namespace {

bool Suppressed(const std::string& caption, const std::string& text) {
    if (!Stub().quiet) return false;
    TraceLine(" MsgBox suppressed (quiet run) - " + caption + ": " + text);
    return true;
}

}  // namespace

std::string SetupButtonCaptions() { return OwnLanguageText("BtnText", kStdButtonCaptions); }

int32_t SetupCharset() { return OwnLanguageInt("Charset", 0); }

void SetupErrorBox(const std::string& text) {
    const std::string caption = OwnLanguageText("Error", kErrorCaption);
    if (Suppressed(caption, text)) return;
    ErrorBox(kOwnerActive, text, caption, SetupCharset(), SetupButtonCaptions());
}

bool SetupAskYesNo(const std::string& text) {
    const std::string caption = OwnLanguageText("Confirm", kConfirmCaption);
    if (Suppressed(caption, text)) return false;
    return AskYesNo(kOwnerActive, text, caption, 0, SetupCharset(), SetupButtonCaptions());
}

bool SetupAskOkCancel(const std::string& text, const std::string& caption,
                      const std::string& buttons, int32_t charset) {
    if (Suppressed(caption, text)) return false;
    return AskOkCancel(kOwnerActive, text, caption, charset, buttons);
}

}  // namespace pd
