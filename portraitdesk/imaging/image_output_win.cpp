/*
 * Carries out the output decision with Win32 calls. OutputCapture asks for a name only when
 * NeedsEnteredName, resolves the target, then hands the picture to CopyToClipboard or SaveToFile.
 * Each of these shows its own failure box, and the picture is freed unless it must be kept.
 * SelectOutputPath runs the Save As dialog and stores the chosen folder in the settings.
 */
#include "portraitdesk/imaging/image_output_win.h"

#include <commdlg.h>

#include <optional>
#include <vector>

#include "portraitdesk/imaging/bitmap_clipboard_win.h"
#include "portraitdesk/imaging/bitmap_file_save.h"
#include "portraitdesk/settings/settings_stores.h"

namespace pd {
namespace {

int32_t CopyToClipboard(HWND mainWindow, const BitmapRecord& picture) {
    const int32_t result = CopyBitmapToClipboard(mainWindow, picture);
    if (result < 1) {
        // The clipboard failure box has no owner window, unlike the file one.
        MessageBoxA(nullptr, kClipboardFailureText, kClipboardFailureCaption, MB_OK);
    }
    return result;
}

int32_t SaveToFile(HWND mainWindow, const OutputTarget& target, const BitmapRecord& picture) {
    const int32_t result = SaveBitmapFile(target.fileName.c_str(), picture, target.formatCode, 24,
                                          target.qualityFactor);
    // No caption given: the system's default one is shown.
    if (result < 1) MessageBoxA(mainWindow, target.failureText, nullptr, MB_OK);
    return result;
}

}  // namespace

OutputOutcome OutputCapture(HWND mainWindow, const StationSettings& settings, BitmapRecord& picture,
                            FileNamePrompt& prompt) {
    OutputOutcome outcome;
    std::string enteredName;
    if (NeedsEnteredName(settings)) {
        const std::optional<std::string> answer =
            prompt.AskFileName(settings.path, settings.captureType);
        // A cancel returns before any output: result stays 0 and the picture is not freed.
        if (!answer) {
            outcome.cancelled = true;
            outcome.kept = true;
            return outcome;
        }
        enteredName = *answer;
    }

    const OutputTarget target = ResolveOutputTarget(settings, enteredName);
    switch (target.destination) {
        case OutputDestination::Clipboard:
            outcome.result = CopyToClipboard(mainWindow, picture);
            break;
        case OutputDestination::File:
            // Set even when the save fails; for fixed names outputName is empty.
            outcome.enteredOutputName = target.outputName;
            outcome.result = SaveToFile(mainWindow, target, picture);
            if (outcome.result >= 1) outcome.savedFileName = target.fileName;
            break;
        case OutputDestination::None:
            break;
    }
    // The picture goes once it is out; a failed output keeps it for another try.
    outcome.kept = target.destination != OutputDestination::None && outcome.result < 1;
    if (!outcome.kept) picture.Free();
    return outcome;
}

bool SelectOutputPath(HWND owner, StationSettings& settings, int32_t captureType) {
    const SaveAsDefaults defaults = SaveAsDefaultsFor(captureType);
    std::vector<char> chosen(MAX_PATH * 4, '\0');
    // The buffer is zero-filled and at most size - 1 characters are copied, so the default name
    // always ends in a terminator.
    defaults.fileName.copy(chosen.data(), chosen.size() - 1);

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    // Capture types without defaults pass no default extension.
    dialog.lpstrDefExt = defaults.extension.empty() ? nullptr : defaults.extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameA(&dialog)) return false;

    const std::string folder = FolderOfChosenFile(chosen.data());
    // A longer folder would be saved but read back cut short: every later
    // save would then go to a folder that does not exist.
    if (folder.size() > kLongestSettingText) {
        MessageBoxA(owner, kFolderTooLongText, kSelectPathCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Path keeps the closing backslash that FolderOfChosenFile includes, which JoinOutputFolder
    // then uses as it is.
    settings.path = folder;
    return true;
}

}  // namespace pd
