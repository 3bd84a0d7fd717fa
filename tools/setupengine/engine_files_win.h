// The file work of the setup engine on Windows. Every function returns false
// with a sentence for the user in `error` when it fails.
#pragma once

#include <string>
#include <string_view>

namespace pd::engine {

// The whole of a small text file (at most 1 MB).
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error);
// Creates `folder` and the folders above it that are missing.
bool CreateFolderChain(const std::string& folder, std::string& error);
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
