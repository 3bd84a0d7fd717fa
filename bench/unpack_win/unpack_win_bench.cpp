// The setup run's extraction on Windows (under Wine here) against references
// measured in the same run (the machines are shared and noisy, absolute times
// are not comparable):
//   unpack_win_bench
//       a package of 5,000 files of 20 KB in 50 folders, extracted by the setup
//       run's own unpacking (UnpackSetupPackage: the Win32 files, the stub's
//       progress bars in a shown window, the message pump), less the run of a
//       one-file package (the fixed pauses of the run), against a bare Win32
//       loop that makes the same folders and writes the same files with
//       CreateFile, WriteFile, SetFileTime and CloseHandle; target ratio <= 1.3.
//       The bare loop inflates nothing, so a second reference is the same loop
//       inflating each file from its zlib stream in memory first: where files
//       are cheap to create, inflating the 100 MB is most of what separates the
//       unpacker from the bare loop. Every unpacked file is hashed twice (as it
//       is written and as it is read back), so the speed of SHA-256 in the
//       stub's build follows.
//   unpack_win_bench --extract PKG DIR
//       the best of five extractions of PKG (less the fixed pauses), in
//       seconds on the last line (the unpacker alone, without a window, on
//       the line before); run.sh compares it with the native one.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/sha256_speed.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/setup/setup_run_unpack_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/setup/setup_context_win.h"
#include "tools/packbuilder/package_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kFiles = 5000;
constexpr int32_t kFolders = 50;
constexpr size_t kFileSize = 20 * 1024;
constexpr int32_t kRounds = 5;
// 1 January 2020, 12:00 (local).
constexpr uint32_t kDosDateTime = (40u << 9 | 1u << 5 | 1u) << 16 | (12u << 11);

double Now() {
    LARGE_INTEGER frequency = {};
    LARGE_INTEGER counter = {};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Text-like bytes: about as compressible as source text.
Bytes TextLike(size_t size, uint32_t variant) {
    static const char* const words[] = {"package", "volume", "stub", "trailer", "block",
                                        "inflate", "record", "header", "engine", "setup",
                                        "the", "a", "of", "and", "to", "file"};
    Bytes bytes;
    bytes.reserve(size + 16);
    uint32_t state = variant * 2654435761u + 1;
    while (bytes.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::string word = words[state % 16];
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(state % 11 == 0 ? '\n' : ' ');
    }
    bytes.resize(size);
    return bytes;
}

std::string FileName(int32_t index) {
    return "d" + std::to_string(index % kFolders) + "\\f" + std::to_string(index) + ".dat";
}

bool WritePackageFile(const pd::PackageContents& contents, const std::string& path) {
    Bytes bytes;
    std::string error;
    if (!pd::WritePackage(contents, bytes, error)) {
        std::fprintf(stderr, "building the package failed: %s\n", error.c_str());
        return false;
    }
    pd::Win32UnpackFiles files;
    files.Remove(path);
    return files.Append(path, bytes.data(), bytes.size()) == bytes.size();
}

pd::PackageContents Contents(int32_t count) {
    pd::PackageContents contents;
    contents.level = 6;
    for (int32_t i = 0; i < count; ++i) {
        pd::PackageFile file;
        file.name = FileName(i);
        file.content = TextLike(kFileSize, static_cast<uint32_t>(i));
        file.dosDateTime = kDosDateTime;
        contents.files.push_back(std::move(file));
    }
    contents.startFile = FileName(0);
    return contents;
}

void DeleteTree(const std::string& folder) { pd::DeleteFolderTree(folder); }

// The stub's window: two progress bars in a shown frame, as the setup run has.
// The setup run's context, as the stub would give it (no package of its own).
pd::SetupContext& SetupRun() {
    static pd::SetupContext run;
    return run;
}

void MakeProgressWindow() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HWND frame = CreateWindowExA(0, "STATIC", "unpack_win_bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 100, 100, 420, 160, nullptr, nullptr, nullptr, nullptr);
    pd::SetupContext& stub = SetupRun();
    stub.window.main = frame;
    stub.window.fileProgress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 380,
                                        20, frame, nullptr, nullptr, nullptr);
    stub.window.activityBar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 40, 380,
                                       20, frame, nullptr, nullptr, nullptr);
    stub.quiet = true;  // a box would be traced, never shown
    UpdateWindow(frame);
}

