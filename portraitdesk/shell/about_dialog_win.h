// The About box: product name, version and icon; no behaviour of its own.
#pragma once

#include "portraitdesk/ui/dialog_win.h"

namespace pd {

class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(HWND parent);
};

}  // namespace pd
