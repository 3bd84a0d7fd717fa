#include "portraitdesk/shell/about_dialog_win.h"

#include "portraitdesk/res/resource.h"

namespace pd {

CAboutDlg::CAboutDlg(HWND parent) : ui::Dialog(IDD_ABOUTBOX, parent) {}

}  // namespace pd
