/*
 * Implements MacroProvider for the running Windows system. Folders come from process-wide install
 * folders and an origin executable set through SetInstallFolders and SetOriginExe, from the
 * program's own and temp folders, and otherwise from MachineFolder, which gets a WinFolderSystem
 * backed by shell functions, the registry and the Windows directories. Values come from the user
 * name, the registry, the computer name and the process token, and locale texts come from
 * GetLocaleInfoA with fallbacks. The shared inputs sit in one ProcessInputs guarded by its
 * SmallLock. SystemMacroProvider hands out a single static instance.
 */
#include "packlauncher/macros/macro_provider_win.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>
#include <vector>

#include "packlauncher/macros/folder_macros.h"
#include "packlauncher/macros/special_folders.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/local_time_win.h"
#include "packlauncher/support/small_lock.h"

namespace pd {

namespace {

// install holds the application, common and auxiliary folders in slots 0, 1 and 2. originSet tells
// "not read yet" apart from an empty path.
struct ProcessInputs {
    SmallLock lock;
    std::string install[3];
    bool originSet = false;
    std::string originExe;
};

ProcessInputs& Inputs() {
    static ProcessInputs inputs;
    return inputs;
}

// Folder values never carry a trailing backslash, not even a drive's root.
std::string Bare(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // "C:\App\" gives "C:\App" and "C:\" gives "C:"; DriveRoot in the macros puts the root's
    // backslash back.
    return folder;
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A file with that name counts as missing; only a directory passes.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string Parent(const std::string& folder) {
    const size_t slash = folder.find_last_of('\\');
    // "C:\App\a.exe" gives "C:\App", and a text without a backslash gives "".
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string WindowsFolder() {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    // A length above MAX_PATH is the size the call needed, so a path that did not fit gives "".
    return length == 0 || length > MAX_PATH ? std::string() : Bare(std::string(buffer, length));
}

std::string SystemFolder() {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    return length == 0 || length > MAX_PATH ? std::string() : Bare(std::string(buffer, length));
}

std::string OwnFolder() { return Parent(OwnExePath()); }

std::string TempFolder() {
    char buffer[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathA(MAX_PATH + 1, buffer);
    // GetTempPathA ends the path in a backslash, which Bare removes.
    return length == 0 || length > MAX_PATH + 1 ? std::string()
                                                 : Bare(std::string(buffer, length));
}

std::string ReadRegistryText(HKEY root, const char* subKey, const char* value, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return {};
    std::vector<char> data(1024, 0);
    DWORD type = 0;
    // One byte of the buffer stays zero, so strnlen below always finds an end even for data stored
    // without a terminator.
    DWORD size = static_cast<DWORD>(data.size() - 1);
    LONG status = RegQueryValueExA(key, value, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_MORE_DATA) {
        // ERROR_MORE_DATA leaves the needed size in size. The retry gets two spare bytes and keeps
        // the last one zero.
        data.assign(size + 2, 0);
        size = static_cast<DWORD>(data.size() - 1);
        status = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                  &size);
    }
    RegCloseKey(key);
    // Only REG_SZ and REG_EXPAND_SZ are accepted, and the text stops at its first null.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    return std::string(data.data(), strnlen(data.data(), size));
}

// The top bit of GetVersion's result is set on the Windows 9x family.
bool IsNtFamily() { return (GetVersion() & 0x80000000u) == 0; }

// The registered owner or organization, in the 64-bit registry view on 64-bit
// Windows (the flag is ignored elsewhere).
std::string RegisteredValue(const char* name) {
    const char* key = IsNtFamily() ? "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
                                   : "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    return ReadRegistryText(HKEY_LOCAL_MACHINE, key, name, KEY_WOW64_64KEY);
}

std::string LoggedUserName() {
    char buffer[256 + 1] = {};
    DWORD size = sizeof buffer;
    return GetUserNameA(buffer, &size) ? std::string(buffer) : std::string();
}

std::string RegisteredOwner() {
    const std::string owner = RegisteredValue("RegisteredOwner");
    // Falls back to the logged-on user when no owner is registered.
    return owner.empty() ? LoggedUserName() : owner;
}

std::string ComputerName() {
    char buffer[MAX_COMPUTERNAME_LENGTH + 2] = {};
    DWORD size = sizeof buffer;
    return GetComputerNameA(buffer, &size) ? std::string(buffer) : std::string();
}

std::string CurrentDomainName() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::vector<BYTE> user(512);
    DWORD size = 0;
    std::string domain;
    // With the fixed 512-byte buffer, a larger TokenUser record makes the call fail and the domain
    // stay "".
    if (GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                            &size)) {
        char name[256] = {};
        char domainName[256] = {};
        DWORD nameSize = sizeof name;
        DWORD domainSize = sizeof domainName;
        SID_NAME_USE use;
        if (LookupAccountSidA(nullptr, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, name,
                              &nameSize, domainName, &domainSize, &use)) {
            domain = domainName;
        }
    }
    // Reached on every path after the token was opened, so it is always closed.
    CloseHandle(token);
    return domain;
}

// Loads `name` from the system folder only.
HMODULE SystemLibrary(const char* name) {
    HMODULE module = GetModuleHandleA(name);
    // A module already loaded is returned as it is. Otherwise the full system-folder path bypasses
    // the other folders of the DLL search order.
    if (module != nullptr) return module;
    const std::string system = SystemFolder();
    return system.empty() ? nullptr : LoadLibraryA((system + "\\" + name).c_str());
}

// SHGetFolderPathA of the folder library (or the shell's own when that library
// is missing), for the first five special folders.
std::string ShellFolderPath(int csidl) {
    using Fn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
    // Resolved once per process, trying shfolder.dll before shell32.dll. A null result stays
    // cached, and every later call then returns "".
    static const Fn function = [] {
        for (const char* library : {"shfolder.dll", "shell32.dll"}) {
            HMODULE module = SystemLibrary(library);
            if (module == nullptr) continue;
            const auto fn = reinterpret_cast<Fn>(
                reinterpret_cast<void*>(GetProcAddress(module, "SHGetFolderPathA")));
            if (fn != nullptr) return fn;
        }
        return static_cast<Fn>(nullptr);
    }();
    if (function == nullptr) return {};
    char buffer[MAX_PATH + 1] = {};
    // CSIDL_FLAG_CREATE has the folder created when it does not exist yet.
    return SUCCEEDED(function(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, buffer))
               ? std::string(buffer)
               : std::string();
}

// SHGetSpecialFolderPathA of the shell, for the other special folders.
std::string SpecialFolderPath(int csidl) {
    using Fn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
    static const Fn function = [] {
        HMODULE module = SystemLibrary("shell32.dll");
        return module == nullptr ? static_cast<Fn>(nullptr)
                                 : reinterpret_cast<Fn>(reinterpret_cast<void*>(
                                       GetProcAddress(module, "SHGetSpecialFolderPathA")));
    }();
    if (function == nullptr) return {};
    char buffer[MAX_PATH + 1] = {};
    // FALSE asks for the path without creating the folder.
    return function(nullptr, buffer, csidl, FALSE) ? std::string(buffer) : std::string();
}

const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

class WinFolderSystem : public FolderSystem {
public:
    std::string ShellFolder(ShellFolderId id) const override {
        switch (id) {
            case ShellFolderId::Documents: return ShellFolderPath(CSIDL_PERSONAL);
            case ShellFolderId::AppData: return ShellFolderPath(CSIDL_APPDATA);
            case ShellFolderId::LocalAppData: return ShellFolderPath(CSIDL_LOCAL_APPDATA);
            case ShellFolderId::CommonAppData: return ShellFolderPath(CSIDL_COMMON_APPDATA);
            case ShellFolderId::CommonDocuments: return ShellFolderPath(CSIDL_COMMON_DOCUMENTS);
            case ShellFolderId::StartMenu: return SpecialFolderPath(CSIDL_STARTMENU);
            case ShellFolderId::CommonStartMenu: return SpecialFolderPath(CSIDL_COMMON_STARTMENU);
            case ShellFolderId::Programs: return SpecialFolderPath(CSIDL_PROGRAMS);
            case ShellFolderId::CommonPrograms: return SpecialFolderPath(CSIDL_COMMON_PROGRAMS);
            case ShellFolderId::Desktop: return SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
            case ShellFolderId::CommonDesktop:
                return SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
        }
        return {};
    }
    bool FolderExists(const std::string& path) const override { return pd::FolderExists(path); }
    std::string WindowsFolder() const override { return pd::WindowsFolder(); }
    std::string SystemFolder() const override { return pd::SystemFolder(); }
    std::string RegisteredOwner() const override { return pd::RegisteredOwner(); }
    std::string RegistryFolder(const std::string& value) const override {
        // "Start Menu" and "Fonts" come from the current user's Shell Folders key; every other
        // value comes from the machine's CurrentVersion key in the default view.
        const bool user = value == "Start Menu" || value == "Fonts";
        return ReadRegistryText(user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                                user ? kShellFoldersKey : kCurrentVersionKey, value.c_str(), 0);
    }
};

std::string OriginExe() {
    ProcessInputs& inputs = Inputs();
    std::lock_guard<SmallLock> guard(inputs.lock);
    // Read once from the /OriginExe= parameter, falling back to the program's own path. A
    // SetOriginExe before the first call makes the command line never consulted.
    if (!inputs.originSet) {
        inputs.originExe = GetParamStr("/OriginExe=", "");
        if (inputs.originExe.empty()) inputs.originExe = OwnExePath();
        inputs.originSet = true;
    }
    return inputs.originExe;
}

std::string InstallFolder(int index) {
    ProcessInputs& inputs = Inputs();
    std::lock_guard<SmallLock> guard(inputs.lock);
    // The index must be 0, 1 or 2. A copy is returned so the caller holds no reference into the
    // locked inputs.
    return inputs.install[index];
}

class SystemProvider : public MacroProvider {
public:
    std::string Folder(const std::string& name) const override {
        if (name == "InstallDir") return InstallFolder(0);
        if (name == "InstallCommonDir") return InstallFolder(1);
        if (name == "InstallAuxDir") return InstallFolder(2);
        // Both names resolve to the folder of the running executable.
        if (name == "SrcDir" || name == "ServiceDir") return OwnFolder();
        if (name == "OriginDir") return Parent(OriginExe());
        if (name == "TempDir") return TempFolder();
        // UnInstallExePath and the run-time folders are never set in the agent.
        static const WinFolderSystem system;
        // Every name not handled above goes to MachineFolder. The function-local static is built
        // on the first such call.
        return MachineFolder(name, system);
    }

