// The two platform steps of a safe file write: what is at the target name now,
// and putting a finished file in its place in one step. file_replace_posix.cpp
// and file_replace_win.cpp implement them; names are ANSI byte strings.
#pragma once

#include <string>

namespace pd {

enum class TargetState {
    Missing,       // nothing under that name
    WritableFile,  // a file that may be replaced
    ReadOnlyFile,  // a file marked read-only: left alone
    NotAFile,      // a folder or something else that is not a plain file
};

TargetState QueryTarget(const std::string& path);

// Renames `source` to `target`, replacing a target file that exists. On failure
// both files stay as they were.
bool ReplaceWithFile(const std::string& source, const std::string& target);

}  // namespace pd
