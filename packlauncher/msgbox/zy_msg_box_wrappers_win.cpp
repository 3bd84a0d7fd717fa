// The standard boxes on top of ShowMsgBox.
#include "packlauncher/process/wait_win.h"
#include "packlauncher/msgbox/zy_msg_box_win.h"

namespace pd {
namespace {

constexpr uint32_t kPauseAfterBoxMs = 100;

std::string_view OrStandard(std::string_view given, std::string_view standard) {
    return given.empty() ? standard : given;
}

int32_t StandardBox(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                    std::string_view standardCaption, int32_t timeoutMs, uint32_t flags,
                    int32_t charset, std::string_view buttonCaptions) {
    return ShowStdMsgBox(ownerCode, text, OrStandard(caption, standardCaption), timeoutMs, flags,
                         charset, OrStandard(buttonCaptions, kStdButtonCaptions));
}

}  // namespace

int32_t ShowStdMsgBox(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                      int32_t timeoutMs, uint32_t flags, int32_t charset,
                      std::string_view buttonCaptions) {
    const StdMsgBoxRequest request = PrepareStdMsgBox(ownerCode, text, caption, flags, charset);
    HWND owner =
        request.ownedByActiveWindow ? GetActiveWindow() : reinterpret_cast<HWND>(ownerCode);
    const int32_t result =
        ShowMsgBox(owner, request.text, caption, timeoutMs, request.flags, buttonCaptions);
    // Lets the messages that the box's end produced (repaints, activation)
    // reach the caller's windows before it goes on.
    Wait(kPauseAfterBoxMs);
    return result;
}

void ErrorBox(uintptr_t ownerCode, std::string_view text, std::string_view caption, int32_t charset,
              std::string_view buttonCaptions) {
    StandardBox(ownerCode, text, caption, kErrorCaption, 0, kMsgBoxOk | kMsgBoxIconStop, charset,
                buttonCaptions);
}

void WarningBox(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                int32_t timeoutMs, int32_t charset, std::string_view buttonCaptions) {
    StandardBox(ownerCode, text, caption, kAttentionCaption, timeoutMs,
                kMsgBoxOk | kMsgBoxIconExclamation, charset, buttonCaptions);
}

bool AskYesNo(uintptr_t ownerCode, std::string_view text, std::string_view caption,
              int32_t timeoutMs, int32_t charset, std::string_view buttonCaptions) {
    return StandardBox(ownerCode, text, caption, kConfirmCaption, timeoutMs,
                       kMsgBoxYesNo | kMsgBoxIconQuestion, charset, buttonCaptions) == kMsgBoxIdYes;
}

bool AskOkCancel(uintptr_t ownerCode, std::string_view text, std::string_view caption,
                 int32_t charset, std::string_view buttonCaptions) {
    return StandardBox(ownerCode, text, caption, kConfirmCaption, 0,
                       kMsgBoxOkCancel | kMsgBoxIconQuestion, charset,
                       buttonCaptions) == kMsgBoxIdOk;
}

}  // namespace pd
