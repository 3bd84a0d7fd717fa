// The update cycle's system on Windows: the running stub's window, files,
// internet download, message boxes, processes and engine run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/update/agent_context_win.h"
#include "packlauncher/setup/held_unpack_files_win.h"
#include "packlauncher/update/update_host.h"

namespace pd {

// Posts the listener's message to the listener's window with (code, value)
// when a listener has registered itself (both set).
void NotifyListener(const StubState& state, int32_t code, intptr_t value);

class Win32UpdateHost : public UpdateHost {
public:
    explicit Win32UpdateHost(AgentContext& context);

    void Trace(const std::string& line) override;
    void AgentLog(const std::string& line) override;
    bool DeveloperDiagnostics() override;
    int64_t NowStubSeconds() override;
    int64_t NowUtcSeconds() override;
    std::string NewInstallId() override;
    std::string NowText() override;
    uint32_t TickMs() override;
    void Wait(uint32_t ms) override;
    TestModeValues ReadTestModeValues() override;

    std::string AgentFolder() override;
    std::string AgentName() override;
    std::string PackageDownloadBase() override;
    std::string InfoFileName() override;
    std::string PackageToken() override;
    std::string PackageFileToken(const std::string& path) override;
    std::string PackageFileKeys(const std::string& path) override;
    bool PackageFileHasVolumes(const std::string& path) override;
    std::string UnscrambleToken(const std::string& scrambled) override;

    void Notify(int32_t code, int32_t value) override;
    void ShowAgentWindow(bool show) override;
    void SetStatusText(const std::string& text) override;
    void ProgressReset(int32_t steps) override;
    void ProgressStep() override;
    void SetMsgBoxFontFromOriginal() override;
    void PostQuit() override;
    void PostDestroy() override;

    bool FileExists(const std::string& path) override;
    bool ReadWholeFile(const std::string& path, std::string& content) override;
    bool WriteFileReplacing(const std::string& path, const std::string& content) override;
    bool WriteAndHoldFile(const std::string& path, const std::string& content) override;
    void RemoveFile(const std::string& path) override;
    int64_t FileSize(const std::string& path) override;
    bool HoldFile(const std::string& path) override;
    void ReleaseFile(const std::string& path) override;

    bool IsInternetConnected() override;
    bool CheckInternetConnection(std::string* reason) override;
    void SetAbortRequested(bool requested) override;
    bool AbortRequested() override;
    std::string HttpDownload(const std::string& url, const std::string& target,
                             std::string* content, bool ownedByAgentWindow,
                             const DownloadOptions& options) override;
    std::string PartialPackageFile(const std::string& sha256Hex) override;
    std::string PartialDeltaFile(const std::string& sha256Hex) override;
    int64_t HttpGetFileSize(const std::string& url) override;
    std::string DescribeHttpErrorPage(const std::string& file, const std::string& content,
                                      const std::string& url, const std::string& fallback) override;

    bool Quiet() override;
    void ErrorBox(const std::string& text) override;
    void WarningBox(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool ShowInform(const std::string& title, const std::string& button, int32_t width,
                    int32_t height, const std::string& link, const std::string& message) override;

    std::string ExpandFolders(const std::string& text, const std::string& targetDir,
                              const std::string& sharedDir,
                              const std::string& auxiliaryDir) override;
    bool IsFileRunning(const std::string& path) override;
    void CloseProcessWindow(const std::string& path) override;
    void QuitProcessWindow(const std::string& path) override;
    void TerminateFileProcess(const std::string& path) override;
    bool WaitWhileRunning(const std::string& path, uint32_t ms) override;
    bool StartProgram(const std::string& path) override;
    bool StartHidden(const std::string& exe, const std::string& arguments) override;
    bool RunSetupEngine(const std::string& package, bool foreground,
                        const std::string& extraParams, const ShortcutRemoval& shortcuts,
                        const std::string& keepBaseAs) override;
    std::string KeptBasePackage() override;
    std::string RebuildFromDelta(const std::string& delta, const std::string& basePackage,
                                 const std::string& fileSet, const std::string& targetPackage,
                                 uint64_t targetSize) override;
    bool RunRebuiltSetup(bool foreground, const std::string& extraParams,
                         const ShortcutRemoval& shortcuts, const std::string& keepBaseAs) override;
    void DropRebuiltSetup() override;

private:
    // The package description of `path`, loaded once while the file is held
    // (its token, its keys and the engine run read the same description).
    const TGFileInfo& DescriptionOf(const std::string& path);
    int32_t OriginalCharset();
    uintptr_t AgentOwner() const;

    AgentContext& context_;
    TOwnOriginalSettings original_;
    // The kept base: "<agent folder>\\<agent name>.base", owner-only; its
    // files below "files", its package's SHA-256 in "package.sha256".
    std::string BaseFolder();
    // The partial file of `sha256Hex` in `folder` (made owner-only when
    // missing), the other partial files there deleted; "" when it cannot be.
    std::string PartialFileIn(const std::string& folder, const std::string& sha256Hex);
    // Copies the file set in `folder` as the base of package `packageSha256`.
    void KeepBase(const std::string& folder, const std::string& packageSha256);

    // A set rebuilt from a delta, held until it has run or is dropped.
    std::shared_ptr<HeldUnpackFiles> rebuilt_;
    std::string rebuiltFolder_;
    std::string rebuiltStart_;
    TGFileInfo rebuiltDescription_;
    std::string describedPath_;  // empty: nothing loaded
    TGFileInfo described_;
};

}  // namespace pd
