/*
 * Expands angle-bracket macros in path texts into values taken from a MacroProvider. ExpandMacros
 * runs the steps in a fixed order: user variables, the date macro, value and entered-value macros,
 * then ExpandFolderMacros for folders, drives and disks, and last, optionally, the resolution of
 * ".." parts. ReplaceMacro and ReplaceFolderMacro do the case-insensitive substitution.
 * CollapseDoubledBackslashes repairs the doubled separators left where inserted folders meet the
 * rest of the path. ResolveDots normalizes a path without the provider, and no function keeps
 * state of its own.
 */
#include "packlauncher/macros/folder_macros.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "packlauncher/support/civil_date.h"
#include "packlauncher/support/number_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

// English names as the default. A month outside 1..12 gives an empty text.
std::string MacroProvider::LongMonthName(int32_t month) const {
    static const char* const kNames[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : std::string();
}

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Keeps only the last two digits, so a year 2024 gives 24.
std::string TwoDigits(int32_t value) { return ZeroPadded(value % 100, 2); }

std::string FourDigits(int32_t value) { return ZeroPadded(value, 4); }

// The date separator is used only by '#'. Formats '1' to '6' always join with '-', and '7' adds
// the time with the provider's time separator.
std::string FormatDate(char format, const MacroTime& t, const MacroProvider& provider) {
    const std::string d = provider.DateSeparator();
    const std::string dd = TwoDigits(t.day), mm = TwoDigits(t.month), yy = TwoDigits(t.year),
                      yyyy = FourDigits(t.year);
    switch (format) {
        case '#':
            return dd + d + provider.LongMonthName(t.month) + d + yyyy;
        case '0': {
            // Format '0' is the difference of the two DaysFromCivil results plus the elapsed part
            // of the day, rounded to a whole number. Noon on the day after the base gives 1.5,
            // which llround rounds away from zero to 2.
            const double seconds =
                t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
            const double days = static_cast<double>(DaysFromCivil({t.year, t.month, t.day}) -
                                                    DaysFromCivil({2000, 1, 1})) +
                                seconds / 86400.0;
            return std::to_string(std::llround(days));
        }
        case '1':
            return dd + "-" + mm + "-" + yy;
        case '2':
            return mm + "-" + dd + "-" + yy;
        case '3':
            return yy + "-" + mm + "-" + dd;
        case '4':
            return dd + "-" + mm + "-" + yyyy;
        case '5':
            return mm + "-" + dd + "-" + yyyy;
        case '6':
            return yyyy + "-" + mm + "-" + dd;
        case '7': {
            const std::string s = provider.TimeSeparator();
            return yyyy + "-" + mm + "-" + dd + " " + TwoDigits(t.hour) + s + TwoDigits(t.minute) +
                   s + TwoDigits(t.second);
        }
        default:
            return {};
    }
}

// The delimiter of a text enclosed in one character ('"' of "\"C:\x\""), or 0.
char EnclosingDelimiter(const std::string& text) {
    // Both ends must be the same character, and '<', a backslash, a letter or a digit never counts
    // as a delimiter. So "<a<" gives 0.
    if (text.size() < 2 || text.front() != text.back()) return 0;
    const char c = text.front();
    return c == '<' || c == '\\' || IsLetter(c) || std::isdigit(static_cast<unsigned char>(c)) ? 0
                                                                                               : c;
}

// The first `count` characters of a folder ("C:\" or "C:"); "" for a folder
// shorter than that.
std::string Head(const std::string& folder, size_t count) {
    return folder.size() >= count ? folder.substr(0, count) : std::string();
}

// The drive of a folder with its backslash ("C:\"): the first three
// characters, or for a drive's root stored without its backslash ("D:") that
// drive with one.
std::string DriveRoot(const std::string& folder) {
    // Provider folders carry no trailing backslash, so a drive's root arrives as "D:" and needs
    // one added. "C:\Windows" gives "C:\", and "" gives "".
    if (folder.size() == 2 && folder[1] == ':') return folder + "\\";
    return Head(folder, 3);
}

void RemoveMacro(std::string& text, std::string_view macro) { ReplaceMacro(text, macro, {}); }

// "<" name ">".
std::string Bracketed(const char* name) {
    std::string macro(1, '<');
    macro += name;
    macro += '>';
    return macro;
}

void ExpandFolderMacros(std::string& text, const std::string& separator,
                        const MacroProvider& provider) {
    // Copy kept to tell afterwards whether any earlier macro was replaced.
    const std::string reference = text;
    // Asks the provider for a folder only when its macro occurs, so absent macros cost no lookups.
    auto folder = [&](std::string_view macro, const std::string& name) {
        if (SUB::FindNoCase(text, macro) == std::string::npos) return;
        ReplaceFolderMacro(text, macro, provider.Folder(name), separator);
    };

    folder("<UnInstallExePath>", "UnInstallExePath");
    // One search skips all eight run-time folder lookups when none is used.
    if (SUB::FindNoCase(text, "<RunTimeDir_") != std::string::npos) {
        for (int32_t n = 1; n <= 8; ++n) {
            const std::string name = "RunTimeDir_" + std::to_string(n);
            folder("<" + name + ">", name);
        }
    }
    folder("<Application Folder>", "InstallDir");
    folder("<Common Folder>", "InstallCommonDir");
    folder("<Auxiliary Folder>", "InstallAuxDir");
    folder("<Windows Directory>", "WinDir");
    folder("<System Directory>", "WinSysDir");
    folder("<System16 Directory>", "WinSys16Dir");

    // A text that already holds an absolute folder ignores the install folders.
    if (text != reference) {
        // Once a folder was inserted, the install-folder macros are dropped instead of expanded,
        // so only one absolute folder leads the path.
        RemoveMacro(text, "<InstallDir>");
        RemoveMacro(text, "<InstallCommonDir>");
        RemoveMacro(text, "<InstallAuxDir>");
    }
    RemoveMacro(text, "<AbsoluteDir>");
    folder("<InstallDir>", "InstallDir");
    folder("<InstallCommonDir>", "InstallCommonDir");
    folder("<InstallAuxDir>", "InstallAuxDir");
    // Removed again after the install folders are expanded, in case an inserted folder value
    // itself contained the macro.
    RemoveMacro(text, "<AbsoluteDir>");

    folder("<WinDir>", "WinDir");
    folder("<WinSysDir>", "WinSysDir");
    // <WinSys32Dir> is an alias of the same system folder.
    folder("<WinSys32Dir>", "WinSysDir");
    folder("<WinSys16Dir>", "WinSys16Dir");
    static const struct {
        const char* part;
        const char* folder;
    } kDrives[] = {{"Install", "InstallDir"},
                   {"Win", "WinDir"},
                   {"WinSys", "WinSysDir"},
                   {"Origin", "OriginDir"}};
    // Drive macros go through plain ReplaceMacro, since DriveRoot already ends in a backslash. A
    // folder of "C:\App" gives "C:\" for <InstallDrive> and "C:" for <InstallDisk>.
    for (const auto& drive : kDrives) {
        const std::string macro = std::string("<") + drive.part + "Drive>";
        if (SUB::FindNoCase(text, macro) != std::string::npos)
            ReplaceMacro(text, macro, DriveRoot(provider.Folder(drive.folder)));
    }
    for (const auto& drive : kDrives) {
        const std::string macro = std::string("<") + drive.part + "Disk>";
        if (SUB::FindNoCase(text, macro) != std::string::npos)
            ReplaceMacro(text, macro, Head(provider.Folder(drive.folder), 2));
    }
    static const char* const kFolders[] = {"StartMenuDir",
                                           "ProgramFilesDir",
                                           "CommonFilesDir",
                                           "FontDir",
                                           "SrcDir",
                                           "OriginDir",
                                           "TempDir",
                                           "ServiceDir",
                                           "UserDir",
                                           "UserAppDataDir",
                                           "UserLocalAppDataDir",
                                           "MyDocumentsDir",
                                           "UserStartMenuDir",
                                           "UserStartProgramMenuDir",
                                           "UserDesktopDir",
                                           "DocumentsAndSettingsDir",
                                           "AllUsersDir",
                                           "AllUsersAppDataDir",
                                           "AllUsersDocumentsDir",
                                           "AllUsersStartMenuDir",
                                           "AllUsersStartProgramMenuDir",
                                           "AllUsersDesktopDir"};
    for (const char* name : kFolders) folder(Bracketed(name), name);

    // Only a changed text is collapsed. "<InstallDir>\app.exe" first becomes "C:\App" + "\" +
    // "\app.exe", and the collapse makes it "C:\App\app.exe".
    if (text != reference) text = CollapseDoubledBackslashes(text, provider);
}

bool HoldsDots(const std::string& text) {
    // Only dots next to a backslash count, so a bare ".." is left alone.
    return text.find("\\..") != std::string::npos || text.find("..\\") != std::string::npos;
}

std::string ResolveDotsOfText(const std::string& text, const MacroProvider& provider) {
    if (!HoldsDots(text)) return text;
    // The text is non-empty here, since HoldsDots found at least three characters. A text opening
    // with ',' or '|' is a list that uses that character as its separator.
    if (text[0] != ',' && text[0] != '|') return provider.FullPath(text);
    const char separator = text[0];
    std::string result(1, separator);
    size_t start = 1;
    // The <= keeps the element after a trailing separator, and the separator goes back only
    // between elements. So ",x," stays ",x,", and ",a\..\b,c" has only "a\..\b" made full.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const std::string element = text.substr(start, end - start);
        result += HoldsDots(element) ? provider.FullPath(element) : element;
        if (end < text.size()) result += separator;
        start = end + 1;
    }
    return result;
}

}  // namespace

