// Delta updates against the full package, in one run: the bytes an agent
// downloads (the delta against the whole new package) and the time to
// rebuild the new package's files from the base's unpacked files and the
// delta against the time to unpack the full package, both onto the disk
// (every rebuilt file is checked against its SHA-256, so the hashing's speed,
// of either block function, is printed last).
//   delta_bench BASE.exe NEW.exe [ROUNDS]   (best of ROUNDS, default 3)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/bench_timing.h"
#include "bench/common/sha256_speed.h"
#include "packlauncher/delta/delta_apply.h"
#include "packlauncher/package/silent_unpack_ui.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_files_std.h"
#include "tools/deltabuilder/delta_writer.h"

namespace {

namespace fs = std::filesystem;

// Shows the unpacker's boxes on stderr.
class QuietUi : public pd::SilentUnpackUi {
public:
    void ErrorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

fs::path OnDisk(const fs::path& folder, std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return folder / name;
}

// The agent's side as it will be: base files in a folder, rebuilt files
// written into another.
class DiskHost : public pd::DeltaHost {
public:
    DiskHost(fs::path base, fs::path target) : base_(std::move(base)), target_(std::move(target)) {}

    std::unique_ptr<pd::PackageBytes> OpenBase(const std::string& path) override {
        return pd::OpenFileBytes(OnDisk(base_, path).string());
    }
    bool BeginFile(const std::string& path, uint64_t) override {
        current_ = OnDisk(target_, path);
        fs::create_directories(current_.parent_path());
        out_.open(current_, std::ios::binary | std::ios::trunc);
        return out_.good();
    }
    bool WriteFile(const uint8_t* data, size_t size) override {
        out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return out_.good();
    }
    bool EndFile(bool verified) override {
        out_.close();
        if (!verified) fs::remove(current_);
        return true;
    }

private:
    fs::path base_, target_, current_;
    std::ofstream out_;
};

bool Unpack(const std::string& package, const fs::path& folder) {
    fs::remove_all(folder);
    pd::StdUnpackFiles files;
    QuietUi ui;
    pd::UnpackRequest request;
    request.packagePath = package;
    request.targetFolder = folder.string();
    const pd::UnpackResult result = pd::UnpackPackage(request, files, ui);
    return result.error == pd::UnpackError::None && result.checksumGood;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BASE.exe NEW.exe [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    pd::PackageFiles base, target;
    std::string error;
    if (!pd::ReadPackageFiles(argv[1], base, error) ||
        !pd::ReadPackageFiles(argv[2], target, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path work =
        fs::temp_directory_path() / ("pd_delta_bench_" + std::to_string(getpid()));
    fs::create_directories(work);
    pd::DeltaCounts counts;
    std::vector<uint8_t> delta;
    const double diffSeconds = bench::BestSeconds(
        1, [&] { delta = pd::WriteDelta(base, target, pd::DefaultSuffixSorter(), &counts); });
    std::ofstream(work / "update.delta", std::ios::binary)
        .write(reinterpret_cast<const char*>(delta.data()),
               static_cast<std::streamsize>(delta.size()));
    if (!Unpack(argv[1], work / "base")) {
        std::fprintf(stderr, "the base package does not unpack\n");
        return 1;
    }

    bool unpacked = true;
    const double unpackSeconds =
        bench::BestSeconds(rounds, [&] { unpacked = unpacked && Unpack(argv[2], work / "full"); });
    const char* failure = nullptr;
    const double rebuildSeconds = bench::BestSeconds(rounds, [&] {
        fs::remove_all(work / "rebuilt");
        DiskHost host(work / "base", work / "rebuilt");
        const std::unique_ptr<pd::PackageBytes> bytes =
            pd::OpenFileBytes((work / "update.delta").string());
        if (const char* why = pd::ApplyDelta(*bytes, base.sha, host)) failure = why;
    });
    bool same = unpacked && !failure;
    for (const auto& [path, content] : target.files)
        same = same && ReadAll(OnDisk(work / "rebuilt", path)) == content;
    fs::remove_all(work);
    if (!same) {
        std::fprintf(stderr, "the rebuilt files differ from the new package's: %s\n",
                     failure ? failure : "contents");
        return 1;
    }

    uint64_t fileBytes = 0;
    for (const auto& [path, content] : target.files) fileBytes += content.size();
    std::printf("files: %zu (%.2f MB); %u unchanged, %u patched, %u whole; diff took %.2f s\n",
                target.files.size(), fileBytes / 1e6, counts.unchanged, counts.patched,
                counts.whole, diffSeconds);
    std::printf("download: delta %llu bytes, full package %llu bytes: %.2f %% (goal <= 5 %%)\n",
                static_cast<unsigned long long>(delta.size()),
                static_cast<unsigned long long>(target.size), 100.0 * delta.size() / target.size);
    std::printf("rebuild %.1f ms, unpack %.1f ms: ratio %.3f (goal <= 1)\n", rebuildSeconds * 1e3,
                unpackSeconds * 1e3, rebuildSeconds / unpackSeconds);
    bench::PrintSha256Speed(rounds);
    return 0;
}
