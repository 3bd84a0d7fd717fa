#include "portraitdesk/dialogs/enter_file_name_win.h"

#include "portraitdesk/imaging/output_file_name.h"
#include "portraitdesk/res/output_dialog_ids.h"
#include "portraitdesk/ui/data_exchange_win.h"

namespace pd {

CDialogEnterFileName::CDialogEnterFileName(HWND parent) : ui::Dialog(IDD_ENTER_FILE_NAME, parent) {}

bool CDialogEnterFileName::OnInitDialog() {
    fileType_ = FileTypeText(captureType_);
    UpdateData(false);
    // The operator types at once; the folder above is only shown.
    SetFocus(Item(IDC_ENTER_FILE_NAME));
    return false;
}

void CDialogEnterFileName::DoDataExchange(ui::DataExchange& dx) {
    ui::ExchangeText(dx, IDC_ENTER_FILE_PATH, path_);
    ui::ExchangeText(dx, IDC_ENTER_FILE_NAME, fileName_);
    ui::ExchangeText(dx, IDC_ENTER_FILE_TYPE, fileType_);
}

// An empty name keeps the dialog open; so does a name no file can have, and
// the dialog says why under the name.
void CDialogEnterFileName::OnOK() {
    if (!UpdateData(true)) return;
    if (fileName_.empty()) {
        SelectName();
        return;
    }
    const OutputNameProblem problem = CheckEnteredFileName(path_, fileName_, captureType_);
    SetItemText(IDC_ENTER_FILE_PROBLEM, OutputNameProblemText(problem));
    if (problem != OutputNameProblem::None) {
        SelectName();
        return;
    }
    fileName_ = CutAtLastFullStop(fileName_);
    EndDialog(IDOK);
}

void CDialogEnterFileName::SelectName() {
    SetFocus(Item(IDC_ENTER_FILE_NAME));
    SendMessageA(Item(IDC_ENTER_FILE_NAME), EM_SETSEL, 0, -1);
}

std::optional<std::string> EnterFileNamePrompt::AskFileName(const std::string& folder,
                                                            int32_t captureType) {
    CDialogEnterFileName dialog(owner_);
    dialog.SetPath(folder);
    dialog.SetCaptureType(captureType);
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return dialog.FileName();
}

}  // namespace pd
