// The parts of a path's text, without touching the file system.
#pragma once

#include <string>
#include <string_view>

namespace pd {

// File name part of a path (after the last "\" or "/").
std::string FileNameOf(std::string_view path);
// Folder of a path without its trailing backslash.
std::string FolderOf(std::string_view path);
// `name` without its last extension ("a.b.exe" -> "a.b").
std::string WithoutExtension(std::string_view name);

}  // namespace pd
