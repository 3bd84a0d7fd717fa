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
#include "packlauncher/setup/kept_base_win.h"
#include "packlauncher/setup/pending_base.h"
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

constexpr char kBaseFiles[] = "files";
// Room left over on the drive besides the rebuilt files.
constexpr uint64_t kSpareBytes = 16u << 20;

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

}  // namespace

std::string Win32UpdateHost::BaseFolder() { return AgentFolder() + "\\" + AgentName() + ".base"; }

std::string Win32UpdateHost::KeptBasePackage() {
    const std::string base = BaseFolder();
    const std::string own = KeptBaseRecord(base);
    // The files a setup run left for this agent (the installation's first
    // package), taken over only while the agent keeps none of its own.
    const std::string pending = PendingBaseFolder(PendingBaseName(context_.run.ownPackage));
    if (pending.empty() || GetFileAttributesA(pending.c_str()) == INVALID_FILE_ATTRIBUTES)
        return own;
    std::string adopted;
    if (own.empty()) {
        adopted = AdoptPendingBase(pending, base);
    } else {
        DeleteKeptBase(pending);
    }
    AgentLog("Delta: the setup's files in " + pending +
             (!own.empty()      ? " are deleted: the agent keeps its own"
              : adopted.empty() ? " are not taken over (incomplete, or not movable)"
                                : " are taken over as the kept package " + adopted));
    return own.empty() ? adopted : own;
}

void Win32UpdateHost::KeepBase(const std::string& folder, const std::string& packageSha256) {
    const std::string base = BaseFolder();
    uint32_t files = 0;
    if (!KeepFileSet(folder, base, packageSha256, files)) {
        AgentLog("Delta: the installed package's files cannot be kept in " + base +
                 "; the next update comes whole");
        return;
    }
    AgentLog("Delta: kept the files of package " + SUB::Lower(packageSha256) + " (" +
             std::to_string(files) + " files) in " + base);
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
