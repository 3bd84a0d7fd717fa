// The span-CD launcher: a setup that spans several CDs cannot run from the
// first disc while the discs are changed, so it runs from a copy in the setup
// temporary folder.
#pragma once

namespace pd {

// Copies the executable as "Y_" into the setup temporary folder and starts it
// there with /SpanCdLvl=2 and the first volume's path. A copy or a start that
// fails is reported in a box (none in a quiet run), the temporary folder is
// removed again, and the process ends with kExitLaunchFailed.
void SpanCdRelaunch();

}  // namespace pd
