// The stub's program entry (module Stub): it traces its start, describes its
// own package, chooses its role and runs it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pd {

// Restricts the search for libraries loaded by name (the internet library,
// the rich-text library, the shell folders) to the system folder, so that a
// library of the same name beside a downloaded setup file is never loaded.
// Runs first thing in the process; systems without the default-directories
// function lose the current folder from the search and get those libraries
// loaded from the system folder at once.
void RestrictDllSearch();

// The whole run; returns the process exit code (the setup engine's, else 0).
int32_t RunStub(HINSTANCE instance);

// The role choice: plain agent, working agent, span-CD first level or setup.
void DoRunStubWin();

// Copies the executable as "Y_" into the setup temporary folder and starts it
// there with /SpanCdLvl=2 and the first volume's path.
void SpanCdRelaunch();

}  // namespace pd
