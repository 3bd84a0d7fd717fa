#include "packlauncher/setup/setup_run_boxes_win.h"

#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/msgbox/zy_msg_box_win.h"

namespace pd {

namespace {

bool Suppressed(const SetupContext& run, const std::string& caption, const std::string& text) {
    if (!run.quiet) return false;
    TraceLine(" MsgBox suppressed (quiet run) - " + caption + ": " + text);
    return true;
}

}  // namespace

std::string SetupButtonCaptions(const SetupContext& run) {
    return run.LanguageText("BtnText", kStdButtonCaptions);
}

int32_t SetupCharset(const SetupContext& run) { return run.LanguageInt("Charset", 0); }

void SetupErrorBox(const SetupContext& run, const std::string& text) {
    const std::string caption = run.LanguageText("Error", kErrorCaption);
    if (Suppressed(run, caption, text)) return;
    ErrorBox(kOwnerActive, text, caption, SetupCharset(run), SetupButtonCaptions(run));
}

bool SetupAskYesNo(const SetupContext& run, const std::string& text) {
    const std::string caption = run.LanguageText("Confirm", kConfirmCaption);
    if (Suppressed(run, caption, text)) return false;
    return AskYesNo(kOwnerActive, text, caption, 0, SetupCharset(run), SetupButtonCaptions(run));
}

bool SetupAskOkCancel(const SetupContext& run, const std::string& text, const std::string& caption,
                      const std::string& buttons, int32_t charset) {
    if (Suppressed(run, caption, text)) return false;
    return AskOkCancel(kOwnerActive, text, caption, charset, buttons);
}

}  // namespace pd
