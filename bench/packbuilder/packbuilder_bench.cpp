// Package building against gzip, timed in the same run (the machines are
// shared and noisy, absolute times are not comparable):
//   packbuilder build --level 6 (every core) over a folder of ~200 MB of mixed
//   files (text-like and random, a few large, many medium and small), against
//   gzip -6 -c of a tar of the same folder (the tar is made before timing).
// Prints the time ratio (target below 1) and the size ratio (target at most
// 1.01). Usage: packbuilder_bench [--megabytes N] [--rounds N] [--block-size N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/bench_timing.h"

namespace {

namespace fs = std::filesystem;

// Text with a vocabulary and rhythm like source files and documents: a few
// thousand words drawn with a skewed frequency, numbers, line breaks.
class TextMaker {
public:
    explicit TextMaker(uint32_t variant) : random_(variant) {
        std::uniform_int_distribution<int> length(2, 10), letter('a', 'z');
        for (int i = 0; i < 4000; ++i) {
            std::string word;
            for (int n = length(random_); n > 0; --n)
                word.push_back(static_cast<char>(letter(random_)));
            words_.push_back(word);
        }
    }
    void Fill(std::vector<char>& out, size_t size) {
        out.clear();
        std::exponential_distribution<double> rank(1.0 / 300);
        int column = 0;
        while (out.size() < size) {
            const size_t pick =
                std::min<size_t>(static_cast<size_t>(rank(random_)), words_.size() - 1);
            const std::string& word =
                random_() % 11 == 0 ? std::to_string(random_() % 100000) : words_[pick];
            out.insert(out.end(), word.begin(), word.end());
            column += static_cast<int>(word.size()) + 1;
            if (column > 72) {
                out.push_back('\n');
                column = 0;
            } else {
                out.push_back(' ');
            }
        }
        out.resize(size);
    }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
};

void WriteFile(const fs::path& path, const std::vector<char>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fills `folder` with about `megabytes` MB: 45 % in four large files, 35 % in
// medium files of 0.5 to 4 MB, 20 % in small files of 1 to 64 KB; about
// one byte in three is random (already compressed data), the rest text.
uint64_t MakeData(const fs::path& folder, uint64_t megabytes) {
    const uint64_t total = megabytes << 20;
    TextMaker text(7);
    std::mt19937 random(11);
    std::vector<char> bytes;
    uint64_t made = 0;
    int32_t index = 0;
    auto add = [&](const std::string& where, size_t size, bool incompressible) {
        if (incompressible) {
            bytes.resize(size);
            for (char& byte : bytes) byte = static_cast<char>(random());
        } else {
            text.Fill(bytes, size);
        }
        WriteFile(folder / where /
                      ("file" + std::to_string(index++) + (incompressible ? ".bin" : ".txt")),
                  bytes);
        made += size;
    };
    for (int i = 0; i < 4; ++i) add("large", static_cast<size_t>(total * 45 / 400), i == 1);
    const uint64_t medium = made + total * 35 / 100;
    while (made < medium) add("medium", (512u << 10) + random() % (3584u << 10), random() % 3 == 0);
    while (made < total)
        add("small/s" + std::to_string(index % 20), 1024 + random() % (63u << 10),
            random() % 3 == 0);
    return made;
}

double Run(const std::string& command, int rounds) {
    return bench::BestSeconds(rounds, [&command] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t megabytes = 200;
    int rounds = 1;
    std::string blockSize;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--megabytes") megabytes = std::strtoull(argv[i + 1], nullptr, 10);
        if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
        if (option == "--block-size") blockSize = argv[i + 1];
    }
    const fs::path root = fs::temp_directory_path() /
                          ("pd_packbuilder_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "data");
    const fs::path stub = root / "stub.bin", package = root / "out.pkg", tar = root / "data.tar",
                   gz = root / "data.tar.gz";
    WriteFile(stub, std::vector<char>(4096, 'S'));
    std::printf("making %llu MB of mixed data...\n", static_cast<unsigned long long>(megabytes));
    const uint64_t bytes = MakeData(root / "data", megabytes);
    if (std::system(("tar cf '" + tar.string() + "' -C '" + root.string() + "' data").c_str()) !=
        0) {
        std::fprintf(stderr, "tar failed\n");
        return 1;
    }
    const std::string build =
        std::string(PD_PACKBUILDER_PATH) + " build --level 6 --out '" + package.string() +
        "' --stub '" + stub.string() + "' --dir '" + (root / "data").string() + "'" +
        (blockSize.empty() ? "" : " --block-size " + blockSize) + " > /dev/null";
    const std::string gzip = "gzip -6 -c '" + tar.string() + "' > '" + gz.string() + "'";
    // Warm the page cache for both readers before timing.
    Run("cat '" + tar.string() + "' > /dev/null", 1);
    const double gzipSeconds = Run(gzip, rounds);
    const double buildSeconds = Run(build, rounds);
    const double packageSize = static_cast<double>(fs::file_size(package));
    const double gzipSize = static_cast<double>(fs::file_size(gz));
    std::printf("data: %.1f MB in %s, %u cores\n", static_cast<double>(bytes) / 1048576,
                (root / "data").string().c_str(), std::thread::hardware_concurrency());
    std::printf("gzip -6 of the tar:  %7.2f s  %10.0f bytes\n", gzipSeconds, gzipSize);
    std::printf("packbuilder -6:      %7.2f s  %10.0f bytes\n", buildSeconds, packageSize);
    std::printf("time ratio (packbuilder / gzip): %.3f  (target < 1)\n",
                buildSeconds / gzipSeconds);
    std::printf("size ratio (packbuilder / gzip): %.4f  (target <= 1.01)\n",
                packageSize / gzipSize);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
