// UnpackPackage: checks the volumes of a package and writes every file of it
// into a folder, asking for further disks of a span-CD set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/package/unpack_host.h"

namespace pd {

struct UnpackRequest {
    std::string packagePath;
    std::string targetFolder;
    std::string agentName;   // empty: no update-agent copy
    std::string diskPrompt;  // "<DISK_NUM>" is replaced by the volume number
    std::string caption;
    std::string buttons;
    int32_t charset = 0;
    bool forcePrompt = false;
    ProgressCallback progress;
};

enum class UnpackError {
    None,
    DamagedBlock,    // a block does not inflate
    TruncatedBlock,  // a block runs past the package data
    UnsafeName,      // a file name (or the start file's) that would leave the target folder
    NameTooLong,     // a file's path in the target folder is longer than Windows can use
    DamagedVolume,   // a volume of the set has no valid trailer
    VolumeMissing,   // the disk prompt for a further volume was cancelled
    WriteFailed,     // a file could not be written completely (disk full)
    Aborted,         // UnpackUi::AbortRequested() said stop
};

struct UnpackResult {
    std::string startEntry;  // empty: nothing is to be started
    bool checksumGood = false;
    UnpackError error = UnpackError::None;
    std::string errorText;  // for the user, when error is not None
};

// A damaged package, a short write or an abort ends the run: the files this
// run created are removed, the start entry is empty and the error says what
// was wrong; the caller shows it and cleans up its temporary folder. A volume
// whose integrity record does not match its bytes counts as a failed
// checksum. Memory use does not depend on the size of a file or a block.
UnpackResult UnpackPackage(const UnpackRequest& request, UnpackFiles& files, UnpackUi& ui);

// The update-agent copy that unpacking `bytes` with an agent name writes:
// the bytes before its first file (the stub and the header strings) with the
// end pointer cleared, then a trailer that makes it an agent without files.
// Empty when the package's trailer or header strings cannot be read, or they
// pass kMaxAgentCopyBytes.
inline constexpr uint64_t kMaxAgentCopyBytes = 64ull << 20;
std::vector<uint8_t> PackageAgentCopy(const PackageBytes& bytes);

// Forgets that the "Unable to save Extracted File!" box was shown (it appears
// once per process).
void ResetExtractFailureBox();

}  // namespace pd
