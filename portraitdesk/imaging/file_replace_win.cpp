#include <windows.h>

#include "file_replace.h"

namespace pd {

TargetState QueryTarget(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return TargetState::Missing;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return TargetState::NotAFile;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) ? TargetState::ReadOnlyFile
                                                  : TargetState::WritableFile;
}

bool ReplaceWithFile(const std::string& source, const std::string& target) {
    // The temporary file sits in the target's folder, so no copy is involved.
    return MoveFileExA(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace pd
