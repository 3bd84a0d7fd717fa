#include <sys/stat.h>

#include <cstdio>

#include "file_replace.h"

namespace pd {

TargetState QueryTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return TargetState::Missing;
    if (!S_ISREG(info.st_mode)) return TargetState::NotAFile;
    // The mode bits, not access(): a process with every right still respects
    // a file its owner marked read-only.
    return (info.st_mode & S_IWUSR) ? TargetState::WritableFile : TargetState::ReadOnlyFile;
}

bool ReplaceWithFile(const std::string& source, const std::string& target) {
    return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace pd
