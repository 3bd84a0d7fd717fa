#include "packlauncher/setup/setup_run_temp_win.h"

#include <windows.h>

#include <cctype>
#include <optional>
#include <vector>

#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"

namespace pd {

namespace {

constexpr char kCandidateDrives[] = {'C', 'D', 'E'};
constexpr char kProbeFile[] = "~aa.tmp";

bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string RootOf(const std::string& path) { return path.substr(0, 3); }

// Free space seen from a test folder on the drive; none when the test file
// cannot be written there.
std::optional<uint64_t> MeasureDrive(char letter) {
    std::string candidate = std::string(1, letter) + ":\\TEMP";
    if (!CreatePrivateFolder(candidate)) {
        // "X:\TEMP" is there already: probe in a fresh folder inside it.
        candidate = FolderExists(candidate) ? MakeFreshFolder(candidate + "\\TEMP", RandomSuffix)
                                            : std::string();
        if (candidate.empty()) return std::nullopt;
    }
    const std::string probe = candidate + "\\" + kProbeFile;
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, "aa", 2, &written, nullptr);
        CloseHandle(file);
    }
    std::optional<uint64_t> free;
    if (GetFileAttributesA(probe.c_str()) != INVALID_FILE_ATTRIBUTES) free = FreeBytesOf(candidate);
    DeleteFolderTree(candidate);
    return free;
}

struct TempDriveChoice {
    bool measured = false;
    std::string altBase;  // empty: no other drive
};

TempDriveChoice& Choice() {
    static TempDriveChoice choice;
    return choice;
}

}  // namespace

std::optional<int32_t> RandomSuffix() {
    uint32_t value = 0;
    if (!SystemRandom(&value, sizeof value)) return std::nullopt;
    return static_cast<int32_t>(10000 + value % 90001);
}

std::string MakeFreshFolder(const std::string& base, const RandomNumberSource& random) {
    for (int attempt = 0; attempt < kFreshFolderTries; ++attempt) {
        const std::optional<int32_t> suffix = random();
        if (!suffix) return {};
        const std::string folder = base + std::to_string(*suffix);
        if (CreatePrivateFolder(folder)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

int64_t ClusterSizeOf(const std::string& root) {
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &clusters)) {
        return 0;
    }
    return static_cast<int64_t>(sectorsPerCluster) * bytesPerSector;
}

uint64_t FreeBytesOf(const std::string& folder) {
    std::string where = FolderExists(folder) ? folder : RootOf(folder);
    if (!where.empty() && where.back() != '\\') where += '\\';
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExA(where.c_str(), &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

uint32_t SpaceNeededFor(const TGFileInfo& info, const std::string& folder) {
    return info.SpaceNeeded(folder, ClusterSizeOf);
}

bool PickTempDrive() {
    TempDriveChoice& choice = Choice();
    if (choice.measured) return !choice.altBase.empty();
    choice.measured = true;
    std::vector<DriveMeasure> measured;
    for (const char letter : kCandidateDrives) {
        const std::string root = std::string(1, letter) + ":\\";
        if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED) continue;
        measured.push_back({letter, MeasureDrive(letter)});
    }
    const std::string temp = UserTempFolder();
    const char best = ChooseTempDrive(temp.empty() ? '\0' : temp[0], measured);
    if (best != '\0') {
        choice.altBase = AltTempBase(best, FolderExists(std::string(1, best) + ":\\TEMP"));
    }
    return !choice.altBase.empty();
}

std::string GetAltTempDir() {
    if (!PickTempDrive()) return {};
    return MakeFreshFolder(Choice().altBase + "_", RandomSuffix);
}

bool CheckTempSpace(const SetupContext& run, const std::string& folder, const TGFileInfo& info) {
    if (folder.empty()) return true;
    const std::string drive =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])))) +
        ":";
    const std::string question =
        TempSpaceQuestion([&run](std::string_view key,
                                 std::string_view fallback) { return run.LanguageText(key, fallback); },
                          info.ShowTempDriveInfoFlag(), drive, SpaceNeededFor(info, folder),
                          static_cast<int64_t>(FreeBytesOf(folder)));
    return question.empty() || SetupAskYesNo(run, question);
}

}  // namespace pd