    std::string Value(const std::string& name) const override {
        if (name == "LoggedUserName") return LoggedUserName();
        if (name == "UserName") return RegisteredOwner();
        if (name == "CompanyName") return RegisteredValue("RegisteredOrganization");
        if (name == "ComputerName") return ComputerName();
        if (name == "CurrentDomainName") return CurrentDomainName();
        return {};
    }

    MacroTime Now() const override {
        const LocalTime now = LocalTimeNow();
        MacroTime time;
        time.year = now.year;
        time.month = now.month;
        time.day = now.day;
        time.hour = now.hour;
        time.minute = now.minute;
        time.second = now.second;
        time.millisecond = now.millisecond;
        return time;
    }

    std::string DateSeparator() const override { return LocaleText(LOCALE_SDATE, "/"); }
    std::string TimeSeparator() const override { return LocaleText(LOCALE_STIME, ":"); }
    std::string LongMonthName(int32_t month) const override {
        if (month < 1 || month > 12) return {};
        // LOCALE_SMONTHNAME1 to LOCALE_SMONTHNAME12 are consecutive, so month 3 reads
        // LOCALE_SMONTHNAME3. The English name is the fallback.
        return LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + month - 1),
                          MacroProvider::LongMonthName(month));
    }

    std::string FullPath(const std::string& path) const override {
        char buffer[MAX_PATH + 1] = {};
        char* filePart = nullptr;
        const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, &filePart);
        if (length == 0) return path;
        // A length above MAX_PATH is the needed size including the terminator. The retry gets that
        // size, and any failure returns the path unchanged.
        if (length <= MAX_PATH) return std::string(buffer, length);
        std::vector<char> longer(length + 1, 0);
        const DWORD again = GetFullPathNameA(path.c_str(), length, longer.data(), &filePart);
        return again == 0 || again > length ? path : std::string(longer.data(), again);
    }

    // Asks about the system's ANSI code page.
    bool IsLeadByte(uint8_t byte) const override { return IsDBCSLeadByte(byte) != FALSE; }

private:
    static std::string LocaleText(LCTYPE type, const std::string& fallback) {
        char buffer[128] = {};
        const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
        // The returned length counts the terminator, so only a length above 1 means a non-empty
        // text. Failure returns 0 and gives the fallback.
        return length > 1 ? std::string(buffer) : fallback;
    }
};

}  // namespace

const MacroProvider& SystemMacroProvider() {
    static const SystemProvider provider;
    return provider;
}

void SetInstallFolders(const std::string& application, const std::string& common,
                       const std::string& auxiliary) {
    ProcessInputs& inputs = Inputs();
    std::lock_guard<SmallLock> guard(inputs.lock);
    // Stored without trailing backslashes, so "C:\App\" is kept as "C:\App".
    inputs.install[0] = Bare(application);
    inputs.install[1] = Bare(common);
    inputs.install[2] = Bare(auxiliary);
}

void SetOriginExe(const std::string& path) {
    ProcessInputs& inputs = Inputs();
    std::lock_guard<SmallLock> guard(inputs.lock);
    inputs.originExe = path;
    // Setting the flag keeps OriginExe from reading the command line afterwards.
    inputs.originSet = true;
}

}  // namespace pd
