// The machine's folders with their fallbacks, on a fake system whose shell
// answers and existing folders each case chooses.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "packlauncher/macros/special_folders.h"

namespace pd {
namespace {

// Shell answers, existing folders and registry values come from the maps. The Windows folder,
// system folder and owner name are fixed.
class FakeSystem : public FolderSystem {
public:
    std::map<ShellFolderId, std::string> shell;
    std::set<std::string> existing;
    std::map<std::string, std::string> registry;

    std::string ShellFolder(ShellFolderId id) const override {
        const auto it = shell.find(id);
        return it == shell.end() ? std::string() : it->second;
    }
    bool FolderExists(const std::string& path) const override { return existing.count(path) != 0; }
    std::string WindowsFolder() const override { return "C:\\WINDOWS"; }
    // The trailing backslash here is gone in WinSysDir's result, so results drop it.
    std::string SystemFolder() const override { return "C:\\WINDOWS\\system32\\"; }
    std::string RegisteredOwner() const override { return "Ann"; }
    std::string RegistryFolder(const std::string& value) const override {
        const auto it = registry.find(value);
        return it == registry.end() ? std::string() : it->second;
    }
};

TEST(MachineFolders, ShellAnswersThatExistAreTaken) {
    FakeSystem system;
    // The Documents answer ends in a backslash that the result drops. The Desktop answer C:\Gone
    // is absent from the existing set.
    system.shell = {{ShellFolderId::Documents, "C:\\Users\\ann\\Documents\\"},
                    {ShellFolderId::CommonAppData, "C:\\ProgramData"},
                    {ShellFolderId::Programs, "C:\\Users\\ann\\Start Menu\\Programs"},
                    {ShellFolderId::Desktop, "C:\\Gone"}};
    system.existing = {"C:\\Users\\ann\\Documents", "C:\\Users\\ann", "C:\\Users",
                       "C:\\ProgramData", "C:\\Users\\ann\\Start Menu\\Programs",
                       "C:\\Users\\ann\\Desktop"};
    // UserDir and DocumentsAndSettingsDir come out one and two levels above the Documents folder.
    // AllUsersDir is one level above the common application data folder, which here leaves just
    // "C:". UserDesktopDir falls back to the existing Desktop under the user folder, and an
    // unknown name gives an empty string.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"MyDocumentsDir", "C:\\Users\\ann\\Documents"},
        {"UserDir", "C:\\Users\\ann"},
        {"DocumentsAndSettingsDir", "C:\\Users"},
        {"AllUsersAppDataDir", "C:\\ProgramData"},
        {"AllUsersDir", "C:"},
        {"UserStartProgramMenuDir", "C:\\Users\\ann\\Start Menu\\Programs"},
        // An answer that is no existing folder falls back.
        {"UserDesktopDir", "C:\\Users\\ann\\Desktop"},
        {"WinDir", "C:\\WINDOWS"},
        {"WinSysDir", "C:\\WINDOWS\\system32"},
        {"Unknown", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MachineFolder(c.name, system), c.folder) << c.name;
}

TEST(MachineFolders, WithoutTheShellEachFolderFallsBack) {
    FakeSystem system;
    // No profile folder: the profile fallback is the Windows folder.
    const struct {
        // The empty system has no shell answers, no existing folders and no registry values.
        const char* name;
        const char* folder;
    } bare[] = {
        {"MyDocumentsDir", "C:\\WINDOWS\\My Documents"},
        {"UserAppDataDir", "C:\\WINDOWS\\Application Data"},
        {"UserLocalAppDataDir", "C:\\WINDOWS\\Application Data"},
        {"AllUsersAppDataDir", "C:\\WINDOWS\\Application Data"},
        {"AllUsersDocumentsDir", "C:\\WINDOWS\\Documents"},
        {"UserDir", "C:\\WINDOWS"},
        {"DocumentsAndSettingsDir", "C:\\WINDOWS"},
        {"AllUsersDir", "C:\\WINDOWS"},
        {"UserStartMenuDir", "C:\\WINDOWS\\Start Menu"},
        {"AllUsersStartProgramMenuDir", "C:\\WINDOWS\\Start Menu\\Programs"},
        {"AllUsersDesktopDir", "C:\\WINDOWS\\Desktop"},
        {"FontDir", "C:\\WINDOWS\\Fonts"},
        {"WinSys16Dir", "C:\\WINDOWS\\system32"},
        {"ProgramFilesDir", ""},
    };
    // With nothing existing, folders fall back to fixed subfolder names under the Windows folder.
    // WinSys16Dir falls back to the system folder, and ProgramFilesDir is empty without its
    // registry value.
    for (const auto& c : bare) EXPECT_EQ(MachineFolder(c.name, system), c.folder) << c.name;

    // With the owner's profile folder, the user's folders fall back there.
    system.existing = {"C:\\WINDOWS\\Profiles\\Ann", "C:\\WINDOWS\\Profiles",
                       "C:\\WINDOWS\\Profiles\\Ann\\Desktop", "C:\\WINDOWS\\system",
                       "D:\\Fonts"};
    // The fonts registry value's trailing backslash is dropped in FontDir. ProgramFilesDir is
    // taken as the registry gives it.
    system.registry = {{"Fonts", "D:\\Fonts\\"}, {"ProgramFilesDir", "C:\\Program Files"}};
    const struct {
        const char* name;
        const char* folder;
    } profile[] = {
        {"MyDocumentsDir", "C:\\WINDOWS\\Profiles\\Ann\\My Documents"},
        {"UserAppDataDir", "C:\\WINDOWS\\Profiles\\Ann\\Application Data"},
        {"UserDir", "C:\\WINDOWS\\Profiles\\Ann"},
        {"DocumentsAndSettingsDir", "C:\\WINDOWS\\Profiles"},
        {"UserDesktopDir", "C:\\WINDOWS\\Profiles\\Ann\\Desktop"},
        {"UserStartMenuDir", "C:\\WINDOWS\\Start Menu"},
        {"FontDir", "D:\\Fonts"},
        {"WinSys16Dir", "C:\\WINDOWS\\system"},
        {"ProgramFilesDir", "C:\\Program Files"},
    };
    // The owner's profile folder now exists, so user folders move under it whether or not they
    // exist. UserStartMenuDir stays under the Windows folder, and WinSys16Dir takes
    // C:\WINDOWS\system because that folder now exists.
    for (const auto& c : profile) EXPECT_EQ(MachineFolder(c.name, system), c.folder) << c.name;
}

}  // namespace
}  // namespace pd
