// The setup run's view of the stub's main window: the status line in the
// language's font, the two progress bars and the window's visibility. A quiet
// run never shows the window.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/setup/setup_context_win.h"

namespace pd {

// The progress callback shared by the unpacker and the download: mode 0 sets
// FileProgress to 0..count and ActivityBar to 0..5, both at 0 with step 1;
// mode 1 steps FileProgress and moves ActivityBar along 1, 2, 3, 4, 5, 0.
void StubProgress(StubWindow& window, int32_t mode, int32_t count);
// `steps` steps of mode 1 at once, each bar moved (and repainted) once.
void StubProgressSteps(StubWindow& window, int32_t steps);
// StubProgress for a progress sink's plain callback; `window` is a StubWindow.
void StubProgressCallback(void* window, int32_t mode, int32_t count);

// The status line's text in the font of the language ("FontName", "FontSize"
// points at the screen's resolution, "Charset"); right to left for the charsets
// 177 and 178.
void SetStatusText(SetupContext& run, const std::string& text);

void ShowActivityBar(const StubWindow& window);
// Shows (unless the run is quiet) or hides the main window.
void ShowMainWindow(const SetupContext& run, bool show);

}  // namespace pd
