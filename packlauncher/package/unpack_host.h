// What the unpacker needs from its surroundings: the files of the target
// folder and the package volumes, and the user interface (message pump,
// waits, trace, boxes, disk prompt). Windows supplies the real ones; tests use
// a temporary folder and a recorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/support/progress_modes.h"

namespace pd {

class UnpackFiles {
public:
    virtual ~UnpackFiles() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The bytes of a package volume, or nullptr when it cannot be opened.
    virtual std::unique_ptr<PackageBytes> OpenRead(const std::string& path) = 0;
    // The DOS date-time of a file (0 when unknown).
    virtual uint32_t DosDateTime(const std::string& path) = 0;

    // Creates `folder` with its parents (true when it exists afterwards).
    virtual bool CreateFolders(const std::string& folder) = 0;
    // `relative` is a checked name inside `folder` whose parts are separated
    // by "\"; the implementation joins them with its own separator.
    virtual std::string JoinPath(const std::string& folder, const std::string& relative) = 0;
    // Appends to `path` (created with its parent folders when missing); the
    // number of bytes written.
    virtual size_t Append(const std::string& path, const uint8_t* data, size_t size) = 0;
    // Starts a file record: `path` is about to be appended to. `existed` says
    // whether the file was there before (an implementation may open or create
    // the file here and keep it open for the appends, the date and
    // FinishFile). False when the file cannot be opened; the appends then fail.
    virtual bool BeginFile(const std::string& path, bool& existed) {
        existed = Exists(path);
        return true;
    }
    // The unpacker is done with `path` for now (after each record, after its
    // date): an implementation that keeps a file open closes it.
    virtual void FinishFile(const std::string& path) { (void)path; }
    virtual bool SetDosDateTime(const std::string& path, uint32_t dosDateTime) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual uint64_t FileSize(const std::string& path) = 0;
    virtual uint64_t FreeBytes(const std::string& path) = 0;
    virtual std::string LastErrorText() = 0;
};

class UnpackUi {
public:
    virtual ~UnpackUi() = default;
    virtual void PumpMessages() = 0;
    virtual void Wait(uint32_t milliseconds) = 0;
    virtual uint32_t TickCount() = 0;
    virtual void Trace(const std::string& line) = 0;
    virtual uint32_t ProcessId() = 0;
    virtual void ErrorBox(const std::string& text) = 0;
    // The OK/Cancel disk prompt; true for OK.
    virtual bool AskForDisk(const std::string& text, const std::string& caption,
                            const std::string& buttons, int32_t charset) = 0;
    virtual void EjectMedium(const std::string& path) = 0;
    virtual void RegisterAutoPlayMessage() = 0;
    // Asked between chunks of work: true ends the run (a close request).
    virtual bool AbortRequested() { return false; }
};

// Progress: mode 0 resets the bars to a range of `count`, mode 1 steps them.
using ProgressCallback = std::function<void(int32_t mode, int32_t count)>;

}  // namespace pd
