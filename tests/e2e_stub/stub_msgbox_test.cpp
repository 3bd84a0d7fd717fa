// A question of the stub with Yes/No and a 3-second time-out answers itself
// with Yes when nobody clicks.
#include <gtest/gtest.h>
#include <windows.h>

#include "packlauncher/msgbox/zy_msg_box_win.h"
#include "stub_e2e_support_win.h"

namespace pd::e2e {
namespace {

TEST(StubMsgBox, AYesNoQuestionWithATimeOutAnswersYesByItself) {
    const DWORD start = GetTickCount();
    EXPECT_TRUE(AskYesNo(kOwnerNone, "Install the update now?", "", 3000, 0));
    // It waited for its time-out rather than closing at once.
    EXPECT_GE(GetTickCount() - start, 2500u);
}

}  // namespace
}  // namespace pd::e2e
