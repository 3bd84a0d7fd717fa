// Shows a typical stub message box: an error without an owner window, so its
// caption is a bold heading, with Retry and Cancel. Prints the chosen id.
#include <cstdio>

#include "packlauncher/msgbox/zy_msg_box_win.h"

int main() {
    const int32_t chosen =
        pd::ShowStdMsgBox(pd::kOwnerNone,
                          "The package could not be read from drive <b>D:</b>.<P>"
                          "Insert the disk labelled <b>Setup 2</b> and choose Retry.",
                          "Error", 0, pd::kMsgBoxRetryCancel | pd::kMsgBoxIconStop, 1, "");
    std::printf("%d\n", static_cast<int>(chosen));
    return 0;
}
