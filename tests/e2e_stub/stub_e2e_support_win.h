// Helpers of the stub scenarios: a scratch folder with copies of
// packlauncher.exe (optionally marked as an update agent), started processes,
// polling with a guard, and a zyviewer run that records what it receives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace pd::e2e {

inline constexpr char kPacklauncherExe[] = PD_PACKLAUNCHER_EXE;
inline constexpr char kZyViewerExe[] = PD_ZYVIEWER_EXE;

// The user's temporary folder, without a trailing backslash.
std::string UserTempFolder();

// A path in the user's temporary folder named after `name`, this process and
// a count: a new one at every call.
std::string UniqueTempPath(const std::string& name);

// A fresh folder under the user's temporary folder, removed with its content
// at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Copies packlauncher.exe to `target`. With agentName, appends a package
// marked as update agent (agent log on) whose AgentName is agentName: an empty
// language table, the package information, the 74-byte trailer, and the end
// pointer at 248..255.
bool CopyStub(const std::string& target, const std::string& agentName = "");

bool FileExists(const std::string& path);
std::string ReadWholeFile(const std::string& path);

// Runs `exe` with `arguments`, waits for it (a minute at most) and gives its
// exit code, or -1.
int64_t RunAndWait(const std::string& exe, const std::string& arguments);

// Polls `done` every 50 ms for at most
// `limitMs`; returns whether it became true.
bool WaitFor(const std::function<bool()>& done, uint32_t limitMs);

// zyviewer.exe with its standard output in a file.
class ViewerRun {
public:
    explicit ViewerRun(const std::string& arguments);
    ~ViewerRun();
    ViewerRun(const ViewerRun&) = delete;
    ViewerRun& operator=(const ViewerRun&) = delete;
    // Waits until its window exists.
    bool Ready() const;
    // Closes the viewer and returns what it printed.
    std::string CloseAndRead();

private:
    std::string outPath_;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

}  // namespace pd::e2e