void ReplaceMacro(std::string& text, std::string_view macro, const std::string& value) {
    size_t at = SUB::FindNoCase(text, macro);
    while (at != std::string::npos) {
        text.replace(at, macro.size(), value);
        // The search resumes after the inserted value, so a value that contains the macro is not
        // expanded again and cannot loop.
        at = SUB::FindNoCase(text, macro, at + value.size());
    }
}

void ReplaceFolderMacro(std::string& text, std::string_view macro, const std::string& value,
                        const std::string& separator, bool bare) {
    const size_t at = SUB::FindNoCase(text, macro);
    if (at == std::string::npos) return;
    // The choice depends on the first occurrence only and then applies to every occurrence. In
    // "\"<InstallDir>\"" the next character is the enclosing quote, so the result is "\"C:\App\""
    // with no separator.
    bool withSeparator = !bare;
    const size_t after = at + macro.size();
    if (after >= text.size()) {
        withSeparator = false;
    } else {
        const char next = text[after];
        if (next == ' ') withSeparator = false;
        if (next == text.front() && next == text.back() && next != '<' && !IsLetter(next))
            withSeparator = false;
    }
    ReplaceMacro(text, macro, withSeparator ? value + separator : value);
}

std::string ExpandDateMacro(const std::string& text, const MacroProvider& provider) {
    const size_t at = SUB::FindNoCase(text, "<Date=");
    if (at == std::string::npos || text.find('>', at) == std::string::npos) return text;
    // Exactly one format character must sit between "<Date=" and '>'. The eight characters of the
    // macro are then replaced, and only at the first occurrence.
    if (at + 7 >= text.size() || text[at + 7] != '>') return text;
    const char format = text[at + 6];
    if (format != '#' && (format < '0' || format > '7')) return text;
    std::string result = text;
    result.replace(at, 8, FormatDate(format, provider.Now(), provider));
    return result;
}

