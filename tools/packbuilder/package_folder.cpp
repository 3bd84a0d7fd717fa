#include "tools/packbuilder/package_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "packlauncher/package/unpack_files_std.h"

namespace pd {

namespace {

namespace fs = std::filesystem;

// Walks a folder tree. Links are followed: a link to a file is packed under
// the link's own name with the content it points to, a link to a folder is
// walked like a folder. The folders being walked (by their real paths) are
// kept on a chain, so a link back to one of them is found and refused.
class FolderWalker {
public:
    FolderWalker(std::string rootText, std::vector<PackageFile>& files, std::string& error)
        : rootText_(std::move(rootText)), files_(files), error_(error) {}

    bool Walk(const fs::path& folder, const std::string& name) {
        std::error_code code;
        const fs::path real = fs::canonical(folder, code);
        if (code) return Fail("Cannot read the folder \"" + Shown(name) + "\": " + code.message());
        for (size_t i = 0; i < chain_.size(); ++i) {
            if (chain_[i].real == real) {
                return Fail("The folder link \"" + name + "\" leads back to \"" +
                            Shown(chain_[i].name) +
                            "\", which holds it: a loop, which cannot be packed.");
            }
        }
        chain_.push_back({real, name});
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, code), last; !code && it != last;
             it.increment(code)) {
            entries.push_back(*it);
        }
        if (code) return Fail("Cannot list \"" + Shown(name) + "\": " + code.message());
        // In name order, so that the same tree always gives the same messages.
        std::sort(entries.begin(), entries.end());
        for (const fs::directory_entry& entry : entries) {
            const std::string entryName =
                (name.empty() ? "" : name + "\\") + entry.path().filename().string();
            if (!Entry(entry, entryName)) return false;
        }
        chain_.pop_back();
        return true;
    }

private:
    struct Walked {
        fs::path real;
        std::string name;  // relative to the root; empty for the root
    };

    bool Entry(const fs::directory_entry& entry, const std::string& name) {
        std::error_code code;
        const fs::file_status status = entry.status(code);  // of the target, for a link
        if (!fs::exists(status)) {
            if (entry.is_symlink(code)) {
                const fs::path target = fs::read_symlink(entry.path(), code);
                return Fail("\"" + name + "\" is a link to \"" + target.string() +
                            "\", which does not exist.");
            }
            return Fail("Cannot read \"" + name + "\": " + code.message());
        }
        if (fs::is_directory(status)) return Walk(entry.path(), name);
        if (!fs::is_regular_file(status)) return true;  // devices, pipes, sockets
        PackageFile file;
        file.name = name;
        file.sourcePath = entry.path().string();
        file.sourceSize = fs::file_size(entry.path(), code);
        if (code) return Fail("Cannot read \"" + file.sourcePath + "\".");
        file.dosDateTime = disk_.DosDateTime(file.sourcePath);
        files_.push_back(std::move(file));
        return true;
    }

    std::string Shown(const std::string& name) const { return name.empty() ? rootText_ : name; }

    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    std::string rootText_;
    std::vector<PackageFile>& files_;
    std::string& error_;
    std::vector<Walked> chain_;
    StdUnpackFiles disk_;
};

}  // namespace

bool CollectFolder(const std::string& folder, std::vector<PackageFile>& files, std::string& error) {
    files.clear();
    std::error_code code;
    if (!fs::is_directory(fs::path(folder), code)) {
        error = "\"" + folder + "\" is not a folder.";
        return false;
    }
    FolderWalker walker(folder, files, error);
    if (!walker.Walk(fs::path(folder), "")) {
        files.clear();
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.name < b.name; });
    return true;
}

}  // namespace pd
