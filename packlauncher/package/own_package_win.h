// The package description of a file on disk (TGFileInfo over a shared-read
// file handle).
#pragma once

#include <memory>
#include <string>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// Describes the package at `path`; a missing or unreadable file gives an empty
// package.
void LoadPackageFile(const std::string& path, TGFileInfo& info);

// The bytes of a file opened for shared reading, or nullptr when it cannot be
// opened.
std::unique_ptr<PackageBytes> OpenPackageFile(const std::string& path);

// The same, but no one may write, rename or delete the file while the bytes
// are open (nullptr when it is open for writing elsewhere).
std::unique_ptr<PackageBytes> OpenHeldFileBytes(const std::string& path);

}  // namespace pd
