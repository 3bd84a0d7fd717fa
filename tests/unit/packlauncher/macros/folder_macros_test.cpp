// The folder macros on a provider with fixed folders, values and clock.
#include "packlauncher/macros/folder_macros.h"

#include <gtest/gtest.h>

#include <map>

namespace pd {
namespace {

// Answers each query from public fields, so a test can change one folder, value, variable, clock
// reading, separator or lead byte.
class FakeProvider : public MacroProvider {
public:
    std::map<std::string, std::string> folders = {
        {"InstallDir", "C:\\Program Files\\App"},
        {"InstallCommonDir", "C:\\Program Files\\Common\\App"},
        {"InstallAuxDir", "D:\\Aux"},
        {"WinDir", "C:\\Windows"},
        {"WinSysDir", "C:\\Windows\\system32"},
        {"WinSys16Dir", "C:\\Windows\\system"},
        {"OriginDir", "E:\\Setup"},
        {"TempDir", "C:\\Temp"},
        {"UserAppDataDir", "C:\\Users\\ann\\AppData\\Roaming"},
        {"AllUsersDesktopDir", "C:\\Users\\Public\\Desktop"},
        {"ProgramFilesDir", "C:\\Program Files"},
    };
    // Values carry leading and trailing spaces so the cases can show that value macros are
    // trimmed.
    std::map<std::string, std::string> values = {
        {"LoggedUserName", "  ann  "}, {"UserName", "Ann Owner "},      {"CompanyName", " Kelvara"},
        {"ComputerName", "STATION1"},  {"CurrentDomainName", "OFFICE"},
    };
    // UserVariable reports false for any name not added here.
    std::map<std::string, std::string> variables;
    // Read as year, month, day, hour, minute and second, as the date cases show: 2026-03-07
    // 18:05:09.
    MacroTime now{2026, 3, 7, 18, 5, 9, 0};
    std::string timeSeparator = ":";
    std::string dateSeparator = "/";
    // Zero means no byte starts a two-byte character.
    uint8_t leadByte = 0;

