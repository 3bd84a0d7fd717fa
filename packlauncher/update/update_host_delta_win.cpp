// The Win32 host's side of delta updates: the kept base in the agent's own
// folder, the rebuild of a delta into the held setup folder and the engine run
// of the rebuilt set.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_apply.h"
#include "packlauncher/delta/delta_reader.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run_temp_win.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/update/update_host_win.h"

namespace pd {

namespace {

constexpr char kBaseRecord[] = "package.sha256";
constexpr char kBaseFiles[] = "files";
// Room left over on the drive besides the rebuilt files.
constexpr uint64_t kSpareBytes = 16u << 20;

bool IsHex64(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Copies the files and folders below `from` into `to` (made here); links and
// junctions are not followed. False when anything is not copied.
bool CopyTree(const std::string& from, const std::string& to, uint32_t& files) {
    if (!CreateDirectoryA(to.c_str(), nullptr)) return false;
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            ok = false;
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ok = CopyTree(from + "\\" + name, to + "\\" + name, files);
        } else {
            ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), TRUE) != 0;
            ++files;
        }
    } while (ok && FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

// The applier's host: base files from the kept base, each held against
// writers while it is read; rebuilt files into the held setup folder.
class KeptBaseHost : public DeltaHost {
public:
    KeptBaseHost(std::string baseFiles, std::string folder, HeldUnpackFiles& files)
        : baseFiles_(std::move(baseFiles)), folder_(std::move(folder)), files_(files) {}

    std::unique_ptr<PackageBytes> OpenBase(const std::string& path) override {
        return OpenHeldFileBytes(baseFiles_ + "\\" + path);
    }
    bool BeginFile(const std::string& path, uint64_t) override {
        current_ = files_.JoinPath(folder_, path);
        bool existed = false;
        return files_.BeginFile(current_, existed) && !existed;
    }
    bool WriteFile(const uint8_t* data, size_t size) override {
        return files_.Append(current_, data, size) == size;
    }
    bool EndFile(bool verified) override {
        files_.FinishFile(current_);
        if (!verified) files_.Remove(current_);
        return verified;
    }
    const std::string& Current() const { return current_; }

private:
    std::string baseFiles_;
    std::string folder_;
    HeldUnpackFiles& files_;
    std::string current_;
};

std::string ReadRecord(const std::string& path) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char text[65] = {};
    DWORD read = 0;
    if (!file.IsOpen() || !ReadFile(file.Get(), text, sizeof text, &read, nullptr) || read != 64)
        return "";
    return std::string(text, 64);
}

}  // namespace

std::string Win32UpdateHost::BaseFolder() { return AgentFolder() + "\\" + AgentName() + ".base"; }

std::string Win32UpdateHost::KeptBasePackage() {
    const std::string sha = ReadRecord(BaseFolder() + "\\" + kBaseRecord);
    return IsHex64(sha) ? sha : "";
}

void Win32UpdateHost::KeepBase(const std::string& folder, const std::string& packageSha256) {
    const std::string base = BaseFolder();
    const std::string fresh = base + ".new";
    const std::string sha = SUB::Lower(packageSha256);
    // The record goes first and comes last: a half-made base never passes
    // for a package.
    DeleteFileA((base + "\\" + kBaseRecord).c_str());
    DeleteFolderTree(base);
    DeleteFolderTree(fresh);
    uint32_t files = 0;
    bool kept = IsHex64(sha) && CreatePrivateFolder(fresh) &&
                CopyTree(folder, fresh + "\\" + kBaseFiles, files) && files > 0 &&
                MoveFileExA(fresh.c_str(), base.c_str(), 0) != 0;
    if (kept) {
        const std::string record = base + "\\" + kBaseRecord;
        kept = WriteFileReplacing(record, sha) && ReadRecord(record) == sha;
    }
    if (!kept) {
        AgentLog("Delta: the installed package's files cannot be kept in " + base +
                 "; the next update comes whole");
        DeleteFileA((base + "\\" + kBaseRecord).c_str());
        DeleteFolderTree(fresh);
        DeleteFolderTree(base);
        return;
    }
    AgentLog("Delta: kept the files of package " + sha + " (" + std::to_string(files) +
             " files) in " + base);
}

