/*
 * Reads and writes keys of one INI section through the Windows private-profile calls; the file
 * path and section are fixed at construction and used for every call.
 */
#include "portraitdesk/settings/ini_file_store_win.h"

#include <windows.h>

#include <utility>

namespace pd {

IniFileStore::IniFileStore(std::string filePath, std::string section)
    : filePath_(std::move(filePath)), section_(std::move(section)) {}

std::string IniFileStore::ReadText(const std::string& key, const std::string& defaultText) {
    // 255 bytes: at most 254 characters and the terminator.
    char buffer[255] = {};
    DWORD length = GetPrivateProfileStringA(section_.c_str(), key.c_str(), defaultText.c_str(),
                                            buffer, sizeof buffer, filePath_.c_str());
    // The API returns the count of characters copied without the terminator, so a longer value
    // comes back cut to 254 characters.
    return std::string(buffer, length);
}

bool IniFileStore::WriteText(const std::string& key, const std::string& value) {
    // The API creates the file and section when they do not exist yet.
    return WritePrivateProfileStringA(section_.c_str(), key.c_str(), value.c_str(),
                                      filePath_.c_str()) != FALSE;
}

}  // namespace pd
