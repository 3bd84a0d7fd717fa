#include "packlauncher/update/transient_state.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(TransientState, WritesEightItemsBetweenBars) {
    TransientState state = kFreshTransientState;
    state[0] = 1;
    state[3] = 0;
    EXPECT_EQ("|1|255|255|0|255|255|255|255|", FormatTransientState(state));
}

TEST(TransientState, ParsingKeepsLowBytesAndSkipsBadItems) {
    TransientState state = kFreshTransientState;
    ParseTransientState("|1|x|256|-1||7|", state);
    const TransientState expected = {1, 255, 0, 255, 255, 7, 255, 255};
    EXPECT_EQ(expected, state);
}

TEST(TransientState, RoundTripsThroughItsText) {
    const TransientState original = {1, 0, 255, 2, 3, 4, 5, 6};
    TransientState parsed = kFreshTransientState;
    ParseTransientState(FormatTransientState(original), parsed);
    EXPECT_EQ(original, parsed);
}

}  // namespace
}  // namespace pd
