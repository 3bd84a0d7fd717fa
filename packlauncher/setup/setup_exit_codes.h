// The stub's own exit codes for a setup run that ends, because of an error,
// before the setup engine ran. When the engine ran, its exit code is the
// stub's; a run the user ends (temp-space question, download question, close
// request) exits with 0. The README lists these codes.
#pragma once

#include <cstdint>

namespace pd {

inline constexpr int32_t kExitSetupOk = 0;
// The package is damaged: a checksum or CRC that does not match, a cut or
// undecodable block, a volume without its trailer, a file name that leaves the
// target folder or is longer than Windows can use.
inline constexpr int32_t kExitBadPackage = 91;
// A file (or the target folder) could not be written completely: a full disk,
// no access.
inline constexpr int32_t kExitWriteFailed = 92;
// A further volume of a span-CD set was not found (the disk prompt was
// cancelled, or answered by the quiet run).
inline constexpr int32_t kExitVolumeMissing = 93;
// An internet package: no connection, a failed download, or a setup file with
// other bytes than the web stub was built for or with another token.
inline constexpr int32_t kExitDownloadFailed = 94;
// The package was unpacked but its start file could not be started, or the
// package names no start file at all.
inline constexpr int32_t kExitEngineNotStarted = 95;
// The stub could not start its own work: the span-CD launcher could not copy
// itself to the temporary folder or start that copy, or the setup's window
// could not be made (its class name is the setup's path, and Windows limits it).
inline constexpr int32_t kExitLaunchFailed = 96;

}  // namespace pd
