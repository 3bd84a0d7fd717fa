// Choosing the main window of a process.
#include <gtest/gtest.h>

#include "packlauncher/process/process_analizer.h"

namespace pd {
namespace {

using Window = TAnalizer::Window;

// Traced scores: title 2, visible 1, and 4 for each kept window that names this one as owner,
// itself included. The dialog scores 2+1 = 3. The hidden main window owns itself and the dialog,
// so it scores 2+4+4 = 10 and wins.
TEST(WindowChooserTest, HiddenMainWindowOwningAVisibleDialogWins) {
    TAnalizer analizer;
    analizer.Add(Window{0x20, 0x10, true, true});   // the dialog, enumerated first
    analizer.Add(Window{0x10, 0x10, true, false});  // hidden main window
    EXPECT_EQ(analizer.ScoreOf(0), 3);
    EXPECT_EQ(analizer.ScoreOf(1), 10);
    EXPECT_EQ(analizer.BestWindow(), 0x10u);
}

// Window 0x1 scores 1+4 = 5, while 0x2 and 0x3 each score 2+4 = 6. The tie between 0x2 and 0x3
// goes to 0x2, the one added first.
TEST(WindowChooserTest, TitleOutweighsVisibilityAndTiesGoToTheFirst) {
    TAnalizer analizer;
    analizer.Add(Window{0x1, 0x1, false, true});
    analizer.Add(Window{0x2, 0x2, true, false});
    analizer.Add(Window{0x3, 0x3, true, false});
    EXPECT_EQ(analizer.BestWindow(), 0x2u);
}

// Window 0x1 owns itself: 2+1+4 = 7. The owner 0x9 of the second window is not in the list, so
// that window gets no ownership points.
TEST(WindowChooserTest, OwnershipCountsOnlyKeptWindows) {
    TAnalizer analizer;
    analizer.Add(Window{0x1, 0x1, true, true});
    analizer.Add(Window{0x2, 0x9, true, true});  // owned by a window of another process
    EXPECT_EQ(analizer.ScoreOf(0), 7);
    EXPECT_EQ(analizer.ScoreOf(1), 3);
}

// With no windows, BestWindow returns 0. Add returns false once kMaxWindows are held and drops the
// window. Window 1 owns all 2001 kept windows, so it scores 2001 × 4.
TEST(WindowChooserTest, KeepsAtMost2001WindowsAndNoneGivesNoWindow) {
    TAnalizer analizer;
    EXPECT_EQ(analizer.BestWindow(), 0u);
    for (uint64_t handle = 1; handle <= TAnalizer::kMaxWindows; ++handle) {
        ASSERT_TRUE(analizer.Add(Window{handle, 1, false, false}));
    }
    EXPECT_FALSE(analizer.Add(Window{5000, 5000, true, true}));
    EXPECT_EQ(analizer.Count(), 2001u);
    EXPECT_EQ(analizer.ScoreOf(0), 2001 * 4);
    EXPECT_EQ(analizer.BestWindow(), 1u);
}

}  // namespace
}  // namespace pd
