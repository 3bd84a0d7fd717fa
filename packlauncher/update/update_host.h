// What the update cycle asks of the system: files, the internet, message
// boxes, processes, the setup engine, the clock. The Win32 edge implements it
// (update_host_win.h); tests give it a fake that records every call.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/http/download_limits.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/update/update_rules.h"

namespace pd {

class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    // Diagnostics.
    virtual void Trace(const std::string& line) = 0;
    virtual void AgentLog(const std::string& line) = 0;
    // The environment variable DVX holds "964".
    virtual bool DeveloperDiagnostics() = 0;

    // Clock: stub seconds, the date-time as text, a millisecond tick, and a
    // pause that keeps the window messages flowing.
    virtual int64_t NowStubSeconds() = 0;
    // Seconds since 1970-01-01 00:00 UTC: signed expiry times compare with it.
    virtual int64_t NowUtcSeconds() = 0;
    // A new random install id (hex) for an installation that has none.
    virtual std::string NewInstallId() = 0;
    virtual std::string NowText() = 0;
    virtual uint32_t TickMs() = 0;
    virtual void Wait(uint32_t ms) = 0;
    virtual TestModeValues ReadTestModeValues() = 0;

    // The agent: its folder (no trailing backslash), its package's download
    // location, information file name and unscrambled token.
    virtual std::string AgentFolder() = 0;
    virtual std::string AgentName() = 0;
    virtual std::string PackageDownloadBase() = 0;
    virtual std::string InfoFileName() = 0;
    virtual std::string PackageToken() = 0;
    // The unscrambled token of a package file ("" when it has none).
    virtual std::string PackageFileToken(const std::string& path) = 0;
    // The update key element of a package file ("" when it has none).
    virtual std::string PackageFileKeys(const std::string& path) = 0;
    // A package file that is the first of several volumes (or a span-CD
    // launcher): its later volumes would be read from beside it.
    virtual bool PackageFileHasVolumes(const std::string& path) = 0;
    virtual std::string UnscrambleToken(const std::string& scrambled) = 0;

    // The agent window and its listener.
    virtual void Notify(int32_t code, int32_t value) = 0;
    virtual void ShowAgentWindow(bool show) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ProgressReset(int32_t steps) = 0;
    virtual void ProgressStep() = 0;
    virtual void SetMsgBoxFontFromOriginal() = 0;
    virtual void PostQuit() = 0;
    virtual void PostDestroy() = 0;

    // Files.
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool ReadWholeFile(const std::string& path, std::string& content) = 0;
    // Writes through a temporary file beside `path` that then replaces it.
    virtual bool WriteFileReplacing(const std::string& path, const std::string& content) = 0;
    // Creates `path` anew with `content` and holds it through the handle that
    // wrote it (others may read it, nobody may write, rename or delete it)
    // until ReleaseFile.
    virtual bool WriteAndHoldFile(const std::string& path, const std::string& content) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    virtual int64_t FileSize(const std::string& path) = 0;  // -1 when missing
    // Keeps the file open for reading, with no one else allowed to write,
    // rename or delete it, until ReleaseFile; false when it cannot be opened
    // that way. What is checked while it is held is what is installed.
    virtual bool HoldFile(const std::string& path) = 0;
    virtual void ReleaseFile(const std::string& path) = 0;

    // The internet.
    virtual bool IsInternetConnected() = 0;
    virtual bool CheckInternetConnection(std::string* reason) = 0;
    virtual void SetAbortRequested(bool requested) = 0;
    virtual bool AbortRequested() = 0;
    // With an empty `target` the body arrives in `content`. Returns the error
    // text ("" on success; a short transfer leaves no target). `options` bound
    // the download and name the partial file kept between attempts.
    virtual std::string HttpDownload(const std::string& url, const std::string& target,
                                     std::string* content, bool ownedByAgentWindow,
                                     const DownloadOptions& options) = 0;
    // The file a package with this signed SHA-256 (hex) is downloaded into
    // until it is complete, in the agent's owner-only download folder, where
    // the partial files of other packages are deleted; "" when there is no
    // such folder (the download then starts from zero each time).
    virtual std::string PartialPackageFile(const std::string& sha256Hex) = 0;
    // The same for a delta with this signed SHA-256, in a folder of their own
    // below it (the package's clean-up leaves it alone; the partial files of
    // other deltas there are deleted).
    virtual std::string PartialDeltaFile(const std::string& sha256Hex) = 0;
    virtual int64_t HttpGetFileSize(const std::string& url) = 0;  // -1 when unknown
    // The not-found text for an error page in `file` or `content`, else `fallback`.
    virtual std::string DescribeHttpErrorPage(const std::string& file, const std::string& content,
                                              const std::string& url,
                                              const std::string& fallback) = 0;

