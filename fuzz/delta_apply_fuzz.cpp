// Fuzz entry: the bytes are a delta file, applied to the base files of
// delta_fuzz_base.h (the package hash is taken from the delta, so damaged
// records are reached). Whatever the bytes: no rebuilt file outside the
// folder, no file reported verified unless its bytes hash as its record says,
// and success only when the rebuilt set hashes as the header says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/delta_fuzz_base.h"
#include "packlauncher/delta/delta_apply.h"
#include "packlauncher/delta/delta_format.h"
#include "packlauncher/package/unpack_record.h"

namespace {

class FuzzHost : public pd::DeltaHost {
public:
    pd::fuzz::FuzzFiles base = pd::fuzz::DeltaFuzzBase();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> rebuilt;

    std::unique_ptr<pd::PackageBytes> OpenBase(const std::string& path) override {
        const auto found = base.find(path);
        if (found == base.end()) return nullptr;
        return std::make_unique<pd::MemoryPackageBytes>(found->second);
    }
    bool BeginFile(const std::string& path, uint64_t) override {
        std::string normalized;
        if (!pd::SafeRelativeName(path, normalized)) std::abort();
        current_ = path;
        pending_.clear();
        return true;
    }
    bool WriteFile(const uint8_t* data, size_t size) override {
        // Like a full disk: a damaged delta may announce a huge whole file.
        if (pending_.size() + size > (1u << 20)) return false;
        pending_.insert(pending_.end(), data, data + size);
        return true;
    }
    bool EndFile(bool verified) override {
        if (verified) rebuilt.emplace_back(current_, std::move(pending_));
        return true;
    }

private:
    std::string current_;
    std::vector<uint8_t> pending_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    pd::Sha256Digest basePackage{};
    if (size >= 48) std::memcpy(basePackage.data(), data + 16, 32);
    FuzzHost host;
    const char* error =
        ApplyDelta(MemoryPackageBytes(std::vector<uint8_t>(data, data + size)), basePackage, host);
    if (error) return 0;
    FileSetHasher set;
    const uint32_t description = static_cast<uint32_t>(LoadLe(data + 120, 4));
    set.AddDescription(data + kDeltaHeaderSize, description);
    for (const auto& [path, content] : host.rebuilt) {
        Sha256 hash;
        hash.Update(content.data(), content.size());
        set.Add(path, content.size(), hash.Finish());
    }
    if (size < kDeltaHeaderSize || std::memcmp(set.Finish().data(), data + 88, 32) != 0)
        std::abort();
    return 0;
}
