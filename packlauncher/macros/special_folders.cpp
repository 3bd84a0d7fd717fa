/*
 * Resolves each folder macro name to a folder path by asking a FolderSystem and then applying
 * fallbacks. MachineFolder dispatches on the name and builds a Folders helper around the system
 * for that one call. The helper combines the shell, registry and Windows-folder answers, strips
 * trailing backslashes, and checks that a folder exists before trusting an answer. Nothing is
 * cached, so every call queries the system again, including the Windows folder that several
 * fallbacks ask for.
 */
#include "packlauncher/macros/special_folders.h"

namespace pd {

namespace {

// Strips every trailing backslash, so "C:\Windows\" becomes "C:\Windows" and a drive root "C:\"
// becomes "C:"; a path of only backslashes becomes "", which the callers treat as no answer.
std::string Bare(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

// Everything before the last backslash, so "C:\Users\name\Documents" gives "C:\Users\name"; the
// result is "" when there is no backslash, and callers then use a fallback.
std::string Parent(const std::string& folder) {
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// Holds only a reference to the system, so it must not outlive it; MachineFolder keeps it local to
// one call.
class Folders {
public:
    explicit Folders(const FolderSystem& system) : system_(system) {}

    // The shell's answer when it is an existing folder, else `fallback`.
    std::string Shell(ShellFolderId id, const std::string& fallback) const {
        // The caller evaluates the fallback before Shell runs, so the fallback's own existence
        // checks happen even when the shell answer is used.
        const std::string answer = Bare(system_.ShellFolder(id));
        return !answer.empty() && system_.FolderExists(answer) ? answer : fallback;
    }

    std::string Windows() const { return Bare(system_.WindowsFolder()); }

    std::string ProfileFallback() const {
        // With an empty registered owner the candidate is the Windows folder + "\Profiles\", and
        // it is checked like any other.
        const std::string profile = Windows() + "\\Profiles\\" + system_.RegisteredOwner();
        return system_.FolderExists(profile) ? profile : Windows();
    }

    std::string Documents() const {
        return Shell(ShellFolderId::Documents, ProfileFallback() + "\\My Documents");
    }
    std::string CommonAppData() const {
        return Shell(ShellFolderId::CommonAppData, Windows() + "\\Application Data");
    }
    std::string User() const {
        // The documents folder may itself be the profile fallback + "\My Documents", in which case
        // its parent is the profile fallback again.
        const std::string parent = Parent(Documents());
        return !parent.empty() && system_.FolderExists(parent) ? parent : ProfileFallback();
    }
    std::string AllUsers() const {
        const std::string parent = Parent(CommonAppData());
        // Unlike User, there is no existence check here: any non-empty parent of the common
        // application data folder is returned.
        return parent.empty() ? Windows() : parent;
    }
    // The user's folder (the user folder + `tail` when that exists, else the
    // all-users folder + `tail`).
    std::string UserThenAllUsers(ShellFolderId id, const std::string& tail) const {
        const std::string user = User() + tail;
        // The all-users candidate is passed as the fallback without checking that it exists; an
        // existing shell answer still takes precedence over either candidate.
        return Shell(id, system_.FolderExists(user) ? user : AllUsers() + tail);
    }
    std::string System16() const {
        const std::string system = Bare(system_.SystemFolder());
        // Drops the last "32", so "C:\Windows\System32" gives "C:\Windows\System". If that folder
        // does not exist, the Windows folder + "\System" is tried, and the system folder itself is
        // the last resort.
        const size_t at = system.rfind("32");
        if (at != std::string::npos) {
            const std::string without = system.substr(0, at) + system.substr(at + 2);
            if (system_.FolderExists(without)) return without;
        }
        const std::string windowsSystem = Windows() + "\\System";
        return system_.FolderExists(windowsSystem) ? windowsSystem : system;
    }

    const FolderSystem& system_;
};

}  // namespace

std::string MachineFolder(const std::string& name, const FolderSystem& system) {
    const Folders f(system);
    if (name == "WinDir") return f.Windows();
    // This name and the registry-backed names below return the answer as it is, even when it is
    // empty or not an existing folder; of these, only FontDir is checked.
    if (name == "WinSysDir") return Bare(system.SystemFolder());
    if (name == "WinSys16Dir") return f.System16();
    if (name == "StartMenuDir") return Bare(system.RegistryFolder("Start Menu"));
    if (name == "ProgramFilesDir") return Bare(system.RegistryFolder("ProgramFilesDir"));
    if (name == "CommonFilesDir") return Bare(system.RegistryFolder("CommonFilesDir"));
    if (name == "FontDir") {
        const std::string fonts = Bare(system.RegistryFolder("Fonts"));
        return !fonts.empty() && system.FolderExists(fonts) ? fonts : f.Windows() + "\\Fonts";
    }
    if (name == "UserDir") return f.User();
    if (name == "UserAppDataDir")
        return f.Shell(ShellFolderId::AppData, f.ProfileFallback() + "\\Application Data");
    if (name == "UserLocalAppDataDir")
        return f.Shell(ShellFolderId::LocalAppData, f.ProfileFallback() + "\\Application Data");
    if (name == "MyDocumentsDir") return f.Documents();
    if (name == "UserStartMenuDir") return f.UserThenAllUsers(ShellFolderId::StartMenu, "\\Start Menu");
    if (name == "UserStartProgramMenuDir")
        return f.UserThenAllUsers(ShellFolderId::Programs, "\\Start Menu\\Programs");
    if (name == "UserDesktopDir") return f.UserThenAllUsers(ShellFolderId::Desktop, "\\Desktop");
    // The parent of the user folder, such as the folder that holds every profile, checked for
    // existence, with the profile fallback otherwise.
    if (name == "DocumentsAndSettingsDir") {
        const std::string parent = Parent(f.User());
        return !parent.empty() && system.FolderExists(parent) ? parent : f.ProfileFallback();
    }
    if (name == "AllUsersDir") return f.AllUsers();
    if (name == "AllUsersAppDataDir") return f.CommonAppData();
    if (name == "AllUsersDocumentsDir")
        return f.Shell(ShellFolderId::CommonDocuments, f.Windows() + "\\Documents");
    if (name == "AllUsersStartMenuDir")
        return f.Shell(ShellFolderId::CommonStartMenu, f.AllUsers() + "\\Start Menu");
    if (name == "AllUsersStartProgramMenuDir")
        return f.Shell(ShellFolderId::CommonPrograms, f.AllUsers() + "\\Start Menu\\Programs");
    if (name == "AllUsersDesktopDir")
        return f.Shell(ShellFolderId::CommonDesktop, f.AllUsers() + "\\Desktop");
    // Names are compared exactly, so a name that differs only in case also gives "".
    return {};
}

}  // namespace pd