std::string Win32UpdateHost::RebuildFromDelta(const std::string& delta,
                                              const std::string& basePackage,
                                              const std::string& fileSet,
                                              const std::string& targetPackage,
                                              uint64_t targetSize) {
    DropRebuiltSetup();
    if (KeptBasePackage() != basePackage) return "the kept files are not the package's";
    const std::unique_ptr<PackageBytes> bytes = OpenHeldFileBytes(delta);
    if (!bytes) return "the delta cannot be read";
    DeltaHeader header;
    if (const char* error = ReadDeltaHeader(*bytes, header)) return error;
    if (ToHex(header.fileSet) != fileSet || ToHex(header.targetPackage) != targetPackage ||
        header.targetSize != targetSize) {
        return "the delta is not the published package's";
    }
    // The room the rebuilt files take, from the records' sizes.
    uint64_t need = kSpareBytes;
    uint64_t offset = kDeltaHeaderSize + header.descriptionLength;
    for (uint32_t i = 0; i < header.records; ++i) {
        DeltaRecord record;
        if (const char* error = ReadDeltaRecord(*bytes, offset, record)) return error;
        need += record.size;
        offset = record.end;
    }
    const std::string folder = GetSetupTempDir();
    if (folder.empty()) return "no private temporary folder";
    CreateDirectoryA(folder.c_str(), nullptr);
    const uint64_t free = FreeBytesOf(folder);
    if (free < need) {
        DeleteSetupTempDirIfMade();
        return "too little disk space (" + std::to_string(need) + " bytes needed, " +
               std::to_string(free) + " free)";
    }
    std::string basePackageBytes;
    Sha256Digest base{};
    if (!FromHex(basePackage, &basePackageBytes) || basePackageBytes.size() != base.size())
        return "the kept package's hash is damaged";
    std::copy(basePackageBytes.begin(), basePackageBytes.end(), base.begin());

    auto files = std::make_shared<HeldUnpackFiles>(folder);
    KeptBaseHost host(BaseFolder() + "\\" + kBaseFiles, folder, *files);
    std::string reason;
    if (const char* error = ApplyDelta(*bytes, base, host)) {
        reason = std::string(error) + (host.Current().empty() ? "" : " (" + host.Current() + ")");
    } else if (!files->FirstUnheldFile().empty()) {
        reason = "the rebuilt file \"" + files->FirstUnheldFile() + "\" could not be held unchanged";
    }
    std::string startEntry;
    std::vector<uint8_t> image;
    if (reason.empty()) {
        if (const char* error = ReadDeltaDescription(*bytes, header, startEntry, image))
            reason = error;
    }
    if (!reason.empty()) {
        files->ReleaseAll();
        DeleteSetupTempDirIfMade();
        return reason;
    }
    rebuilt_ = files;
    rebuiltFolder_ = folder;
    rebuiltStart_ = startEntry;
    rebuiltDescription_.Load(MemoryPackageBytes(std::move(image)));
    return "";
}

bool Win32UpdateHost::RunRebuiltSetup(bool foreground, const std::string& extraParams,
                                      const ShortcutRemoval& shortcuts,
                                      const std::string& keepBaseAs) {
    if (!rebuilt_) return false;
    const bool confirmed =
        RunSetupEngineOfFiles(context_.run, rebuiltFolder_, rebuiltStart_, rebuiltDescription_,
                              foreground, extraParams, shortcuts, *rebuilt_);
    // Copied while the files are still held: the base is the rebuilt bytes.
    if (confirmed && !keepBaseAs.empty()) KeepBase(rebuiltFolder_, keepBaseAs);
    DropRebuiltSetup();
    return confirmed;
}

void Win32UpdateHost::DropRebuiltSetup() {
    if (!rebuilt_) return;
    rebuilt_->ReleaseAll();
    rebuilt_.reset();
    DeleteSetupTempDirIfMade();
}

}  // namespace pd
