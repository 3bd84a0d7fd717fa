// The shared progress callback drives the stub window's two bars: a reset gives
// the file bar its range, each step moves it by one and moves the activity bar
// through the cycle 1, 2, 3, 4, 5, 0.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <vector>

#include "packlauncher/setup/setup_run_window_win.h"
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
        window_.fileProgress = Bar();
        window_.activityBar = Bar();
    }
    void TearDown() override {
        window_.fileProgress = nullptr;
        window_.activityBar = nullptr;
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
    StubWindow window_;
};

TEST_F(ProgressBars, ResetThenStepsMoveTheFileBarAndCycleTheActivityBar) {
    StubProgress(window_, kProgressReset, 4);
    EXPECT_EQ(Position(window_.fileProgress), 0);
    EXPECT_EQ(SendMessageA(window_.fileProgress, PBM_GETRANGE, FALSE, 0), 4);
    std::vector<int32_t> file, activity;
    for (int i = 0; i < 7; ++i) {
        StubProgress(window_, kProgressStep, 0);
        file.push_back(Position(window_.fileProgress));
        activity.push_back(Position(window_.activityBar));
    }
    EXPECT_EQ(activity, (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(file.front(), 1);
    EXPECT_EQ(file[3], 4);

    // A new reset starts both bars afresh.
    StubProgress(window_, kProgressReset, 10);
    StubProgress(window_, kProgressStep, 0);
    EXPECT_EQ(Position(window_.fileProgress), 1);
    EXPECT_EQ(Position(window_.activityBar), 1);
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
        StubProgress(window_, kProgressReset, 20);
        StubProgressSteps(window_, c.batch);
        EXPECT_EQ(Position(window_.fileProgress), c.file);
        EXPECT_EQ(Position(window_.activityBar), c.activity);
    }
}

}  // namespace
}  // namespace pd
