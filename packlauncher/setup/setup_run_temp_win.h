// The temporary folder of the setup run: the cluster size and free space of
// its drive, the choice of another fixed drive (C:, D:, E:) when it is short of
// space, and the temp-space question.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/setup/setup_context_win.h"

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

// A folder on a shared drive ("C:\TEMP_12345") can be prepared by another
// local user before we use it: its number comes from the system's
// cryptographic generator, the folder must be made by us (an existing one is
// never taken over), and a new number is drawn on a collision. It is made
// private (private_folder_win.h): the drive root's permissions would let any
// signed-in user change what goes into it.
inline constexpr int kFreshFolderTries = 20;
using RandomNumberSource = std::function<std::optional<int32_t>()>;

// A number from 10000 to 100000 from the system's cryptographic generator
// (advapi32's RtlGenRandom); nullopt when it gives none.
std::optional<int32_t> RandomSuffix();

// Makes `base` followed by a number from `random`; the new folder's path, or
// empty when no new folder could be made within kFreshFolderTries numbers.
std::string MakeFreshFolder(const std::string& base, const RandomNumberSource& random);
// A fresh folder on the picked drive: its base, "_" and a random number from
// 10000 to 100000 drawn from the system's cryptographic generator. The folder
// is made by this call: a name that exists already is never used (another is
// drawn), and empty is returned when no folder could be made.
std::string GetAltTempDir();

// Asks the temp-space question when the package wants the drive information
// or the space is short (see TempSpaceQuestion); true to go on.
bool CheckTempSpace(const SetupContext& run, const std::string& folder, const TGFileInfo& info);

// The package's need for `folder`'s drive.
uint32_t SpaceNeededFor(const TGFileInfo& info, const std::string& folder);

}  // namespace pd