    // A quiet agent (started with /hide) shows no news of its own.
    virtual bool Quiet() = 0;
    // Message boxes with the ".original" captions, buttons and charset.
    virtual void ErrorBox(const std::string& text) = 0;
    virtual void WarningBox(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // The news window; false when nothing was shown or opened.
    virtual bool ShowInform(const std::string& title, const std::string& button, int32_t width,
                            int32_t height, const std::string& link,
                            const std::string& message) = 0;

    // Processes, each named by its program file: only processes whose image is
    // exactly that file count. `ExpandFolders` puts the installation's folders
    // into the macros of a program path.
    virtual std::string ExpandFolders(const std::string& text, const std::string& targetDir,
                                      const std::string& sharedDir,
                                      const std::string& auxiliaryDir) = 0;
    virtual bool IsFileRunning(const std::string& path) = 0;
    virtual void CloseProcessWindow(const std::string& path) = 0;
    virtual void QuitProcessWindow(const std::string& path) = 0;
    virtual void TerminateFileProcess(const std::string& path) = 0;
    virtual bool WaitWhileRunning(const std::string& path, uint32_t ms) = 0;
    // Starts the program shown, its path apart from any argument.
    virtual bool StartProgram(const std::string& path) = 0;
    // Starts `exe` hidden with `arguments`.
    virtual bool StartHidden(const std::string& exe, const std::string& arguments) = 0;

    // Unpacks `package` into the setup temporary folder, runs its engine and
    // deletes the folder; true when the engine confirmed the installation.
    // After a confirmed installation the `shortcuts` the checked information
    // names are removed, and, when `keepBaseAs` (a package SHA-256 in hex) is
    // not empty, the unpacked file set is kept as the agent's base for that
    // package (replacing the one kept before).
    virtual bool RunSetupEngine(const std::string& package, bool foreground,
                                const std::string& extraParams, const ShortcutRemoval& shortcuts,
                                const std::string& keepBaseAs) = 0;

    // Delta updates. The SHA-256 (hex) of the package whose file set the agent
    // keeps as its base; "" when it keeps none or its record does not read
    // back whole.
    virtual std::string KeptBasePackage() = 0;
    // Rebuilds, from the kept base of package `basePackage`, the file set of
    // the delta held open at `delta` (its signed SHA-256 already checked) into
    // the held setup folder, every file checked as it is written. "" when the
    // set rebuilt and the delta's file set, target package and size are
    // `fileSet`, `targetPackage` and `targetSize`; else why not, and nothing
    // of it is left.
    virtual std::string RebuildFromDelta(const std::string& delta, const std::string& basePackage,
                                         const std::string& fileSet,
                                         const std::string& targetPackage,
                                         uint64_t targetSize) = 0;
    // Runs the engine of the rebuilt set exactly as RunSetupEngine runs an
    // unpacked package's (and keeps the set as the base after a confirmed
    // installation, as there), then deletes the folder.
    virtual bool RunRebuiltSetup(bool foreground, const std::string& extraParams,
                                 const ShortcutRemoval& shortcuts,
                                 const std::string& keepBaseAs) = 0;
    // Drops a rebuilt set that is not to run.
    virtual void DropRebuiltSetup() = 0;
};

// What a verified publication's [Signature] section holds; `present` is false
// for an agent without a key (nothing signed is needed).
struct PublicationSignature {
    bool present = false;
    std::string packageSha256;
    std::string keyId;
    uint64_t sequence = 0;
    int64_t expiresUtc = 0;
    bool keyChange = false;
    // The SHA-256 of what was signed: one value for every spelling of one
    // publication (update_signature.h).
    std::string publicationSha256;
};

// The check of a signed publication. The default accepts everything (no key
// embedded in the agent's package).
class UpdateVerifier {
public:
    virtual ~UpdateVerifier() = default;
    // The information file's bytes as downloaded: the agent acts on nothing
    // but these bytes once they passed.
    virtual bool VerifyInfo(const std::string& infoText, PublicationSignature* signature,
                            std::string* reason) = 0;
    // A downloaded package or inform file against the signed hash.
    virtual bool VerifyFile(const std::string& path, const std::string& sha256Hex,
                            std::string* reason) = 0;
};

class AcceptingVerifier : public UpdateVerifier {
public:
    bool VerifyInfo(const std::string&, PublicationSignature* signature, std::string*) override {
        if (signature != nullptr) *signature = PublicationSignature();
        return true;
    }
    bool VerifyFile(const std::string&, const std::string&, std::string*) override { return true; }
};

}  // namespace pd