    std::string Folder(const std::string& name) const override {
        const auto it = folders.find(name);
        return it == folders.end() ? std::string() : it->second;
    }
    std::string Value(const std::string& name) const override {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    bool UserVariable(const std::string& name, std::string* value) const override {
        const auto it = variables.find(name);
        if (it == variables.end()) return false;
        *value = it->second;
        return true;
    }
    MacroTime Now() const override { return now; }
    std::string DateSeparator() const override { return dateSeparator; }
    std::string TimeSeparator() const override { return timeSeparator; }
    // Relative paths resolve against C:\Work, as the ",a\..\b,c" case shows.
    std::string FullPath(const std::string& path) const override {
        return ResolveDots(path, "C:\\Work");
    }
    bool IsLeadByte(uint8_t byte) const override { return leadByte != 0 && byte == leadByte; }
};

std::string Expand(const std::string& text, const FakeProvider& provider) {
    // All three flags are on here; FlagsChooseTheSteps turns them off one at a time.
    return ExpandMacros(text, "\\", true, true, true, provider);
}

TEST(FolderMacros, ExpandsPathsAsTheAgentWritesThem) {
    const FakeProvider provider;
    // After a folder, a separator goes before further text. A following backslash is not doubled.
    // Nothing is added at the end or before a space. A closing quote at the end gets none, but one
    // followed by more text gets one. Macro names ignore case. <RunTimeDir_3> gives an empty
    // folder, so only the separator remains. The exit code and free-space values give 0, the
    // entered name and version are empty, and an unknown name stays as written.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // The separator rule.
        {"<InstallDir>app.exe", "C:\\Program Files\\App\\app.exe"},
        {"<InstallDir>\\app.exe", "C:\\Program Files\\App\\app.exe"},
        {"<InstallDir>", "C:\\Program Files\\App"},
        {"\"<InstallDir>\"", "\"C:\\Program Files\\App\""},
        {"<InstallDir> /S", "C:\\Program Files\\App /S"},
        {"\"<InstallDir>\" /S", "\"C:\\Program Files\\App\\\" /S"},
        {"<installdir>A.exe|<INSTALLDIR>b.exe",
         "C:\\Program Files\\App\\A.exe|C:\\Program Files\\App\\b.exe"},
        // An absolute folder first: the install folders are dropped.
        {"<Windows Directory><InstallDir>app.exe", "C:\\Windows\\app.exe"},
        {"<Application Folder>bin\\x.dll", "C:\\Program Files\\App\\bin\\x.dll"},
        {"<AbsoluteDir>C:\\Tools\\x.exe", "C:\\Tools\\x.exe"},
        {"<InstallAuxDir>data", "D:\\Aux\\data"},
        // Folder macros of the table, drives and disks without a separator.
        {"<UserAppDataDir>App\\settings.ini",
         "C:\\Users\\ann\\AppData\\Roaming\\App\\settings.ini"},
        {"<WinSys32Dir>kernel32.dll", "C:\\Windows\\system32\\kernel32.dll"},
        {"<InstallDrive>x", "C:\\x"},
        {"<OriginDisk>\\setup.exe", "E:\\setup.exe"},
        {"<WinDrive>", "C:\\"},
        {"<AllUsersDesktopDir>App.lnk", "C:\\Users\\Public\\Desktop\\App.lnk"},
        {"<RunTimeDir_3>x", "\\x"},
        {"<UnknownDir>x", "<UnknownDir>x"},
        // Value macros, trimmed.
        {"<LoggedUserName>/<UserName>/<CompanyName>/<ComputerName>/<CurrentDomainName>",
         "ann/Ann Owner/Kelvara/STATION1/OFFICE"},
        {"<LastExecutableExitCode><ReqFreeDiskSpaceMB>[<EnteredUserName>][<ProgramVersion>]",
         "00[][]"},
        // No "<": nothing but the dot rule.
        {"C:\\a\\\\b", "C:\\a\\\\b"},
        {"C:\\a\\b\\..\\c.exe", "C:\\a\\c.exe"},
        {"<InstallDir>..\\Other\\x.exe", "C:\\Program Files\\Other\\x.exe"},
        {"|<InstallDir>..\\a.exe|b.exe|C:\\x\\..\\y|", "|C:\\Program Files\\a.exe|b.exe|C:\\y|"},
        {",a\\..\\b,c", ",C:\\Work\\b,c"},
        // A UNC folder keeps its leading pair.
        {"\\\\server\\share\\\\<TempDir>x", "\\\\server\\share\\C:\\Temp\\x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(c.text, provider), c.expected) << c.text;
    }
}

// An installation or origin at a drive's root, stored with or without its
// backslash: the drive macros give that drive.
TEST(FolderMacros, DriveOfARootFolder) {
    FakeProvider provider;
    // Stored without the root backslash; OriginDir below is stored with one, and each drive macro
    // gives the drive followed by a backslash.
    provider.folders["InstallDir"] = "D:";
    provider.folders["OriginDir"] = "E:\\";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<OriginDrive>setup.exe", "E:\\setup.exe"},
        {"<InstallDrive>app.exe", "D:\\app.exe"},
        {"<InstallDisk>\\app.exe", "D:\\app.exe"},
        {"<OriginDisk>\\setup.exe", "E:\\setup.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(c.text, provider), c.expected) << c.text;
    }
}

TEST(FolderMacros, FlagsChooseTheSteps) {
    FakeProvider provider;
    // The variable's value is itself a folder macro, so expanding it fully needs both the variable
    // step and the folder step.
    provider.variables["Target"] = "<InstallDir>";
    // With the third flag on, the variable is replaced and its <InstallDir> then expands because
    // the second flag is on.
    EXPECT_EQ(ExpandMacros("<Target>x", "\\", false, true, true, provider),
              "C:\\Program Files\\App\\x");
    // With the third flag off, user variables stay as written.
    EXPECT_EQ(ExpandMacros("<Target>x", "\\", false, true, false, provider), "<Target>x");
    // With the second flag off, folder macros stay, while value macros are still replaced and
    // trimmed.
    EXPECT_EQ(ExpandMacros("<InstallDir>x<UserName>", "\\", false, false, false, provider),
              "<InstallDir>xAnn Owner");
    // With the first flag off, the ".." is not resolved.
    EXPECT_EQ(ExpandMacros("<InstallDir>..\\x", "\\", false, true, false, provider),
              "C:\\Program Files\\App\\..\\x");
    // The given separator is what follows the folder; the folder's own backslashes are kept.
    EXPECT_EQ(ExpandMacros("<InstallDir>x", "/", false, true, false, provider),
              "C:\\Program Files\\App/x");
}

TEST(FolderMacros, ReplacesTheFirstDateInEachFormat) {
    FakeProvider provider;
    // Separators unlike the defaults show which separator each format uses: "-" within dates, "."
    // within times.
    provider.timeSeparator.assign(1, '.');
    provider.dateSeparator.assign(1, '-');
    // Format 9, a missing ">", a two-digit format and a second copy of a format stay as written;
    // only the first copy is replaced.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<Date=#>", "07-March-2026"},
        {"<Date=1>", "07-03-26"},
        {"<Date=2>", "03-07-26"},
        {"<Date=3>", "26-03-07"},
        {"<Date=4>", "07-03-2026"},
        {"<Date=5>", "03-07-2026"},
        {"log <DATE=6>.txt", "log 2026-03-07.txt"},
        {"<Date=7>", "2026-03-07 18.05.09"},
        {"<Date=9>", "<Date=9>"},
        {"<Date=6", "<Date=6"},
        {"<Date=66>", "<Date=66>"},
        {"<Date=6>_<Date=6>", "2026-03-07_<Date=6>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandMacros(c.text, "\\", false, false, false, provider), c.expected) << c.text;
    }
    // Days since 1 January 2000, rounded: 18:05 rounds up.
    EXPECT_EQ(ExpandMacros("<Date=0>", "\\", false, false, false, provider), "9563");
    // Before noon on the first day rounds down to 0.
    provider.now = {2000, 1, 1, 11, 59, 0, 0};
    EXPECT_EQ(ExpandMacros("<Date=0>", "\\", false, false, false, provider), "0");
}

TEST(FolderMacros, CollapsesDoubledBackslashes) {
    FakeProvider provider;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"C:\\\\a\\\\\\b", "C:\\a\\\\b"},
        {"\\\\server\\\\share", "\\\\server\\share"},
        {"x\\\\server", "x\\server"},
        {"\"\\\\server\\\\share\"", "\"\\\\server\\share\""},
        {"\\", "\\"},
    };
    for (const auto& c : cases) {
        // Each backslash pair becomes one, so runs of two and three become one and two. The
        // leading pair of a UNC name, at the start or after a quote, is kept, but a pair after
        // other text is not.
        EXPECT_EQ(CollapseDoubledBackslashes(c.text, provider), c.expected) << c.text;
    }
    // A two-byte character whose second byte is a backslash keeps the
    // backslash that follows it.
    provider.leadByte = 0x95;
    EXPECT_EQ(CollapseDoubledBackslashes("C:\\\x95\\\\x", provider), "C:\\\x95\\\\x");
    // With one more backslash, the second byte stays and the real pair after it collapses to one.
    EXPECT_EQ(CollapseDoubledBackslashes("C:\\\x95\\\\\\x", provider), "C:\\\x95\\\\x");
}

TEST(FolderMacros, ResolvesDotsWithinTheRoot) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\a\\b\\..\\..\\..\\c", "C:\\c"},
        {"C:\\a\\.\\b\\", "C:\\a\\b\\"},
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
        // Found by fuzzing: a "server" named ".." is no root to keep.
        {"\\\\\\..\\srv\\share\\x", "\\\\srv\\share\\x"},
        {"..\\x", "C:\\x"},
        {"sub/./y", "C:\\Cur\\sub\\y"},
    };
    // ".." never climbs above the drive or a UNC server and share. A relative path joins C:\Cur
    // first, "/" becomes "\", "." parts drop and a trailing backslash stays.
    for (const auto& c : cases) EXPECT_EQ(ResolveDots(c.path, "C:\\Cur"), c.expected) << c.path;
}

}  // namespace
}  // namespace pd
