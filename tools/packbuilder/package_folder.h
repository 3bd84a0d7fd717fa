// Collects the files of a folder (recursively) for a package.
#pragma once

#include <string>
#include <vector>

#include "tools/packbuilder/package_writer.h"

namespace pd {

// The files below `folder` in name order, named relative to it with "\"
// between the parts and dated from their modification times. Their contents
// stay on disk (sourcePath) until the package is written. Links are followed:
// a link to a file gives a file of the link's name with the target's content
// and date, a link to a folder is walked like a folder. False with `error` set
// when the folder cannot be read, a link leads nowhere, or a folder link leads
// back to a folder that holds it (a loop).
bool CollectFolder(const std::string& folder, std::vector<PackageFile>& files, std::string& error);

}  // namespace pd
