// What every replay driver shares: runs a fuzz entry without a fuzzing
// engine, as an ordinary test, over every file of a starting corpus and then
// over deterministic mutations of them. The drivers differ in how they mutate
// (each aims at its own format's fields) and in how they write their corpus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace pd::fuzz {

using Bytes = std::vector<uint8_t>;

struct ReplayOptions {
    long defaultMutations = 20000;
    long stacked = 3;           // input i gets 1 + i % stacked mutations on top of each other
    const char* starters = "";  // what the corpus holds, for the summary line
    // Answers "--write-corpus DIR" when set.
    int (*writeCorpus)(const std::filesystem::path& folder) = nullptr;
};

inline Bytes ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// NAME_fuzz_replay CORPUS_DIR [MUTATIONS]; with a corpus writer also
// NAME_fuzz_replay --write-corpus DIR. `makeMutator(starters)` gives an object
// whose Mutate(Bytes) returns a changed copy.
template <class MakeMutator>
int RunReplay(int argc, char** argv, const ReplayOptions& options, MakeMutator makeMutator) {
    namespace fs = std::filesystem;
    if (options.writeCorpus != nullptr && argc == 3 && std::string(argv[1]) == "--write-corpus")
        return options.writeCorpus(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]%s\n", argv[0],
                     options.writeCorpus != nullptr ? " | --write-corpus DIR" : "");
        return 2;
    }
    const long mutations = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : options.defaultMutations;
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
    std::vector<Bytes> starters;
    for (const fs::path& path : paths) {
        starters.push_back(ReadWholeFile(path));
        LLVMFuzzerTestOneInput(starters.back().data(), starters.back().size());
    }
    auto mutator = makeMutator(starters);
    for (long i = 0; i < mutations; ++i) {
        Bytes input = starters[static_cast<size_t>(i) % starters.size()];
        for (long n = 0; n <= i % options.stacked; ++n) input = mutator.Mutate(std::move(input));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu starting %s and %ld mutations ran\n", starters.size(), options.starters,
                mutations);
    return 0;
}

}  // namespace pd::fuzz
