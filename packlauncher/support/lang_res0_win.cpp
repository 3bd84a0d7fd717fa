/*
 * Reads one text from the language file beside a stub and passes it to ResolveLangString.
 * LangString takes the folder from the running executable, and LangStringInFolder builds the file
 * path. ReadStoredText reports a missing file as nullopt so that the fallback applies.
 */
#include "packlauncher/support/lang_res0_win.h"

#include <windows.h>

#include <optional>

#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/lang_res0.h"

namespace pd {

namespace {

constexpr DWORD kMaxValueLength = 10240;

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> ReadStoredText(const std::string& file, const std::string& key) {
    if (!IsFile(file)) return std::nullopt;
    // An empty key name would list the whole section instead.
    if (key.empty()) return std::string();
    // The buffer holds kMaxValueLength characters plus the terminator, and
    // GetPrivateProfileStringA cuts a longer value off. The returned length excludes the
    // terminator, so the resize keeps just the text.
    std::string value(kMaxValueLength + 1, '\0');
    const DWORD length = GetPrivateProfileStringA(kLanguageSection, key.c_str(), "", value.data(),
                                                  static_cast<DWORD>(value.size()), file.c_str());
    value.resize(length);
    return value;
}

}  // namespace

std::string LangStringInFolder(std::string_view exeFolder, std::string_view key,
                               std::string_view fallback, std::string_view argument) {
    return ResolveLangString(ReadStoredText(LanguageFilePath(exeFolder), std::string(key)),
                             fallback, argument);
}

std::string LangString(std::string_view key, std::string_view fallback, std::string_view argument) {
    const std::string exePath = OwnExePath();
    const size_t slash = exePath.find_last_of('\\');
    // With no backslash in the path the folder is empty, so the file is looked for at "\HELP\...".
    const std::string folder =
        slash == std::string::npos ? std::string() : exePath.substr(0, slash);
    return LangStringInFolder(folder, key, fallback, argument);
}

}  // namespace pd
