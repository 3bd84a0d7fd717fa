// Runs the unpacker's fuzz entry without a fuzzing engine, as an ordinary
// test: every file of the starting corpus, then deterministic mutations of them
// aimed at the lengths, offsets and trailer fields a package holds.
//   unpack_fuzz_replay CORPUS_DIR [MUTATIONS]   replay (default 3000 mutations)
//   unpack_fuzz_replay --write-corpus DIR        writes the starting corpus
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/replay_driver.h"
#include "packlauncher/package/package_format.h"
#include "tools/packbuilder/package_writer.h"

namespace {

namespace fs = std::filesystem;
using pd::fuzz::Bytes;

// A small stand-in for the stub: "MZ", "PE" at 256.
Bytes StubImage() {
    Bytes image(300, 0);
    image[0] = 'M';
    image[1] = 'Z';
    image[pd::kPeHeaderOffset] = 'P';
    image[pd::kPeHeaderOffset + 1] = 'E';
    return image;
}

pd::PackageFile File(const std::string& name, const std::string& text) {
    pd::PackageFile file;
    file.name = name;
    file.content.assign(text.begin(), text.end());
    file.dosDateTime = 0x5A8C6000;
    return file;
}

pd::PackageContents StarterContents(int32_t level) {
    pd::PackageContents contents;
    contents.stub = StubImage();
    contents.files = {File("readme.txt", "A small package for the unpacker's fuzzing.\r\n"),
                      File("bin\\tool.exe", std::string(300, 'x') + "tool"), File("empty.txt", "")};
    contents.startFile = "bin\\tool.exe";
    contents.startParameters = "/S";
    contents.level = level;
    contents.blockSize = 128;  // tool.exe spans three blocks
    return contents;
}

int WriteCorpus(const fs::path& folder) {
    // Only the sealed starter keeps its checksum and integrity record: a mutation
    // of the others reaches the block reader instead of failing the checks.
    struct Starter {
        const char* name;
        pd::PackageContents contents;
        bool sealed = false;
    };
    std::vector<Starter> starters = {{"stored.pkg", StarterContents(0)},
                                     {"compressed.pkg", StarterContents(9)},
                                     {"sealed.pkg", StarterContents(9), true}};
    pd::PackageContents span = StarterContents(6);
    span.flags = pd::kFlagMoreVolumes | pd::kFlagSpanCd;
    starters.push_back({"span_first_volume.pkg", span});
    pd::PackageContents internet = StarterContents(9);
    internet.languageTable = "||English|Charset=0|FontSize=8||";
    internet.packageInfo = "|http://updates|app.info|Agent.exe||0|";
    internet.downloadInfo = "|http://host|setup.exe|0||1234|";
    starters.push_back({"three_headers.pkg", internet});

    fs::create_directories(folder);
    for (const Starter& starter : starters) {
        Bytes bytes;
        std::string error;
        if (!pd::WritePackage(starter.contents, bytes, error)) {
            std::fprintf(stderr, "%s: %s\n", starter.name, error.c_str());
            return 1;
        }
        if (!starter.sealed) {
            const size_t trailer = bytes.size() - pd::kTrailerSize;
            pd::PutLittleEndian32(&bytes[trailer + 16], pd::kNoChecksum);
            pd::PutLittleEndian32(&bytes[trailer + 20], 0);
            pd::PutLittleEndian32(&bytes[trailer + 24], 0);
        }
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
        static const uint32_t interesting[] = {
            0,          1,          3,          4,          74,         75,         0x7FFFFFFF,
            0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFF0, 0x4A3B2C1D, 0x31435243, 1234};
        const size_t size = bytes.size();
        switch (Below(6)) {
            case 0:  // flip bits
                for (uint32_t n = 1 + Below(4); n > 0 && size > 0; --n)
                    bytes[Below(size)] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:  // a 32-bit field anywhere
                if (size >= 4)
                    Put(bytes, Below(size - 3), interesting[Below(std::size(interesting))]);
                break;
            case 2:  // a field of the trailer, or its size
                if (size >= pd::kTrailerSize) {
                    static const size_t fields[] = {0, 4, 8, 12, 16, 20, 24, 64, 70};
                    const uint32_t value = Below(2) == 0
                                               ? interesting[Below(std::size(interesting))]
                                               : static_cast<uint32_t>(size + Below(9) - 4);
                    Put(bytes, size - pd::kTrailerSize + fields[Below(std::size(fields))], value);
                }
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
    static void Put(Bytes& bytes, size_t at, uint32_t value) {
        pd::PutLittleEndian32(&bytes[at], value);
    }
    std::mt19937 engine_{20240601};
};

}  // namespace

int main(int argc, char** argv) {
    pd::fuzz::ReplayOptions options;
    options.defaultMutations = 3000;
    options.stacked = 3;
    options.starters = "packages";
    options.writeCorpus = WriteCorpus;
    return pd::fuzz::RunReplay(argc, argv, options,
                               [](const std::vector<Bytes>&) { return Mutator(); });
}
