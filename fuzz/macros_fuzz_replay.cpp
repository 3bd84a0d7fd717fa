// Runs the folder macros' fuzz entry without a fuzzing engine, as an ordinary
// test: every file of the starting corpus, then deterministic mutations of
// them (flags, macro names cut and doubled, backslashes and dots).
//   macros_fuzz_replay CORPUS_DIR [MUTATIONS]   (default 20000 mutations)
// With MACROS_FUZZ_LAST=FILE set, each input is written to FILE before it
// runs, so the one that aborts can be looked at.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

class Mutator {
public:
    std::string Mutate(std::string text) {
        static const char* const kPieces[] = {
            "<",          ">",           "\\",         "\\\\",          "..",
            "..\\",       "<InstallDir>", "<Date=",     "<Date=7>",      "<WinDir>",
            "<RunTimeDir_", "<V>",        "<Loop>",     "<AbsoluteDir>", "\"",
            "|",          ",",           " ",          "\x81\\",        "<Windows Directory>"};
        const size_t size = text.size();
        switch (Below(5)) {
            case 0:  // new flags
                if (size > 0) text[0] = static_cast<char>(engine_());
                break;
            case 1:  // insert a piece
                text.insert(1 + Below(size), kPieces[Below(std::size(kPieces))]);
                break;
            case 2:  // remove a run
                if (size > 1) {
                    const size_t at = 1 + Below(size - 1);
                    text.erase(at, 1 + Below(8));
                }
                break;
            case 3:  // flip a byte
                if (size > 1) text[1 + Below(size - 1)] ^= static_cast<char>(1u << Below(8));
                break;
            default:  // duplicate a run
                if (size > 1) {
                    const size_t at = 1 + Below(size - 1);
                    text.insert(at, text.substr(at, 1 + Below(16)));
                }
        }
        if (text.size() > 4096) text.resize(4096);
        return text;
    }

private:
    uint32_t Below(size_t bound) {
        return bound == 0 ? 0 : static_cast<uint32_t>(engine_() % bound);
    }
    std::mt19937 engine_{20261213};
};

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void Run(const std::string& input) {
    if (std::getenv("MACROS_FUZZ_LAST")) std::ofstream(std::getenv("MACROS_FUZZ_LAST"), std::ios::binary) << input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]\n", argv[0]);
        return 2;
    }
    const long mutations = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 20000;
    std::vector<fs::path> paths;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(argv[1], error)) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) {
        std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> starters;
    for (const fs::path& path : paths) {
        starters.push_back(ReadFile(path));
        Run(starters.back());
    }
    Mutator mutator;
    for (long i = 0; i < mutations; ++i) {
        std::string input = starters[static_cast<size_t>(i) % starters.size()];
        for (long n = 0; n <= i % 4; ++n) input = mutator.Mutate(std::move(input));
        Run(input);
    }
    std::printf("%zu starting texts and %ld mutations ran\n", starters.size(), mutations);
    return 0;
}
