// Fuzz entry: the bytes are a package volume. The description is read from
// them and the whole volume is unpacked into memory; whatever the bytes, no
// file may land outside the target folder and a failed run leaves no file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/unpack_fuzz_host.h"
#include "packlauncher/package/silent_unpack_ui.h"
#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_record.h"

namespace {

bool InsideTarget(const std::string& path) {
    std::string normalized;
    return path.rfind("T\\", 0) == 0 && pd::SafeRelativeName(path.substr(2), normalized) &&
           normalized == path.substr(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    std::vector<uint8_t> volume(data, data + size);

    ResetLanguageEntryCache();
    TGFileInfo info;
    info.Load(MemoryPackageBytes(volume));
    (void)info.AgentName();
    (void)info.LanguageText("Charset", "0", "English");

    fuzz::MemoryUnpackFiles files;
    files.volumes["pkg.exe"] = std::move(volume);
    SilentUnpackUi ui;
    UnpackRequest request;
    request.packagePath = "pkg.exe";
    request.targetFolder = "T";
    request.agentName = "Agent.exe";
    request.diskPrompt = "Disk <DISK_NUM>";
    const UnpackResult result = UnpackPackage(request, files, ui);

    for (const auto& [path, content] : files.written) {
        if (!InsideTarget(path)) std::abort();
    }
    if (result.error != UnpackError::None && !files.written.empty()) std::abort();
    if (result.error != UnpackError::None && !result.startEntry.empty()) std::abort();
    return 0;
}
