#include "tools/packbuilder/publish_deltas.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "packlauncher/delta/delta_apply.h"
#include "packlauncher/delta/delta_reader.h"
#include "tools/deltabuilder/delta_writer.h"

namespace pd {

namespace fs = std::filesystem;

namespace {

// Rebuilds into memory from the base's files in memory.
class MemoryDeltaHost : public DeltaHost {
public:
    explicit MemoryDeltaHost(const FileSet& base) : base_(base) {}
    std::map<std::string, std::vector<uint8_t>> rebuilt;

    std::unique_ptr<PackageBytes> OpenBase(const std::string& path) override {
        const auto found = base_.find(path);
        if (found == base_.end()) return nullptr;
        return std::make_unique<MemoryPackageBytes>(found->second);
    }
    bool BeginFile(const std::string& path, uint64_t) override {
        current_ = path;
        pending_.clear();
        return true;
    }
    bool WriteFile(const uint8_t* data, size_t size) override {
        pending_.insert(pending_.end(), data, data + size);
        return true;
    }
    bool EndFile(bool verified) override {
        if (verified) rebuilt[current_] = std::move(pending_);
        return true;
    }

private:
    const FileSet& base_;
    std::string current_;
    std::vector<uint8_t> pending_;
};

std::string Stem(const std::string& path) {
    std::string name = fs::u8path(path).filename().string();
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The delta must rebuild the package's files and nothing else, and name the
// package as its target.
std::string CheckDelta(const std::vector<uint8_t>& delta, const PackageFiles& base,
                       const PackageFiles& target) {
    const MemoryPackageBytes bytes(delta);
    DeltaHeader header;
    if (const char* error = ReadDeltaHeader(bytes, header)) return error;
    if (header.targetPackage != target.sha || header.targetSize != target.size)
        return "its target is not the published package";
    MemoryDeltaHost host(base.files);
    if (const char* error = ApplyDelta(bytes, base.sha, host)) return error;
    if (host.rebuilt.size() != target.files.size()) return "it rebuilds another set of files";
    for (const auto& [path, content] : target.files) {
        const auto found = host.rebuilt.find(path);
        if (found == host.rebuilt.end() || found->second != content)
            return "it does not rebuild " + path;
    }
    return "";
}

}  // namespace

std::string PublishedDeltaName(const std::string& packagePath, const std::string& baseSha256Hex) {
    return Stem(packagePath) + ".from-" + baseSha256Hex.substr(0, 16) + ".delta";
}

bool MakePublishedDeltas(const std::string& packagePath, const std::vector<std::string>& bases,
                         const std::string& folder, std::vector<DeltaListing>* listings,
                         std::string* error) {
    listings->clear();
    if (bases.size() > kMaxListedDeltas) {
        *error = "at most " + std::to_string(kMaxListedDeltas) + " --delta-from packages";
        return false;
    }
    PackageFiles target;
    if (!ReadPackageFiles(packagePath, target, *error)) return false;
    const std::string targetHex = ToHex(target.sha);
    for (const std::string& basePath : bases) {
        PackageFiles base;
        if (!ReadPackageFiles(basePath, base, *error)) return false;
        const std::string baseHex = ToHex(base.sha);
        if (baseHex == targetHex) {
            *error = "--delta-from \"" + basePath + "\" is the published package itself";
            return false;
        }
        bool listed = false;
        for (const DeltaListing& listing : *listings) listed = listed || listing.baseSha256 == baseHex;
        if (listed) continue;  // the same package named twice
        const std::vector<uint8_t> delta = WriteDelta(base, target, DefaultSuffixSorter());
        const std::string problem = CheckDelta(delta, base, target);
        if (!problem.empty()) {
            *error = "the delta from \"" + basePath + "\" is refused: " + problem;
            return false;
        }
        DeltaListing listing;
        listing.baseSha256 = baseHex;
        listing.file = PublishedDeltaName(packagePath, baseHex);
        listing.size = delta.size();
        Sha256 hash;
        hash.Update(delta.data(), delta.size());
        listing.sha256 = ToHex(hash.Finish());
        DeltaHeader header;
        ReadDeltaHeader(MemoryPackageBytes(delta), header);
        listing.fileSetSha256 = ToHex(header.fileSet);
        DeltaListing parsed;
        if (!ParseDeltaListing(DeltaListingText(listing), &parsed)) {
            *error = "the package's name \"" + listing.file +
                     "\" cannot name a delta (letters, digits, '.', '-' and '_' only)";
            return false;
        }
        // Written beside its place and renamed: a failed write leaves no half delta.
        const fs::path out = fs::u8path(folder) / fs::u8path(listing.file);
        fs::path partial = out;
        partial += ".partial";
        {
            std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
            stream.write(reinterpret_cast<const char*>(delta.data()),
                         static_cast<std::streamsize>(delta.size()));
            if (!stream.flush()) {
                *error = "cannot write \"" + out.string() + "\"";
                return false;
            }
        }
        std::error_code renamed;
        fs::rename(partial, out, renamed);
        if (renamed) {
            fs::remove(partial, renamed);
            *error = "cannot write \"" + out.string() + "\"";
            return false;
        }
        listings->push_back(listing);
    }
    return true;
}

}  // namespace pd
