#include "packlauncher/setup/unpack_host_win.h"

#include <winioctl.h>

#include "packlauncher/package/own_package_win.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder to ask for free space: the path itself when it is a folder, else
// the folder it lies in.
std::string ExistingFolderOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return path;
    }
    return ParentFolder(path);
}

}  // namespace

std::string ErrorCodeText(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : "";
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool DosDateTimeToFileTimeUtc(uint32_t dosDateTime, FILETIME& utc) {
    FILETIME local = {};
    return DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16),
                                 static_cast<WORD>(dosDateTime & 0xFFFF), &local) &&
           LocalFileTimeToFileTime(&local, &utc);
}

uint32_t FileTimeUtcToDosDateTime(const FILETIME& utc) {
    FILETIME local = {};
    WORD date = 0;
    WORD time = 0;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
        return 0;
    }
    return static_cast<uint32_t>(date) << 16 | time;
}

bool Win32UnpackFiles::Failed() {
    lastError_ = GetLastError();
    return false;
}

bool Win32UnpackFiles::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<PackageBytes> Win32UnpackFiles::OpenRead(const std::string& path) {
    std::unique_ptr<PackageBytes> bytes = OpenPackageFile(path);
    if (!bytes) Failed();
    return bytes;
}

uint32_t Win32UnpackFiles::DosDateTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        Failed();
        return 0;
    }
    return FileTimeUtcToDosDateTime(data.ftLastWriteTime);
}

// A loop over the levels, from the first one that is not known to exist: a
// name of many parts costs no stack.
bool Win32UnpackFiles::CreateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    if (knownFolders_.count(folder) != 0) return true;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Failed();
        knownFolders_.insert(folder);
        return true;
    }
    // The root is never made: "C:\", "\\server\share\" or "\".
    size_t start = 0;
    if (folder.size() >= 2 && folder[1] == ':') {
        start = 2;
    } else if (folder.rfind("\\\\", 0) == 0) {
        const size_t server = folder.find_first_of("\\/", 2);
        start = server == std::string::npos ? std::string::npos
                                            : folder.find_first_of("\\/", server + 1);
        if (start == std::string::npos) return Failed();
    }
    bool made = true;
    size_t end = start;
    do {
        end = folder.find_first_of("\\/", end + 1);
        const std::string level = folder.substr(0, end);
        if (level.back() == ':' || level.back() == '\\' || level.back() == '/' ||
            knownFolders_.count(level) != 0) {
            continue;
        }
        made = CreateDirectoryA(level.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        // The levels below one that cannot be made cannot be made either.
        if (!made) break;
        knownFolders_.insert(level);
    } while (end != std::string::npos);
    return made || Failed();
}

std::string Win32UnpackFiles::JoinPath(const std::string& folder, const std::string& relative) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        return folder + relative;
    return folder + "\\" + relative;
}

Win32UnpackFiles::~Win32UnpackFiles() { CloseCurrent(); }

void Win32UnpackFiles::CloseCurrent() {
    if (current_ != INVALID_HANDLE_VALUE) CloseHandle(current_);
    current_ = INVALID_HANDLE_VALUE;
    currentPath_.clear();
}

HANDLE Win32UnpackFiles::OpenForAppend(const std::string& path, bool& existed) {
    const std::string parent = ParentFolder(path);
    if (!parent.empty() && knownFolders_.count(parent) == 0) CreateFolders(parent);
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    existed = file != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS;
    if (file == INVALID_HANDLE_VALUE) Failed();
    return file;
}

bool Win32UnpackFiles::BeginFile(const std::string& path, bool& existed) {
    CloseCurrent();
    current_ = OpenForAppend(path, existed);
    if (current_ == INVALID_HANDLE_VALUE) return false;
    currentPath_ = path;
    return true;
}

void Win32UnpackFiles::FinishFile(const std::string& path) {
    if (path == currentPath_) CloseCurrent();
}

