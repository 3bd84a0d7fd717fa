// Collects the files of a folder (recursively) for a package.
#pragma once

#include <string>
#include <vector>

#include "tools/packbuilder/package_writer.h"

namespace pd {

// The files below `folder` in name order, named relative to it with "\"
// between the parts and dated from their modification times. Their contents
// stay on disk (sourcePath) until the package is written. False with
// `error` set when the folder cannot be read.
bool CollectFolder(const std::string& folder, std::vector<PackageFile>& files, std::string& error);

}  // namespace pd
