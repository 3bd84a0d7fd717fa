// Extraction speed and memory, against references measured in the same run
// (the machines are shared and noisy, absolute times are not comparable):
//   - UnpackPackage (standard-library files, written into a temporary folder)
//     against reading the same blocks and inflating them with the inflate
//     library alone into a reused buffer, writing nothing; target ratio <= 1.25;
//   - the peak resident memory of an extraction (a separate process) for a
//     package whose largest file is 10 MB and one whose largest is 120 MB;
//     target: both below 64 MB and about equal.
// The package holds about 200 MB of mixed files: text-like (compressible) and
// random (incompressible), one large file and many small ones.
//   unpack_bench                         the whole benchmark
//   unpack_bench --extract-only PKG DIR  one extraction (the measured child)
//   unpack_bench --write-mixed PKG       writes the 200 MB mixed package
//   unpack_bench --time-extract PKG DIR  the best of three extractions, in seconds
// (the last two serve bench/unpack_win/run.sh, which compares the extraction
// under Wine with the native one).
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_timing.h"
#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/silent_unpack_ui.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_files_std.h"
#include "tools/packbuilder/package_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kMB = 1000 * 1000;

// Shows the unpacker's boxes on stderr.
class QuietUi final : public pd::SilentUnpackUi {
public:
    void ErrorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// Words from a small vocabulary: compresses about as well as source text.
Bytes TextLike(size_t size, std::mt19937& random) {
    static const char* const words[] = {"package", "volume", "stub",   "trailer", "block",
                                        "inflate", "record", "header", "engine",  "setup",
                                        "the",     "a",      "of",     "and",     "to",
                                        "file",    "folder", "drive",  "disk",    "agent"};
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const std::string word = words[random() % std::size(words)];
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(random() % 12 == 0 ? '\n' : ' ');
    }
    bytes.resize(size);
    return bytes;
}

Bytes RandomBytes(size_t size, std::mt19937& random) {
    Bytes bytes(size);
    for (size_t i = 0; i + 4 <= size; i += 4) pd::PutLittleEndian32(&bytes[i], random());
    return bytes;
}

pd::PackageFile File(const std::string& name, Bytes content) {
    pd::PackageFile file;
    file.name = name;
    file.content = std::move(content);
    return file;
}

// About 200 MB: the large file (its size given), ten 2 MB text files,
// random 1 MB files, and 2000 small files of both kinds; filled up with
// 10 MB text files to the same total whatever the large file's size.
pd::PackageContents MixedContents(size_t largest) {
    std::mt19937 random(7);
    pd::PackageContents contents;
    contents.level = 6;
    size_t total = 0;
    auto add = [&](const std::string& name, Bytes content) {
        total += content.size();
        contents.files.push_back(File(name, std::move(content)));
    };
    add("large\\large.dat", TextLike(largest, random));
    for (int i = 0; i < 10; ++i)
        add("text\\t" + std::to_string(i) + ".txt", TextLike(2 * kMB, random));
    for (int i = 0; i < 30; ++i)
        add("random\\r" + std::to_string(i) + ".bin", RandomBytes(kMB, random));
    for (int i = 0; i < 2000; ++i) {
        const size_t size = 1000 + random() % 40000;
        add("small\\s" + std::to_string(i) + (i % 3 == 0 ? ".bin" : ".txt"),
            i % 3 == 0 ? RandomBytes(size, random) : TextLike(size, random));
    }
    for (int i = 0; total < 200 * kMB; ++i) {
        add("fill\\f" + std::to_string(i) + ".txt",
            TextLike(std::min<size_t>(10 * kMB, largest), random));
    }
    contents.startFile = "text\\t0.txt";
    return contents;
}

