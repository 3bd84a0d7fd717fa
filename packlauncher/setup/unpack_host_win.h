// The unpacker's surroundings on Windows: the files of the target folder and
// the package volumes through the file API, and the stub's user interface
// (message pump, waits, trace, boxes, disk prompt, eject).
#pragma once

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>

#include "packlauncher/package/unpack_host.h"
#include "packlauncher/setup/setup_context_win.h"

namespace pd {

// DOS date-times are local time, as the packager records them.
//
// A file record is written through one handle: BeginFile opens (or creates)
// the file, which answers whether it existed; the appends, the date and
// FinishFile use that handle. Folders made or found once are remembered, so a
// folder costs one call however many files go into it.
class Win32UnpackFiles : public UnpackFiles {
public:
    ~Win32UnpackFiles() override;
    bool Exists(const std::string& path) override;
    std::unique_ptr<PackageBytes> OpenRead(const std::string& path) override;
    uint32_t DosDateTime(const std::string& path) override;
    bool CreateFolders(const std::string& folder) override;
    std::string JoinPath(const std::string& folder, const std::string& relative) override;
    // Writes until everything is written or the system writes less than asked
    // (a full disk); the number of bytes really written.
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override;
    bool BeginFile(const std::string& path, bool& existed) override;
    void FinishFile(const std::string& path) override;
    bool SetDosDateTime(const std::string& path, uint32_t dosDateTime) override;
    bool Remove(const std::string& path) override;
    uint64_t FileSize(const std::string& path) override;
    uint64_t FreeBytes(const std::string& path) override;
    // The system's text for the error of the last call that failed.
    std::string LastErrorText() override;

private:
    bool Failed();  // records GetLastError(); returns false
    // Opens `path` for appending, making its folder when it is not known yet.
    HANDLE OpenForAppend(const std::string& path, bool& existed);
    void CloseCurrent();
    size_t Write(HANDLE file, const uint8_t* data, size_t size);

    DWORD lastError_ = 0;
    HANDLE current_ = INVALID_HANDLE_VALUE;
    std::string currentPath_;
    std::set<std::string> knownFolders_;
};

// The running stub's user interface. Boxes use the own package's language
// (captions, buttons, charset); in a quiet run (/hide) every box is traced
// instead and the disk prompt is answered with Cancel.
class Win32UnpackUi : public UnpackUi {
public:
    explicit Win32UnpackUi(SetupContext& run) : run_(run) {}

    void PumpMessages() override;
    void Wait(uint32_t milliseconds) override;
    uint32_t TickCount() override;
    void Trace(const std::string& line) override;
    uint32_t ProcessId() override;
    void ErrorBox(const std::string& text) override;
    bool AskForDisk(const std::string& text, const std::string& caption, const std::string& buttons,
                    int32_t charset) override;
    // Ejects the medium of the path's drive when it is a CD-ROM drive.
    void EjectMedium(const std::string& path) override;
    // Registers "QueryCancelAutoPlay", which the main window then answers.
    void RegisterAutoPlayMessage() override;
    // A close request of the main window (no override keyword: older unpackers
    // do not ask).
    virtual bool AbortRequested();

private:
    SetupContext& run_;
};

// The system's text for an error code, without its line break; "" when there
// is none.
std::string ErrorCodeText(DWORD code);

// FILETIME <-> DOS date-time (date in the high word), both through local time.
bool DosDateTimeToFileTimeUtc(uint32_t dosDateTime, FILETIME& utc);
uint32_t FileTimeUtcToDosDateTime(const FILETIME& utc);

}  // namespace pd
