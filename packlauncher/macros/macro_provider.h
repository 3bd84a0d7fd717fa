// What the folder macros need from the machine: folders and values by name,
// the local clock, the locale's separators and month names, the full-path
// rule, and the code page's lead bytes. macro_provider_win.h gives the running
// system's; tests give fixed ones.
#pragma once

#include <cstdint>
#include <string>

namespace pd {

struct MacroTime {
    int32_t year = 2000;
    int32_t month = 1;  // 1..12
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

class MacroProvider {
public:
    virtual ~MacroProvider() = default;

    // A folder, without a trailing backslash, by the name of its macro without
    // the angle brackets; "" when unknown. Names asked:
    //   InstallDir, InstallCommonDir, InstallAuxDir (the install folders),
    //   UnInstallExePath, RunTimeDir_1 .. RunTimeDir_8,
    //   WinDir, WinSysDir, WinSys16Dir, StartMenuDir, ProgramFilesDir,
    //   CommonFilesDir, FontDir, SrcDir, OriginDir, TempDir, ServiceDir,
    //   UserDir, UserAppDataDir, UserLocalAppDataDir, MyDocumentsDir,
    //   UserStartMenuDir, UserStartProgramMenuDir, UserDesktopDir,
    //   DocumentsAndSettingsDir, AllUsersDir, AllUsersAppDataDir,
    //   AllUsersDocumentsDir, AllUsersStartMenuDir,
    //   AllUsersStartProgramMenuDir, AllUsersDesktopDir.
    virtual std::string Folder(const std::string& name) const = 0;

    // A value by name: LoggedUserName, UserName (the registered owner),
    // CompanyName (the registered organization), ComputerName,
    // CurrentDomainName. "" when unknown.
    virtual std::string Value(const std::string& name) const = 0;

    // The value a user entered during a setup, by key (UserName, CompanyName,
    // EnteredStartProgramMenu, VendorCompanyName, ...). The agent has no such
    // values: "" unless a provider says otherwise.
    virtual std::string EnteredValue(const std::string& /*key*/) const { return {}; }

    // A user variable by name (without brackets); false when there is none.
    // The agent has none.
    virtual bool UserVariable(const std::string& /*name*/, std::string* /*value*/) const {
        return false;
    }

    virtual MacroTime Now() const = 0;
    virtual std::string DateSeparator() const { return "/"; }
    virtual std::string TimeSeparator() const { return ":"; }
    // The month's full name, `month` 1..12.
    virtual std::string LongMonthName(int32_t month) const;

    // `path` made absolute with its "." and ".." parts resolved.
    virtual std::string FullPath(const std::string& path) const = 0;

    // True when `byte` starts a two-byte character in the code page of texts.
    virtual bool IsLeadByte(uint8_t /*byte*/) const { return false; }
};

}  // namespace pd
