// The stub's program entry (module Stub): it traces its start, describes its
// own package, chooses its role and runs it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pd {

// The whole run; returns the process exit code (the setup engine's, else 0).
int32_t RunStub(HINSTANCE instance);

// The role choice: plain agent, working agent, span-CD first level or setup.
void DoRunStubWin();

}  // namespace pd