std::string CollapseDoubledBackslashes(const std::string& text, const MacroProvider& provider) {
    if (text.size() < 2) return text;
    const char delimiter = EnclosingDelimiter(text);
    // The first character is always copied alone. In "\\server" the second backslash is followed
    // by 's', so the leading pair survives.
    std::string result(1, text[0]);
    size_t i = 1;
    // A delimited text keeps the pair that opens it ("\"\\server\share\"").
    if (delimiter != 0 && text[0] == delimiter && text.compare(1, 2, "\\\\") == 0) {
        result += "\\\\";
        i = 3;
    }
    // Copies the trail byte of a leading two-byte character with its lead byte, so a trail byte
    // equal to the backslash code is not merged with the next one.
    if (delimiter == 0 && provider.IsLeadByte(static_cast<uint8_t>(text[0])) && i == 1) {
        result += text[1];
        i = 2;
    }
    while (i < text.size()) {
        const char c = text[i];
        if (provider.IsLeadByte(static_cast<uint8_t>(c)) && i + 1 < text.size()) {
            result += c;
            result += text[i + 1];
            i += 2;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            result += '\\';
            i += 2;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

std::string ResolveDots(const std::string& path, const std::string& currentFolder) {
    std::string full = path;
    for (char& c : full) {
        if (c == '/') c = '\\';
    }
    // A drive prefix, a "\\" prefix or a leading backslash makes the path absolute. Anything else
    // gets currentFolder and a backslash put in front.
    const bool absolute = (full.size() >= 2 && full[1] == ':') || full.compare(0, 2, "\\\\") == 0 ||
                          (!full.empty() && full[0] == '\\');
    if (!absolute) {
        std::string base = currentFolder;
        if (!base.empty() && base.back() != '\\') base += '\\';
        full = base + full;
    }
    // The root: "C:\", "\\server\share\" or "\".
    size_t rootEnd = 0;
    if (full.size() >= 2 && full[1] == ':') {
        // "C:x" keeps the drive-relative root "C:", so "C:x\..\y" gives "C:y".
        rootEnd = full.size() >= 3 && full[2] == '\\' ? 3 : 2;
    } else if (full.compare(0, 2, "\\\\") == 0) {
        const size_t server = full.find('\\', 2);
        const size_t share = server == std::string::npos ? server : full.find('\\', server + 1);
        // Without a backslash after the share, the whole text is the root. For "\\srv\share" the
        // loop then finds only an empty part.
        rootEnd = share == std::string::npos ? full.size() : share + 1;
        // A server or share named "", "." or ".." is no root: only "\\" is.
        for (const std::string& name :
             {full.substr(2, server == std::string::npos ? std::string::npos : server - 2),
              server == std::string::npos
                  ? std::string()
                  : full.substr(server + 1, share == std::string::npos ? std::string::npos
                                                                       : share - server - 1)}) {
            // For "\\srv" the share name is empty, so the root shrinks to "\\" and "srv" becomes
            // an ordinary part.
            if (name.empty() || name == "." || name == "..") rootEnd = 2;
        }
    } else if (!full.empty() && full[0] == '\\') {
        rootEnd = 1;
    }
    std::string root = full.substr(0, rootEnd);
    std::vector<std::string> parts;
    size_t start = rootEnd;
    // The <= processes the part after the last backslash. Empty parts from doubled or trailing
    // backslashes and "." parts are dropped.
    while (start <= full.size()) {
        size_t end = full.find('\\', start);
        if (end == std::string::npos) end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root is dropped, so "C:\a\..\..\b" gives "C:\b".
            if (!parts.empty()) parts.pop_back();
        } else if (part != "." && !part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = root;
    for (size_t n = 0; n < parts.size(); ++n) {
        if (n > 0) result += '\\';
        result += parts[n];
    }
    // A trailing backslash is kept only when a part follows the root, so "C:\a\" stays and "C:\"
    // gives just its root.
    if (!full.empty() && full.back() == '\\' && !parts.empty()) result += '\\';
    return result;
}

std::string ExpandMacros(const std::string& text, const std::string& separator, bool resolveDots,
                         bool folders, bool userVariables, const MacroProvider& provider) {
    std::string result = text;
    // Without a '<' every macro step is skipped, but dot resolution below still runs.
    if (result.find('<') != std::string::npos) {
        if (userVariables) {
            size_t open = result.find('<');
            while (open != std::string::npos) {
                const size_t close = result.find('>', open + 1);
                if (close == std::string::npos) break;
                const std::string name = result.substr(open + 1, close - open - 1);
                std::string value;
                // A name holding '<' (the "a<b" of "<a<b>") is skipped, so the inner '<' gets its
                // own try. After a replacement, the search resumes past the value.
                if (name.find('<') == std::string::npos && provider.UserVariable(name, &value)) {
                    result.replace(open, close - open + 1, value);
                    open = result.find('<', open + value.size());
                } else {
                    open = result.find('<', open + 1);
                }
            }
        }
        // The date comes before the value and folder macros, so folder macros inside earlier
        // values still get expanded.
        result = ExpandDateMacro(result, provider);

        static const char* const kTrimmed[] = {"LoggedUserName", "UserName", "CompanyName",
                                               "ComputerName"};
        for (const char* name : kTrimmed) {
            const std::string macro = Bracketed(name);
            if (SUB::FindNoCase(result, macro) != std::string::npos)
                ReplaceMacro(result, macro, SUB::Trim(provider.Value(name)));
        }
        // The domain name is inserted untrimmed, unlike the four names above.
        if (SUB::FindNoCase(result, "<CurrentDomainName>") != std::string::npos)
            ReplaceMacro(result, "<CurrentDomainName>", provider.Value("CurrentDomainName"));
        // These two always expand to "0".
        ReplaceMacro(result, "<LastExecutableExitCode>", "0");
        ReplaceMacro(result, "<ReqFreeDiskSpaceMB>", "0");
        static const struct {
            const char* macro;
            const char* key;
        } kEntered[] = {{"<EnteredUserName>", "UserName"},
                        {"<EnteredCompanyName>", "CompanyName"},
                        {"<EnteredStartProgramMenu>", "EnteredStartProgramMenu"},
                        {"<VendorCompanyName>", "VendorCompanyName"},
                        {"<ProjectName>", "ProjectName"},
                        {"<ProgramDescriptiveName>", "ProgramDescriptiveName"},
                        {"<ProgramVersion>", "ProgramVersion"},
                        {"<SelectedLanguage>", "SelectedLanguage"}};
        for (const auto& entered : kEntered) {
            if (SUB::FindNoCase(result, entered.macro) != std::string::npos)
                ReplaceMacro(result, entered.macro, provider.EnteredValue(entered.key));
        }
        if (folders) ExpandFolderMacros(result, separator, provider);
    }
    // Runs even when no macro was found.
    if (resolveDots && !result.empty()) result = ResolveDotsOfText(result, provider);
    return result;
}

}  // namespace pd
