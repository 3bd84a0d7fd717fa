// The setup run's view of the stub's main window: the status line in the
// language's font, the two progress bars and the window's visibility. A quiet
// run never shows the window.
#pragma once

#include <cstdint>
#include <string>

namespace pd {

// The progress callback shared by the unpacker and the download: mode 0 sets
// FileProgress to 0..count and ActivityBar to 0..5, both at 0 with step 1;
// mode 1 steps FileProgress and moves ActivityBar along 1, 2, 3, 4, 5, 0.
void StubProgress(int32_t mode, int32_t count);
// `steps` steps of mode 1 at once, each bar moved (and repainted) once.
void StubProgressSteps(int32_t steps);

// The status line's text in the font of the language ("FontName", "FontSize"
// points at the screen's resolution, "Charset"); right to left for the charsets
// 177 and 178.
void SetStatusText(const std::string& text);

void ShowActivityBar();
// Shows (unless the run is quiet) or hides the main window.
void ShowMainWindow(bool show);

}  // namespace pd
