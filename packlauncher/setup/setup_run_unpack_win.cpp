#include "packlauncher/setup/setup_run_unpack_win.h"

#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/package/progress_throttle.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/support/progress_modes.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

SetupUnpackStatus StatusOf(UnpackError error) {
    switch (error) {
        case UnpackError::None:
            return SetupUnpackStatus::Complete;
        case UnpackError::DamagedBlock:
        case UnpackError::TruncatedBlock:
        case UnpackError::UnsafeName:
        case UnpackError::NameTooLong:
        case UnpackError::DamagedVolume:
            return SetupUnpackStatus::Damaged;
        case UnpackError::WriteFailed:    // the unpacker showed its box
        case UnpackError::VolumeMissing:  // the disk prompt was cancelled
        case UnpackError::Aborted:        // a close request
            return SetupUnpackStatus::Stopped;
    }
    return SetupUnpackStatus::Stopped;
}

int32_t ExitCodeOf(const UnpackResult& result) {
    switch (result.error) {
        case UnpackError::None:
            return result.checksumGood ? kExitSetupOk : kExitBadPackage;
        case UnpackError::DamagedBlock:
        case UnpackError::TruncatedBlock:
        case UnpackError::UnsafeName:
        case UnpackError::NameTooLong:
        case UnpackError::DamagedVolume:
            return kExitBadPackage;
        case UnpackError::WriteFailed:
            return kExitWriteFailed;
        case UnpackError::VolumeMissing:
            return kExitVolumeMissing;
        case UnpackError::Aborted:
            return kExitSetupOk;
    }
    return kExitBadPackage;
}

constexpr char kUnpackedFileChangedText[] =
    "Setup stopped: a file it unpacked was changed by another program before the "
    "installation could start.";

// The unpacker asks for the message pump between all its pieces, several
// times per small file; the queue is emptied when it was last emptied at least
// this long ago (a 100th of a second: the window still answers at once).
constexpr DWORD kPumpInterval = 10;

// The stub's user interface, pumping messages at most every kPumpInterval and
// moving the progress bars that the throttle holds back.
class PacedUnpackUi : public Win32UnpackUi {
public:
    PacedUnpackUi(SetupContext& run, ProgressThrottle& throttle)
        : Win32UnpackUi(run), throttle_(throttle) {}
    void PumpMessages() override {
        const DWORD now = GetTickCount();
        if (pumped_ && now - lastPump_ < kPumpInterval) return;
        pumped_ = true;
        lastPump_ = now;
        throttle_.Tick();
        Win32UnpackUi::PumpMessages();
    }

private:
    ProgressThrottle& throttle_;
    bool pumped_ = false;
    DWORD lastPump_ = 0;
};

}  // namespace

SetupUnpackOutcome UnpackSetupPackage(SetupContext& run, const std::string& package,
                                      const std::string& folder,
                                      const std::string& agentName) {
    UnpackRequest request;
    request.packagePath = package;
    request.targetFolder = folder;
    request.agentName = agentName;
    request.diskPrompt = run.LanguageText("s8", kDiskPromptDefault);
    request.caption = run.LanguageText("Attention", kAttentionCaption);
    request.buttons = SetupButtonCaptions(run);
    request.charset = SetupCharset(run);
    request.forcePrompt = SpanDiskForcePrompt();
    // The bars repaint at most about 30 times a second however many files go by.
    ProgressThrottle throttle(
        [&run](int32_t mode, int32_t count) {
            if (mode == kProgressReset) {
                StubProgress(run.window, mode, count);
            } else {
                StubProgressSteps(run.window, count);
            }
        },
        [] { return static_cast<uint32_t>(GetTickCount()); });
    request.progress = [&throttle](int32_t mode, int32_t count) { throttle.Report(mode, count); };

    auto files = std::make_shared<HeldUnpackFiles>(folder);
    PacedUnpackUi ui(run, throttle);
    const UnpackResult result = UnpackPackage(request, *files, ui);
    throttle.Flush();
    SetupUnpackOutcome outcome;
    outcome.held = files;
    outcome.startEntry = result.startEntry;
    outcome.checksumGood = result.checksumGood;
    outcome.status = StatusOf(result.error);
    outcome.errorText = result.errorText;
    outcome.exitCode = ExitCodeOf(result);
    const std::string unheld = files->FirstUnheldFile();
    if (outcome.status == SetupUnpackStatus::Complete && !unheld.empty()) {
        // Changed between its writing and its holding, or open for writing
        // elsewhere: nothing starts from a folder someone else is changing.
        outcome.status = SetupUnpackStatus::Stopped;
        outcome.startEntry.clear();
        outcome.exitCode = kExitWriteFailed;
        TraceLine("ERROR: the unpacked file \"" + unheld + "\" could not be held unchanged");
        ui.ErrorBox(std::string(kUnpackedFileChangedText) + "<P><P>" + unheld);
    }
    if (run.abortRequested) outcome = StoppedByClose(outcome);
    return outcome;
}

SetupUnpackOutcome StoppedByClose(SetupUnpackOutcome outcome) {
    // Damage found before the close, a failed write and a cancelled disk
    // prompt were met first and keep their box and exit code.
    if (outcome.status == SetupUnpackStatus::Damaged) return outcome;
    if (outcome.status == SetupUnpackStatus::Stopped && outcome.exitCode != kExitSetupOk) {
        return outcome;
    }
    outcome.status = SetupUnpackStatus::Stopped;
    outcome.startEntry.clear();
    outcome.exitCode = kExitSetupOk;
    return outcome;
}

}  // namespace pd