bool BuildPackage(size_t largest, const fs::path& path, size_t& contentBytes) {
    const pd::PackageContents contents = MixedContents(largest);
    contentBytes = 0;
    for (const pd::PackageFile& file : contents.files) contentBytes += file.content.size();
    Bytes bytes;
    std::string error;
    if (!pd::WritePackage(contents, bytes, error)) {
        std::fprintf(stderr, "building the package failed: %s\n", error.c_str());
        return false;
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return true;
}

pd::UnpackResult Extract(const std::string& package, const std::string& folder) {
    pd::UnpackRequest request;
    request.packagePath = package;
    request.targetFolder = folder;
    pd::StdUnpackFiles files;
    QuietUi ui;
    return pd::UnpackPackage(request, files, ui);
}

// The reference: the same blocks read in the same chunks and inflated by
// the inflate library into one reused buffer; nothing is written. Returns the bytes inflated.
uint64_t InflateOnly(const std::string& package) {
    const auto bytes = pd::OpenFileBytes(package);
    pd::TGFileInfo info;
    info.Load(*bytes);
    const uint64_t limit = info.PackageEnd() - info.Trailer().trailerSize;
    uint64_t position = info.Trailer().dataStart;  // past the header strings
    Bytes block;
    Bytes output(2 * pd::kDefaultBlockSize);
    uint64_t inflated = 0;
    z_stream stream{};
    inflateInit(&stream);
    while (position + 4 <= limit) {
        uint8_t field[4];
        bytes->ReadAt(position, field, 4);
        const int32_t length = static_cast<int32_t>(pd::GetLittleEndian32(field));
        const size_t size =
            static_cast<size_t>(length < 0 ? -static_cast<int64_t>(length) : length);
        block.resize(size);
        for (size_t done = 0; done < size;) {
            const size_t count = std::min(pd::kReadChunkSize, size - done);
            bytes->ReadAt(position + 4 + done, block.data() + done, count);
            done += count;
        }
        position += 4 + size;
        if (length < 0) {
            inflated += size;
            continue;
        }
        inflateReset(&stream);
        stream.next_in = block.data();
        stream.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            result = inflate(&stream, Z_NO_FLUSH);
            inflated += output.size() - stream.avail_out;
        }
    }
    inflateEnd(&stream);
    return inflated;
}

// The peak resident memory of this process in kilobytes (VmHWM: it starts
// afresh at exec, unlike the rusage figure, which keeps the forking parent's).
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The peak resident memory, in MB, of one extraction in a separate process.
double ExtractionPeakMB(const std::string& package, const std::string& folder) {
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --extract-only '" +
                                package + "' '" + folder + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return -1;
    long kilobytes = -1;
    if (std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
    if (pclose(child) != 0 || kilobytes <= 0) {
        std::fprintf(stderr, "the extraction child failed\n");
        return -1;
    }
    return static_cast<double>(kilobytes) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-mixed") {
        size_t contentBytes = 0;
        return BuildPackage(120 * kMB, argv[2], contentBytes) ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--time-extract") {
        bool good = true;
        double seconds = 1e30;
        for (int round = 0; round < 3; ++round) {
            // Removing a round's files is not timed.
            const std::string target = std::string(argv[3]) + std::to_string(round);
            seconds = std::min(seconds, bench::BestSeconds(1, [&] {
                good = good && Extract(argv[2], target).error == pd::UnpackError::None;
            }));
            fs::remove_all(target);
        }
        std::printf("%.4f\n", seconds);
        return good ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--extract-only") {
        const pd::UnpackResult result = Extract(argv[2], argv[3]);
        std::printf("%ld\n", PeakKilobytes());
        return result.error == pd::UnpackError::None && result.checksumGood ? 0 : 1;
    }
    const fs::path root =
        fs::temp_directory_path() / ("pd_unpack_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string large = (root / "large.pkg").string();
    const std::string medium = (root / "medium.pkg").string();
    const std::string out = (root / "out").string();
    size_t largeBytes = 0, mediumBytes = 0;
    int exitCode = 1;
    if (BuildPackage(120 * kMB, large, largeBytes) && BuildPackage(10 * kMB, medium, mediumBytes)) {
        std::printf("package: %.1f MB of files, %.1f MB packed\n", largeBytes / 1e6,
                    fs::file_size(large) / 1e6);
        bool good = true;
        // Each round extracts into a folder of its own, so that removing the
        // previous round's files is not timed.
        int round = 0;
        const double unpack = bench::BestSeconds(3, [&] {
            const pd::UnpackResult result = Extract(large, out + std::to_string(++round));
            good = good && result.error == pd::UnpackError::None;
        });
        for (int i = 1; i <= round; ++i) fs::remove_all(out + std::to_string(i));
        uint64_t inflated = 0;
        const double reference = bench::BestSeconds(3, [&] { inflated = InflateOnly(large); });
        std::printf("%-34s %10.2f ms  reference %10.2f ms  ratio %8.4f%s\n",
                    "UnpackPackage vs inflate alone", unpack * 1e3, reference * 1e3,
                    unpack / reference, good ? "" : "  (EXTRACTION FAILED)");
        std::printf("%-34s %10.1f MB/s reference %10.1f MB/s\n", "  throughput (inflated bytes)",
                    inflated / unpack / 1e6, inflated / reference / 1e6);

        fs::remove_all(out);
        const double peakMedium = ExtractionPeakMB(medium, out + "_medium");
        const double peakLarge = ExtractionPeakMB(large, out + "_large");
        std::printf(
            "%-34s %10.1f MB (largest file 10 MB)  %10.1f MB (largest file 120 MB)  ratio %8.4f\n",
            "extraction peak memory", peakMedium, peakLarge, peakLarge / peakMedium);
        exitCode = good && peakMedium > 0 && peakLarge > 0 ? 0 : 1;
    }
    fs::remove_all(root);
    return exitCode;
}
