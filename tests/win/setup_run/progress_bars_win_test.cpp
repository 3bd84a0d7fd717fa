// The shared progress callback drives the stub window's two bars: a reset gives
// the file bar its range, each step moves it by one and moves the activity bar
// through the cycle 1, 2, 3, 4, 5, 0.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <vector>

#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/support/progress_modes.h"

namespace pd {
namespace {

class ProgressBars : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        parent_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        Stub().fileProgress = Bar();
        Stub().activityBar = Bar();
    }
    void TearDown() override {
        Stub().fileProgress = nullptr;
        Stub().activityBar = nullptr;
        DestroyWindow(parent_);
    }
    HWND Bar() {
        return CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, 0, 0, 50, 10, parent_, nullptr,
                               nullptr, nullptr);
    }
    static int32_t Position(HWND bar) {
        return static_cast<int32_t>(SendMessageA(bar, PBM_GETPOS, 0, 0));
    }

    HWND parent_ = nullptr;
};

TEST_F(ProgressBars, ResetThenStepsMoveTheFileBarAndCycleTheActivityBar) {
    StubProgress(kProgressReset, 4);
    EXPECT_EQ(Position(Stub().fileProgress), 0);
    EXPECT_EQ(SendMessageA(Stub().fileProgress, PBM_GETRANGE, FALSE, 0), 4);
    std::vector<int32_t> file, activity;
    for (int i = 0; i < 7; ++i) {
        StubProgress(kProgressStep, 0);
        file.push_back(Position(Stub().fileProgress));
        activity.push_back(Position(Stub().activityBar));
    }
    EXPECT_EQ(activity, (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(file.front(), 1);
    EXPECT_EQ(file[3], 4);

    // A new reset starts both bars afresh.
    StubProgress(kProgressReset, 10);
    StubProgress(kProgressStep, 0);
    EXPECT_EQ(Position(Stub().fileProgress), 1);
    EXPECT_EQ(Position(Stub().activityBar), 1);
}

// A batch of steps ends both bars where the single steps would have.
TEST_F(ProgressBars, ABatchOfStepsEndsWhereSingleStepsWould) {
    struct Case {
        int32_t batch;
        int32_t file;
        int32_t activity;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{4, 4, 4}, Case{7, 7, 1}, Case{13, 13, 1}}) {
        SCOPED_TRACE(c.batch);
        StubProgress(kProgressReset, 20);
        StubProgressSteps(c.batch);
        EXPECT_EQ(Position(Stub().fileProgress), c.file);
        EXPECT_EQ(Position(Stub().activityBar), c.activity);
    }
}

}  // namespace
}  // namespace pd
