#include "tools/deltabuilder/delta_writer.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/package/silent_unpack_ui.h"
#include "packlauncher/package/unpack.h"
#include "tools/deltabuilder/file_diff.h"

namespace pd {

namespace {

// The unpacker's files, kept in memory; the folder is "T".
class MemoryFiles : public UnpackFiles {
public:
    std::map<std::string, std::vector<uint8_t>> written;

    // The package's volumes are on disk, the unpacked files in memory.
    bool Exists(const std::string& path) override {
        std::error_code error;
        return written.count(path) != 0 || std::filesystem::is_regular_file(path, error);
    }
    std::unique_ptr<PackageBytes> OpenRead(const std::string& path) override;
    uint32_t DosDateTime(const std::string&) override { return 0; }
    bool CreateFolders(const std::string&) override { return true; }
    std::string JoinPath(const std::string& folder, const std::string& relative) override {
        return folder + "\\" + relative;
    }
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override {
        std::vector<uint8_t>& file = written[path];
        file.insert(file.end(), data, data + size);
        return size;
    }
    bool SetDosDateTime(const std::string& path, uint32_t) override {
        return written.count(path) != 0;
    }
    bool Remove(const std::string& path) override { return written.erase(path) != 0; }
    uint64_t FileSize(const std::string& path) override {
        const auto found = written.find(path);
        return found == written.end() ? 0 : found->second.size();
    }
    uint64_t FreeBytes(const std::string&) override { return UINT64_MAX / 2; }
    std::string LastErrorText() override { return "out of memory"; }
};

std::unique_ptr<PackageBytes> MemoryFiles::OpenRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return std::make_unique<MemoryPackageBytes>(std::move(bytes));
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    // compress2 fails only without memory, which the vector's allocation met first.
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

void Put(std::vector<uint8_t>& out, uint64_t value, size_t count) {
    uint8_t bytes[8];
    StoreLe(bytes, value, count);
    out.insert(out.end(), bytes, bytes + count);
}

void Put(std::vector<uint8_t>& out, const Sha256Digest& digest) {
    out.insert(out.end(), digest.begin(), digest.end());
}

Sha256Digest HashOf(const std::vector<uint8_t>& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Finish();
}

}  // namespace

bool ReadPackageFiles(const std::string& path, PackageFiles& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    out.sha = HashOf(bytes);
    out.size = bytes.size();
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    MemoryFiles files;
    SilentUnpackUi ui;
    UnpackRequest request;
    request.packagePath = path;
    request.targetFolder = "T";
    request.agentName = info.AgentName();
    const UnpackResult result = UnpackPackage(request, files, ui);
    if (result.error != UnpackError::None || !result.checksumGood) {
        error = path + ": " +
                (result.errorText.empty() ? "not a package, or a damaged one" : result.errorText);
        return false;
    }
    out.files.clear();
    for (auto& [name, content] : files.written) out.files[name.substr(2)] = std::move(content);
    out.description = DeltaDescription(result.startEntry, info);
    return true;
}

std::vector<uint8_t> DeltaDescription(const std::string& startEntry, const TGFileInfo& info) {
    std::vector<uint8_t> out;
    Put(out, startEntry.size(), 2);
    out.insert(out.end(), startEntry.begin(), startEntry.end());
    const int32_t count = info.Trailer().headerCount > 2 ? 3 : 2;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string& text = info.HeaderString(i);
        Put(out, text.size(), 4);
        out.insert(out.end(), text.begin(), text.end());
    }
    PackageTrailer trailer = info.Trailer();
    trailer.dataStart = 0;
    trailer.integrityMarker = 0;
    trailer.integrityCrc = 0;
    trailer.trailerSize = kTrailerSize;
    const auto raw = EncodeTrailer(trailer);
    out.insert(out.end(), raw.begin(), raw.end());
    return out;
}

std::vector<uint8_t> WriteDelta(const PackageFiles& base, const PackageFiles& target,
                                SuffixSorter sorter, DeltaCounts* counts) {
    DeltaCounts tally;
    std::vector<uint8_t> out(kDeltaMagic, kDeltaMagic + 8);
    Put(out, kDeltaVersion, 4);
    Put(out, target.files.size(), 4);
    Put(out, base.sha);
    Put(out, target.sha);
    Put(out, target.size, 8);
    FileSetHasher set;
    set.AddDescription(target.description.data(), target.description.size());
    std::vector<uint8_t> records;
    for (const auto& [path, content] : target.files) {
        const Sha256Digest sha = HashOf(content);
        set.Add(path, content.size(), sha);
        Put(records, path.size(), 2);
        records.insert(records.end(), path.begin(), path.end());
        const auto old = base.files.find(path);
        const bool same = old != base.files.end() && old->second == content;
        std::vector<uint8_t> whole;
        if (!same) whole = Compress(content);
        std::vector<uint8_t> streams[3];
        bool patched = false;
        if (!same && old != base.files.end() && old->second.size() <= kMaxPatchedFile &&
            content.size() <= kMaxPatchedFile) {
            const FilePatch patch = DiffFiles(old->second, content, sorter);
            // A patch that would not rebuild the file (a fault of the differ)
            // is never written: the file then comes whole.
            std::vector<uint8_t> check;
            if (PatchInMemory(old->second, patch, check, content.size()) && check == content) {
                streams[0] = Compress(patch.control);
                streams[1] = Compress(patch.diff);
                streams[2] = Compress(patch.extra);
                patched =
                    streams[0].size() + streams[1].size() + streams[2].size() + 56 < whole.size();
            }
        }
        const DeltaKind kind = same      ? DeltaKind::Unchanged
                               : patched ? DeltaKind::Patch
                                         : DeltaKind::Whole;
        records.push_back(static_cast<uint8_t>(kind));
        Put(records, content.size(), 8);
        Put(records, sha);
        if (kind == DeltaKind::Unchanged) {
            ++tally.unchanged;
        } else if (kind == DeltaKind::Whole) {
            ++tally.whole;
            Put(records, whole.size(), 8);
            records.insert(records.end(), whole.begin(), whole.end());
        } else {
            ++tally.patched;
            Put(records, old->second.size(), 8);
            Put(records, HashOf(old->second));
            for (const auto& stream : streams) Put(records, stream.size(), 8);
            for (const auto& stream : streams)
                records.insert(records.end(), stream.begin(), stream.end());
        }
    }
    Put(out, set.Finish());
    Put(out, target.description.size(), 4);
    out.insert(out.end(), target.description.begin(), target.description.end());
    out.insert(out.end(), records.begin(), records.end());
    if (counts) *counts = tally;
    return out;
}

}  // namespace pd