// The seconds of one extraction by the setup run's unpacking; negative when it failed.
double TimeExtraction(const std::string& package, const std::string& folder) {
    const double start = Now();
    const pd::SetupUnpackOutcome outcome = pd::UnpackSetupPackage(SetupRun(), package, folder, "");
    const double seconds = Now() - start;
    if (outcome.status != pd::SetupUnpackStatus::Complete || !outcome.checksumGood) {
        std::fprintf(stderr, "extraction of %s failed: %s\n", package.c_str(),
                     outcome.errorText.c_str());
        return -1;
    }
    return seconds;
}

// The unpacker with the Win32 files but no window: nothing pumped, no bars.
class SilentUi final : public pd::UnpackUi {
public:
    void PumpMessages() override {}
    void Wait(uint32_t) override {}
    uint32_t TickCount() override { return GetTickCount(); }
    void Trace(const std::string&) override {}
    uint32_t ProcessId() override { return 1; }
    void ErrorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool AskForDisk(const std::string&, const std::string&, const std::string&, int32_t) override {
        return false;
    }
    void EjectMedium(const std::string&) override {}
    void RegisterAutoPlayMessage() override {}
};

double TimeFilesOnly(const std::string& package, const std::string& folder) {
    pd::UnpackRequest request;
    request.packagePath = package;
    request.targetFolder = folder;
    pd::Win32UnpackFiles files;
    SilentUi ui;
    const double start = Now();
    const pd::UnpackResult result = pd::UnpackPackage(request, files, ui);
    const double seconds = Now() - start;
    return result.error == pd::UnpackError::None && result.checksumGood ? seconds : -1;
}

// The reference: the same folders and files, each file created, written,
// dated and closed through one handle. contentOf(i) gives file i's bytes.
template <typename ContentOf>
double TimeBareLoop(const pd::PackageContents& contents, const std::string& folder,
                    ContentOf contentOf) {
    FILETIME local = {};
    FILETIME utc = {};
    DosDateTimeToFileTime(static_cast<WORD>(kDosDateTime >> 16),
                          static_cast<WORD>(kDosDateTime & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &utc);
    const double start = Now();
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int32_t i = 0; i < kFolders; ++i) {
        CreateDirectoryA((folder + "\\d" + std::to_string(i)).c_str(), nullptr);
    }
    for (size_t i = 0; i < contents.files.size(); ++i) {
        const Bytes* content = contentOf(i);
        if (content == nullptr) return -1;
        const std::string path = folder + "\\" + contents.files[i].name;
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return -1;
        DWORD written = 0;
        WriteFile(handle, content->data(), static_cast<DWORD>(content->size()), &written, nullptr);
        SetFileTime(handle, nullptr, nullptr, &utc);
        CloseHandle(handle);
    }
    return Now() - start;
}

double TimeBareLoop(const pd::PackageContents& contents, const std::string& folder) {
    return TimeBareLoop(contents, folder, [&](size_t i) { return &contents.files[i].content; });
}

// Each file's content as one zlib stream at the package's level.
std::vector<Bytes> CompressedContents(const pd::PackageContents& contents) {
    std::vector<Bytes> streams;
    for (const pd::PackageFile& file : contents.files) {
        uLongf size = compressBound(static_cast<uLong>(file.content.size()));
        Bytes stream(size);
        if (compress2(stream.data(), &size, file.content.data(),
                      static_cast<uLong>(file.content.size()), contents.level) != Z_OK) {
            return {};
        }
        stream.resize(size);
        streams.push_back(std::move(stream));
    }
    return streams;
}

// The bare loop, inflating each file from its stream in memory before writing it.
double TimeBareLoopInflating(const pd::PackageContents& contents,
                             const std::vector<Bytes>& streams, const std::string& folder) {
    Bytes content(kFileSize);
    return TimeBareLoop(contents, folder, [&](size_t i) -> const Bytes* {
        uLongf size = static_cast<uLongf>(content.size());
        const bool good = uncompress(content.data(), &size, streams[i].data(),
                                     static_cast<uLong>(streams[i].size())) == Z_OK;
        return good && size == content.size() ? &content : nullptr;
    });
}

