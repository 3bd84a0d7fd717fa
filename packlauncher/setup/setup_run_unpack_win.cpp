#include "packlauncher/setup/setup_run_unpack_win.h"

#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_host_win.h"
#include "packlauncher/msgbox/zy_msg_box.h"

namespace pd {

namespace {

SetupUnpackStatus StatusOf(UnpackError error) {
    switch (error) {
        case UnpackError::None:
            return SetupUnpackStatus::Complete;
        case UnpackError::DamagedBlock:
        case UnpackError::TruncatedBlock:
        case UnpackError::UnsafeName:
            return SetupUnpackStatus::Damaged;
        case UnpackError::WriteFailed:  // the unpacker showed its box
        case UnpackError::Aborted:      // a close request
            return SetupUnpackStatus::Stopped;
    }
    return SetupUnpackStatus::Stopped;
}

}  // namespace

SetupUnpackOutcome UnpackSetupPackage(const std::string& package, const std::string& folder,
                                      const std::string& agentName) {
    UnpackRequest request;
    request.packagePath = package;
    request.targetFolder = folder;
    request.agentName = agentName;
    request.diskPrompt = OwnLanguageText("s8", kDiskPromptDefault);
    request.caption = OwnLanguageText("Attention", kAttentionCaption);
    request.buttons = SetupButtonCaptions();
    request.charset = SetupCharset();
    request.forcePrompt = SpanDiskForcePrompt();
    request.progress = StubProgress;

    Win32UnpackFiles files;
    Win32UnpackUi ui;
    const UnpackResult result = UnpackPackage(request, files, ui);
    SetupUnpackOutcome outcome;
    outcome.startEntry = result.startEntry;
    outcome.checksumGood = result.checksumGood;
    outcome.status = StatusOf(result.error);
    outcome.errorText = result.errorText;
    // An unpacker that does not stop at a close request still finished: the run
    // must not start anything either.
    if (outcome.status == SetupUnpackStatus::Complete && Stub().state.abortRequested) {
        outcome.status = SetupUnpackStatus::Stopped;
    }
    return outcome;
}

}  // namespace pd
