// The machine's folders behind the folder macros: the Windows and system
// folders, the shell's special folders with their fallbacks, and the folders
// read from the registry. The rules are here; the system answers through
// FolderSystem (macro_provider_win.cpp on Windows, a fake in tests).
//
// A shell answer counts only when it is an existing folder; otherwise the
// folder's fallback is used:
//   documents, application data, local application data: the profile
//     fallback (the Windows folder + "\Profiles\" + the registered owner when
//     that exists, else the Windows folder) + "\My Documents" or
//     "\Application Data";
//   common application data, common documents: the Windows folder +
//     "\Application Data" or "\Documents";
//   start menu, programs, desktop: the user folder + the tail when that exists,
//     else the all-users folder + the tail;
//   the common start menu, programs and desktop: the all-users folder + the tail.
#pragma once

#include <string>

namespace pd {

enum class ShellFolderId {
    Documents,        // with the create flag
    AppData,          // with the create flag
    LocalAppData,     // with the create flag
    CommonAppData,    // with the create flag
    CommonDocuments,  // with the create flag
    StartMenu,
    CommonStartMenu,
    Programs,
    CommonPrograms,
    Desktop,
    CommonDesktop,
};

class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    // The shell's answer for the folder, "" when it gives none.
    virtual std::string ShellFolder(ShellFolderId id) const = 0;
    virtual bool FolderExists(const std::string& path) const = 0;
    virtual std::string WindowsFolder() const = 0;
    virtual std::string SystemFolder() const = 0;
    virtual std::string RegisteredOwner() const = 0;
    // The registry's folder values: "Start Menu" and "Fonts" of the user's
    // shell folders, "ProgramFilesDir" and "CommonFilesDir" of the machine.
    virtual std::string RegistryFolder(const std::string& value) const = 0;
};

// The folder of a macro name (WinDir, WinSysDir, WinSys16Dir, StartMenuDir,
// ProgramFilesDir, CommonFilesDir, FontDir, UserDir, UserAppDataDir,
// UserLocalAppDataDir, MyDocumentsDir, UserStartMenuDir,
// UserStartProgramMenuDir, UserDesktopDir, DocumentsAndSettingsDir,
// AllUsersDir, AllUsersAppDataDir, AllUsersDocumentsDir, AllUsersStartMenuDir,
// AllUsersStartProgramMenuDir, AllUsersDesktopDir), without a trailing
// backslash; "" for any other name.
std::string MachineFolder(const std::string& name, const FolderSystem& system);

}  // namespace pd
