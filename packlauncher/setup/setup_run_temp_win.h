// The temporary folder of the setup run: the cluster size and free space of
// its drive, the choice of another fixed drive (C:, D:, E:) when it is short of
// space, and the temp-space question.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// Bytes per cluster of the drive whose root is `root` ("C:\\"); 0 when unknown.
int64_t ClusterSizeOf(const std::string& root);
// Free bytes for the caller on the drive of `folder` (its root when the folder
// does not exist).
uint64_t FreeBytesOf(const std::string& folder);

// Whether another drive has more room than the user's temporary folder's
// drive: each fixed drive C, D and E is tried with a test folder and file.
// Measured once per process.
bool PickTempDrive();
// A fresh folder on the picked drive: its base, "_" and a random number from
// 10000 to 100000; a leftover of the same name is deleted first.
std::string GetAltTempDir();

// Asks the temp-space question when the package wants the drive information
// or the space is short (see TempSpaceQuestion); true to go on.
bool CheckTempSpace(const std::string& folder, const TGFileInfo& info);

// The package's need for `folder`'s drive.
uint32_t SpaceNeededFor(const TGFileInfo& info, const std::string& folder);

}  // namespace pd
