// Path rules of the setup engine. Paths are Windows paths ("\" separated, "/"
// accepted as well); nothing here touches the file system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd::engine {

// A package file name that stays inside the folder it is joined to: not
// empty, not rooted, no drive or other ":", no "." or ".." part, no empty
// part, no character that Windows does not allow in a name, no device name
// ("NUL", "COM1.txt", ...) as a part.
bool IsSafeRelativeName(std::string_view name);

// `name` with "/" written as "\".
std::string WithBackslashes(std::string_view name);

// A fully qualified folder: a drive letter, ":" and "\" ("C:\Apps"), or a UNC
// path with server and share ("\\server\share\Apps").
bool IsAbsoluteFolder(std::string_view path);

// `path` with "/" as "\" and without trailing "\" (a drive root keeps its "\").
std::string NormalizeFolder(std::string_view path);

// The folder part of a file path (without trailing "\"); empty when the path
// has no folder.
std::string FolderOf(std::string_view filePath);

std::string JoinPath(std::string_view folder, std::string_view name);

// The folders to create, outermost first, so that the absolute `folder`
// exists: every prefix of it below its root (drive or UNC share).
std::vector<std::string> FolderChain(std::string_view folder);

// Whether the absolute `path` is `folder` or lies below it (letter case and
// "/" against "\" aside). An empty folder holds nothing.
bool IsWithinFolder(std::string_view path, std::string_view folder);

// Looks up an environment variable; no value when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

// `text` with every "%NAME%" replaced by the variable's value; an unset
// variable, a "%%" and a lone "%" stay as they are.
std::string ExpandEnvironmentMacros(std::string_view text, const EnvironmentLookup& lookup);

}  // namespace pd::engine
