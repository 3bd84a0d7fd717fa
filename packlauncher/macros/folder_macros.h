// Folder macros: paths written with macros in angle brackets ("<InstallDir>",
// "<UserAppDataDir>", "<Date=6>") turned into real paths and texts.
//
//   ExpandMacros("<InstallDir>app.exe", "\\", true, true, true, provider)
//     -> "C:\Program Files\App\app.exe"
//
// The update cycle calls it with the separator "\" and all three flags set.
#pragma once

#include <string>
#include <string_view>

#include "packlauncher/macros/macro_provider.h"

namespace pd {

// The expanded text. With `userVariables`, names in angle brackets that are
// user variables are replaced first; then the first "<Date=c>" and the value
// macros; with `folders`, the folder macros (a folder followed by more of the
// path gets `separator` after it); with `resolveDots`, a path (or each element
// of a "," or "|" list) that holds ".." is made a full path.
std::string ExpandMacros(const std::string& text, const std::string& separator, bool resolveDots,
                         bool folders, bool userVariables, const MacroProvider& provider);

// The steps of ExpandMacros, for their own tests.

// Replaces every occurrence of `macro` (ignoring case) by `value`, followed by
// `separator` unless the first occurrence ends the text, is followed by a
// space, or is followed by the delimiter that opens and closes the text (a
// character that is neither "<" nor a letter). With `bare`, never a separator.
void ReplaceFolderMacro(std::string& text, std::string_view macro, const std::string& value,
                        const std::string& separator, bool bare = false);

// Replaces every occurrence of `macro` (ignoring case) by `value`.
void ReplaceMacro(std::string& text, std::string_view macro, const std::string& value);

// The first "<Date=c>" replaced by the date in format c ("#", "0" .. "7");
// unchanged for any other c.
std::string ExpandDateMacro(const std::string& text, const MacroProvider& provider);

// Doubled backslashes after the first character made single; a pair right
// after a two-byte character's lead byte, or right after the opening
// delimiter of a delimited text, stays.
std::string CollapseDoubledBackslashes(const std::string& text, const MacroProvider& provider);

// `path` with "." and ".." parts resolved against its root ("C:\", "\\server\share\"
// or "\"); ".." never climbs above the root. A relative path is resolved
// against `currentFolder` first.
std::string ResolveDots(const std::string& path, const std::string& currentFolder);

}  // namespace pd
