// Runs a delta fuzz entry without a fuzzing engine, as an ordinary test:
// every file of the starting corpus, then deterministic mutations of them
// aimed at the length, size and control fields a delta holds.
//   NAME_fuzz_replay CORPUS_DIR [MUTATIONS]   replay (default 20000 mutations)
//   NAME_fuzz_replay --write-corpus DIR        writes the starting corpus
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/delta_fuzz_base.h"
#include "fuzz/replay_driver.h"
#include "tools/deltabuilder/delta_writer.h"

namespace {

namespace fs = std::filesystem;
using pd::fuzz::Bytes;

pd::PackageFiles Package(const pd::fuzz::FuzzFiles& files, const char* name) {
    pd::PackageFiles package;
    for (const auto& [path, content] : files) package.files[path] = content;
    package.sha = pd::Sha256Of(name);
    package.size = 4321;
    pd::TGFileInfo info;
    package.description = pd::DeltaDescription("setup.exe*/quiet", info);
    return package;
}

int WriteCorpus(const fs::path& folder) {
    const pd::fuzz::FuzzFiles base = pd::fuzz::DeltaFuzzBase();
    pd::fuzz::FuzzFiles wholeOnly;
    for (const auto& [path, content] : pd::fuzz::DeltaFuzzTarget())
        wholeOnly["whole\\" + path] = content;
    const struct {
        const char* name;
        pd::fuzz::FuzzFiles target;
    } starters[] = {{"patches.delta", pd::fuzz::DeltaFuzzTarget()},
                    {"unchanged.delta", base},
                    {"whole.delta", wholeOnly}};
    fs::create_directories(folder);
    for (const auto& starter : starters) {
        const Bytes bytes = pd::WriteDelta(Package(base, "base"), Package(starter.target, "target"),
                                           pd::SuffixSorter::Own);
        std::ofstream(folder / starter.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

// Deterministic on every platform: only the engine's raw output is used.
class Mutator {
public:
    Bytes Mutate(Bytes bytes) {
        static const uint64_t interesting[] = {0,          1,          2,
                                               8,          23,         24,
                                               25,         0x7FFFFFFF, 0x80000000,
                                               0xFFFFFFFF, 1u << 26,   (1u << 26) + 1,
                                               UINT64_MAX, INT64_MAX,  ~uint64_t{23}};
        const size_t size = bytes.size();
        switch (Below(6)) {
            case 0:  // flip bits
                for (uint32_t n = 1 + Below(4); n > 0 && size > 0; --n)
                    bytes[Below(size)] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:  // a 64-bit or a 16-bit field anywhere
                if (size >= 8) {
                    const uint64_t value = interesting[Below(std::size(interesting))];
                    const size_t width = Below(2) == 0 ? 8 : 2;
                    const size_t at = Below(size - width + 1);
                    for (size_t i = 0; i < width; ++i)
                        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
                }
                break;
            case 2:  // a byte of the header (hashes, counts) or a kind
                if (size > 0)
                    bytes[Below(std::min<size_t>(size, 130))] = static_cast<uint8_t>(engine_());
                break;
            case 3:  // cut
                bytes.resize(Below(size + 1));
                break;
            case 4:  // insert
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(Below(size + 1)),
                             1 + Below(16), static_cast<uint8_t>(engine_()));
                break;
            default:  // remove
                if (size > 0) {
                    const size_t at = Below(size);
                    const size_t count = std::min<size_t>(1 + Below(64), size - at);
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
                }
        }
        return bytes;
    }

private:
    uint32_t Below(size_t bound) {
        return bound == 0 ? 0 : static_cast<uint32_t>(engine_() % bound);
    }
    std::mt19937 engine_{20261214};
};

}  // namespace

int main(int argc, char** argv) {
    pd::fuzz::ReplayOptions options;
    options.stacked = 3;
    options.starters = "deltas";
    options.writeCorpus = WriteCorpus;
    return pd::fuzz::RunReplay(argc, argv, options,
                               [](const std::vector<Bytes>&) { return Mutator(); });
}
