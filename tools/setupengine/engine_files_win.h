// The file work of the setup engine on Windows. Every function returns false
// with a sentence for the user in `error` when it fails.
#pragma once

#include <string>
#include <string_view>

namespace pd::engine {

// The whole of a small text file (at most 1 MB).
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error);
// Creates `folder` and the folders above it that are missing. Made with
// `sddl` as its security descriptor when given: the outermost folder made
// (those inside it inherit from it); else every new folder inherits.
bool CreateFolderChain(const std::string& folder, std::string& error, const std::string& sddl = "");

// The rights of an install folder outside the user's profile, as Program
// Files has them: SYSTEM and Administrators have full control, Users read and
// execute, nothing is inherited from the drive (whose root every signed-in
// user may write). A folder inside the profile keeps what it inherits.
inline constexpr char kMachineFolderSddl[] =
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// The SDDL for a new install folder `folder`: "" when it lies inside the
// user's profile, kMachineFolderSddl otherwise.
std::string InstallFolderSddl(const std::string& folder);
// Copies `source` over `target` (a read-only target is replaced as well).
bool CopyOver(const std::string& source, const std::string& target, std::string& error);
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error);
bool IsExistingFile(const std::string& path);
// Appends `text` to the file; creates it when missing.
bool AppendToFile(const std::string& path, std::string_view text);

// The running engine's own path.
std::string OwnExecutablePath();
// The value of an environment variable; false when it is not set.
bool ReadEnvironmentVariable(std::string_view name, std::string& value);

}  // namespace pd::engine
