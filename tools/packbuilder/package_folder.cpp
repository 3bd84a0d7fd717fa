#include "tools/packbuilder/package_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "packlauncher/package/unpack_files_std.h"

namespace pd {

namespace fs = std::filesystem;

bool CollectFolder(const std::string& folder, std::vector<PackageFile>& files, std::string& error) {
    files.clear();
    std::error_code code;
    const fs::path root = fs::path(folder);
    if (!fs::is_directory(root, code)) {
        error = "\"" + folder + "\" is not a folder.";
        return false;
    }
    StdUnpackFiles disk;
    for (fs::recursive_directory_iterator it(root, code), last; !code && it != last;
         it.increment(code)) {
        if (!it->is_regular_file(code)) continue;
        PackageFile file;
        for (const fs::path& part : fs::relative(it->path(), root, code)) {
            if (!file.name.empty()) file.name += '\\';
            file.name += part.string();
        }
        file.sourcePath = it->path().string();
        file.sourceSize = it->file_size(code);
        if (code) {
            error = "Cannot read \"" + file.sourcePath + "\".";
            return false;
        }
        file.dosDateTime = disk.DosDateTime(it->path().string());
        files.push_back(std::move(file));
    }
    if (code) {
        error = "Cannot list \"" + folder + "\": " + code.message();
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.name < b.name; });
    return true;
}

}  // namespace pd
