// The differ and writer against the stub's applier: a table of changes to a
// package's files, each rebuilt exactly with either suffix sorter, and the two
// sorters' suffix arrays compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_apply.h"
#include "tests/unit/packlauncher/delta/delta_test_host.h"
#include "tools/deltabuilder/delta_writer.h"
#include "tools/deltabuilder/file_diff.h"
#include "tools/deltabuilder/suffix_sort.h"

namespace pd {
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that look like a program: runs of a few recurring words with
// addresses between them, so matches are long but not everywhere.
Bytes ProgramLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {
        "\x48\x89\x5c\x24", "\xe8\x00\x00\x00", "mov ", "call ", "\x0f\x1f\x44\x00\x00", "ret\n",
        "push rbp "};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const std::string word = kWords[random() % 7];
        bytes.insert(bytes.end(), word.begin(), word.end());
        for (int i = random() % 3; i > 0; --i) bytes.push_back(static_cast<uint8_t>(random()));
    }
    bytes.resize(size);
    return bytes;
}

Bytes Random(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

std::vector<SuffixSorter> Sorters() {
    std::vector<SuffixSorter> sorters = {SuffixSorter::Own};
    if (HasSuffixSorter(SuffixSorter::DivSufSort)) sorters.push_back(SuffixSorter::DivSufSort);
    return sorters;
}

struct Rebuilt {
    Bytes delta;
    DeltaCounts counts;
    test::MemoryDeltaHost host;
    const char* error = nullptr;
};

Rebuilt RoundTrip(const PackageFiles& base, const PackageFiles& target, SuffixSorter sorter) {
    Rebuilt out;
    out.delta = WriteDelta(base, target, sorter, &out.counts);
    for (const auto& [path, content] : base.files) out.host.base[path] = content;
    out.error = ApplyDelta(MemoryPackageBytes(out.delta), base.sha, out.host);
    return out;
}

PackageFiles Package(FileSet files, const char* name) {
    PackageFiles package;
    package.files = std::move(files);
    package.sha = Sha256Of(name);
    package.size = 1000;
    return package;
}

TEST(DeltaRoundTripTest, EveryKindOfChangeRebuildsExactlyWithEitherSorter) {
    const Bytes program = ProgramLike(200000, 1);
    const Bytes large = ProgramLike(3u << 20, 2);
    const FileSet base = {{"app.exe", program},
                          {"data\\large.bin", large},
                          {"readme.txt", Bytes(500, 'r')},
                          {"old name.txt", ProgramLike(4000, 3)},
                          {"gone.txt", Bytes(10, 'g')},
                          {"empty.txt", {}},
                          {"becomes empty.txt", ProgramLike(300, 4)}};
    struct Case {
        const char* name;
        void (*change)(FileSet&);
        uint32_t patched;  // how many files the delta patches (the others come whole or unchanged)
    };
    const Case cases[] = {
        {"none", [](FileSet&) {}, 0},
        {"appended", [](FileSet& f) { f["app.exe"].resize(f["app.exe"].size() + 3000, 7); }, 1},
        {"inserted in the middle",
         [](FileSet& f) {
             Bytes& file = f["app.exe"];
             const Bytes insert = ProgramLike(5000, 9);
             file.insert(file.begin() + 100000, insert.begin(), insert.end());
         },
         1},
        {"removed", [](FileSet& f) { f.erase("gone.txt"); }, 0},
        {"renamed",
         [](FileSet& f) {
             f["new name.txt"] = f["old name.txt"];
             f.erase("old name.txt");
         },
         0},
        {"one byte", [](FileSet& f) { f["app.exe"][123456] ^= 0xff; }, 1},
        // Nothing matches: the patch would be no smaller, so the file comes whole.
        {"all bytes",
         [](FileSet& f) {
             for (uint8_t& byte : f["app.exe"]) byte = static_cast<uint8_t>(byte + 1);
         },
         0},
        {"empty file",
         [](FileSet& f) {
             f["becomes empty.txt"].clear();
             f["new empty.txt"];
         },
         0},
        {"large file",
         [](FileSet& f) {
             Bytes& file = f["data\\large.bin"];
             for (size_t at = 1000; at < file.size(); at += 400000) file[at] ^= 0x55;
         },
         1},
        {"new random file", [](FileSet& f) { f["random.bin"] = Random(70000, 5); }, 0},
    };
    for (const Case& c : cases) {
        FileSet files = base;
        c.change(files);
        const PackageFiles target = Package(files, "target");
        Bytes first;
        for (const SuffixSorter sorter : Sorters()) {
            Rebuilt rebuilt = RoundTrip(Package(base, "base"), target, sorter);
            ASSERT_EQ(rebuilt.error, nullptr) << c.name << ": " << rebuilt.error;
            EXPECT_EQ(rebuilt.host.rebuilt.size(), files.size()) << c.name;
            for (const auto& [path, content] : files)
                EXPECT_EQ(rebuilt.host.rebuilt[path], content) << c.name << " " << path;
            EXPECT_EQ(rebuilt.counts.patched, c.patched) << c.name;
            // Patches are small: the change, not the file.
            if (c.patched == 1) EXPECT_LT(rebuilt.delta.size(), 20000u) << c.name;
            // The same suffix order gives the same patch, byte for byte.
            if (first.empty())
                first = rebuilt.delta;
            else
                EXPECT_EQ(rebuilt.delta, first) << c.name;
        }
    }
}

TEST(DeltaRoundTripTest, OurSuffixSortAgreesWithLibdivsufsort) {
    if (!HasSuffixSorter(SuffixSorter::DivSufSort)) GTEST_SKIP() << "built without libdivsufsort";
    const std::vector<Bytes> inputs = {
        {},
        {7},
        {1, 1},
        {2, 1},
        Bytes(1000, 'a'),
        Random(5000, 1),
        ProgramLike(100000, 2),
        Bytes{'m', 'i', 's', 's', 'i', 's', 's', 'i', 'p', 'p', 'i'},
        [] {
            Bytes periodic;
            for (int i = 0; i < 30000; ++i)
                periodic.push_back(static_cast<uint8_t>("abcab"[i % 5]));
            return periodic;
        }()};
    for (const Bytes& input : inputs) {
        EXPECT_EQ(SortSuffixes(input.data(), input.size(), SuffixSorter::Own),
                  SortSuffixes(input.data(), input.size(), SuffixSorter::DivSufSort))
            << input.size();
    }
    for (uint32_t seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        Bytes input(1 + random() % 64);
        for (uint8_t& byte : input) byte = static_cast<uint8_t>('a' + random() % (1 + seed % 4));
        EXPECT_EQ(SortSuffixes(input.data(), input.size(), SuffixSorter::Own),
                  SortSuffixes(input.data(), input.size(), SuffixSorter::DivSufSort))
            << seed;
    }
}

TEST(DeltaRoundTripTest, FilesAboveTheCapComeWholeAndAreStreamed) {
    // Only the decision is checked here: the cap itself is 64 MB.
    Bytes big(static_cast<size_t>(kMaxPatchedFile) + 1, 0);
    FileSet baseFiles = {{"big.bin", big}};
    big[5] = 1;
    FileSet targetFiles = {{"big.bin", big}};
    Rebuilt rebuilt =
        RoundTrip(Package(baseFiles, "base"), Package(targetFiles, "target"), SuffixSorter::Own);
    ASSERT_EQ(rebuilt.error, nullptr) << rebuilt.error;
    EXPECT_EQ(rebuilt.counts.whole, 1u);
    EXPECT_EQ(rebuilt.host.rebuilt["big.bin"], big);
}

}  // namespace
}  // namespace pd