size_t Win32UnpackFiles::Append(const std::string& path, const uint8_t* data, size_t size) {
    if (path != currentPath_) {
        // Outside a record (the agent copy): opened for this piece only.
        bool existed = false;
        FileHandle file(OpenForAppend(path, existed));
        return file.IsOpen() ? Write(file.Get(), data, size) : 0;
    }
    return Write(current_, data, size);
}

size_t Win32UnpackFiles::Write(HANDLE file, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = size - done > 0x100000 ? 0x100000 : static_cast<DWORD>(size - done);
        DWORD written = 0;
        if (!WriteFile(file, data + done, chunk, &written, nullptr)) {
            Failed();
            return done;
        }
        done += written;
        if (written < chunk) {
            // The system accepted less than asked without an error: the disk is full.
            lastError_ = ERROR_DISK_FULL;
            break;
        }
    }
    return done;
}

bool Win32UnpackFiles::SetDosDateTime(const std::string& path, uint32_t dosDateTime) {
    FILETIME utc = {};
    if (!DosDateTimeToFileTimeUtc(dosDateTime, utc)) return Failed();
    if (path == currentPath_) return SetFileTime(current_, nullptr, nullptr, &utc) || Failed();
    FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return Failed();
    return SetFileTime(file.Get(), nullptr, nullptr, &utc) || Failed();
}

bool Win32UnpackFiles::Remove(const std::string& path) {
    if (path == currentPath_) CloseCurrent();
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) || Failed();
}

uint64_t Win32UnpackFiles::FileSize(const std::string& path) {
    if (path == currentPath_) {
        LARGE_INTEGER size = {};
        return GetFileSizeEx(current_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        Failed();
        return 0;
    }
    return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

uint64_t Win32UnpackFiles::FreeBytes(const std::string& path) {
    std::string folder = ExistingFolderOf(path);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) {
        Failed();
        return 0;
    }
    return available.QuadPart;
}

std::string Win32UnpackFiles::LastErrorText() { return ErrorCodeText(lastError_); }

// As the stub's message pump, but an empty queue does not give the processor
// away (PM_NOYIELD): the unpacker pumps between all its pieces, several times
// per small file, and a yield each time would cost far more than the file.
void Win32UnpackUi::PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Win32UnpackUi::Wait(uint32_t milliseconds) { pd::Wait(milliseconds); }

uint32_t Win32UnpackUi::TickCount() { return GetTickCount(); }

void Win32UnpackUi::Trace(const std::string& line) { TraceLine(line); }

uint32_t Win32UnpackUi::ProcessId() { return GetCurrentProcessId(); }

void Win32UnpackUi::ErrorBox(const std::string& text) { SetupErrorBox(run_, text); }

bool Win32UnpackUi::AskForDisk(const std::string& text, const std::string& caption,
                               const std::string& buttons, int32_t charset) {
    return SetupAskOkCancel(run_, text, caption, buttons, charset);
}

void Win32UnpackUi::EjectMedium(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return;
    const std::string root = path.substr(0, 2) + "\\";
    if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) return;
    const std::string device = "\\\\.\\" + path.substr(0, 2);
    HANDLE handle =
        CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        handle = CreateFileA(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    }
    FileHandle drive(handle);
    const std::string handleText = std::to_string(reinterpret_cast<intptr_t>(handle));
    TraceLine("EjectCD-2: " + device + "  " + handleText);
    if (!drive.IsOpen()) return;
    DWORD returned = 0;
    DeviceIoControl(drive.Get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &returned,
                    nullptr);
    TraceLine("EjectCD-3: " + device + "  " + handleText);
}

void Win32UnpackUi::RegisterAutoPlayMessage() {
    run_.autoPlayMsg = RegisterWindowMessageA("QueryCancelAutoPlay");
}

bool Win32UnpackUi::AbortRequested() { return run_.abortRequested; }

}  // namespace pd