std::string TempFolder() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    std::string folder = path;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder + "\\pd_unpack_win_bench_" + std::to_string(GetCurrentProcessId());
}

// The fixed pauses of a run: the extraction of a one-file package.
double FixedPauses(const std::string& root) {
    const std::string one = root + "\\one.exe";
    if (!WritePackageFile(Contents(1), one)) return -1;
    const double seconds = TimeExtraction(one, root + "\\one");
    DeleteTree(root + "\\one");
    return seconds;
}

int RunManyFiles() {
    const std::string root = TempFolder();
    CreateDirectoryA(root.c_str(), nullptr);
    const pd::PackageContents contents = Contents(kFiles);
    const std::string package = root + "\\many.exe";
    if (!WritePackageFile(contents, package)) return 1;
    const std::vector<Bytes> streams = CompressedContents(contents);
    const double pauses = FixedPauses(root);
    double bestBare = 1e30;
    double bestBareInflating = 1e30;
    double bestUnpack = 1e30;
    double bestFilesOnly = 1e30;
    bool good = pauses >= 0 && streams.size() == contents.files.size();
    // Alternating rounds, each into a fresh folder; removing one is not timed.
    for (int32_t round = 0; round < kRounds && good; ++round) {
        const std::string bare = root + "\\bare" + std::to_string(round);
        const std::string unpacked = root + "\\unpacked" + std::to_string(round);
        const double bareSeconds = TimeBareLoop(contents, bare);
        DeleteTree(bare);
        const double bareInflatingSeconds = TimeBareLoopInflating(contents, streams, bare);
        const double unpackSeconds = TimeExtraction(package, unpacked);
        const double filesOnlySeconds = TimeFilesOnly(package, unpacked + "_files");
        good = bareSeconds > 0 && bareInflatingSeconds > 0 && unpackSeconds > 0 &&
               filesOnlySeconds > 0;
        bestBare = std::min(bestBare, bareSeconds);
        bestBareInflating = std::min(bestBareInflating, bareInflatingSeconds);
        bestUnpack = std::min(bestUnpack, unpackSeconds - pauses);
        bestFilesOnly = std::min(bestFilesOnly, filesOnlySeconds);
        DeleteTree(bare);
        DeleteTree(unpacked);
        DeleteTree(unpacked + "_files");
    }
    DeleteTree(root);
    if (!good) return 1;
    std::printf("fixed pauses of a run (one-file package): %.3f s\n", pauses);
    std::printf("%-44s %8.3f s  bare loop %8.3f s  ratio %6.3f  (target <= 1.3)\n",
                "5,000 files of 20 KB, extraction", bestUnpack, bestBare, bestUnpack / bestBare);
    std::printf("%-44s %8.3f s  bare loop %8.3f s  ratio %6.3f\n",
                "  of which the unpacker alone (no window)", bestFilesOnly, bestBare,
                bestFilesOnly / bestBare);
    std::printf("%-44s %8.3f s  inflating %8.3f s  ratio %6.3f\n",
                "  against the bare loop that also inflates", bestUnpack, bestBareInflating,
                bestUnpack / bestBareInflating);
    // The stub's own build of SHA-256 (its libraries are built for size).
    bench::PrintSha256Speed(kRounds);
    return 0;
}

int RunExtract(const std::string& package, const std::string& folder) {
    const std::string root = TempFolder();
    CreateDirectoryA(root.c_str(), nullptr);
    const double pauses = FixedPauses(root);
    DeleteTree(root);
    double best = 1e30;
    double bestFilesOnly = 1e30;
    for (int32_t round = 0; round < kRounds; ++round) {
        const std::string target = folder + std::to_string(round);
        const double seconds = TimeExtraction(package, target);
        DeleteTree(target);
        const double filesOnly = TimeFilesOnly(package, target);
        DeleteTree(target);
        if (seconds < 0 || filesOnly < 0 || pauses < 0) return 1;
        best = std::min(best, seconds - pauses);
        bestFilesOnly = std::min(bestFilesOnly, filesOnly);
    }
    std::printf("unpacker alone (no window): %.3f s\n", bestFilesOnly);
    std::printf("%.4f\n", best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    MakeProgressWindow();
    if (argc == 4 && std::string(argv[1]) == "--extract") return RunExtract(argv[2], argv[3]);
    return RunManyFiles();
}
