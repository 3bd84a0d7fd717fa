// "Enter file Name": the modal dialog in which the operator names the JPG or
// BMP file of a capture. The caller sets the folder and the capture type; on
// OK the entered name comes back cut at its last full stop (the output step
// adds the extension of the chosen type). A name no file can have is refused
// with the reason shown under it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "portraitdesk/imaging/image_output.h"
#include "portraitdesk/ui/dialog_win.h"

namespace pd {

class CDialogEnterFileName : public ui::Dialog {
public:
    explicit CDialogEnterFileName(HWND parent = nullptr);

    void SetPath(const std::string& path) { path_ = path; }
    void SetCaptureType(int32_t captureType) { captureType_ = captureType; }
    // After DoModal returned IDOK: the name without its extension.
    const std::string& FileName() const { return fileName_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void SelectName();

    std::string path_;
    std::string fileName_;
    std::string fileType_;
    int32_t captureType_ = 0;
};

// The output step's prompt in the running station: the dialog above, owned by
// the main window.
class EnterFileNamePrompt final : public FileNamePrompt {
public:
    explicit EnterFileNamePrompt(HWND owner) : owner_(owner) {}
    std::optional<std::string> AskFileName(const std::string& folder, int32_t captureType) override;

private:
    HWND owner_;
};

}  // namespace pd
