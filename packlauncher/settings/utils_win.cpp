#include "packlauncher/settings/utils_win.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "packlauncher/support/sub.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

// Stands for "key missing" in a read: the private-profile functions would trim
// a caller's default of trailing blanks, so the caller's default is put back
// unchanged instead. No INI value is expected to hold control characters.
constexpr char kMissingMark[] = "\x01<missing>\x01";

std::string LastErrorText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length > 0 ? std::string(buffer, length) : std::string();
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

HKEY RootKey(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RegistryRoot::CurrentUser:
            return HKEY_CURRENT_USER;
        case RegistryRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RegistryRoot::Users:
            return HKEY_USERS;
        case RegistryRoot::CurrentConfig:
            return HKEY_CURRENT_CONFIG;
        case RegistryRoot::DynData:
            return HKEY_DYN_DATA;
    }
    return HKEY_CURRENT_USER;
}

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool OpenForReading(HKEY root, const std::string& subKey) {
        return RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view fallback) {
    try {
        // An empty file name would make the system read its own default file.
        if (file.empty() || section.empty() || key.empty()) return std::string(fallback);
        std::vector<char> buffer(kIniStringMax + 1, '\0');
        const DWORD length = GetPrivateProfileStringA(
            std::string(section).c_str(), std::string(key).c_str(), kMissingMark, buffer.data(),
            static_cast<DWORD>(buffer.size()), std::string(file).c_str());
        std::string text(buffer.data(), length);
        if (text == kMissingMark) return std::string(fallback);
        return text;
    } catch (const std::exception&) {
        TraceLine("EXCEPTION --- Utils.ReadIniString()  " + LastErrorText(GetLastError()));
        return std::string(fallback);
    }
}

int64_t ReadIniInt(std::string_view file, std::string_view section, std::string_view key,
                   int64_t fallback) {
    return SUB::ToInt64(ReadIniString(file, section, key, std::to_string(fallback)), fallback);
}

bool WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view text) {
    if (file.empty() || section.empty() || key.empty()) return false;
    return WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                      std::string(text).c_str(),
                                      std::string(file).c_str()) != FALSE;
}

bool WriteIniStrings(std::string_view file, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& values) {
    if (file.empty() || section.empty()) return false;
    const std::string fileName(file);
    const std::string sectionName(section);
    // The section as "key=value" lines, each ended by a NUL; a full buffer
    // may have cut it, so it is read again larger, up to the system's limit.
    std::vector<char> buffer(4096);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileSectionA(sectionName.c_str(), buffer.data(),
                                           static_cast<DWORD>(buffer.size()), fileName.c_str());
        if (length + 2 < buffer.size()) break;
        if (buffer.size() >= 32767) return false;
        buffer.resize(32767);
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < length;) {
        const std::string line(buffer.data() + at);
        at += line.size() + 1;
        if (!line.empty()) lines.push_back(line);
    }
    for (const auto& [key, text] : values) {
        if (key.empty() || key.find_first_of("=\r\n") != std::string::npos ||
            text.find_first_of("\r\n") != std::string::npos) {
            return false;
        }
        bool replaced = false;
        for (std::string& line : lines) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos &&
                SUB::SameText(SUB::Trim(line.substr(0, equals)), key)) {
                line = key + "=" + text;
                replaced = true;
            }
        }
        if (!replaced) lines.push_back(key + "=" + text);
    }
    std::string section0;
    for (const std::string& line : lines) section0 += line + '\0';
    section0 += '\0';
    return WritePrivateProfileSectionA(sectionName.c_str(), section0.data(), fileName.c_str()) !=
           FALSE;
}

bool WriteIniInt(std::string_view file, std::string_view section, std::string_view key,
                 int64_t value) {
    return WriteIniString(file, section, key, std::to_string(value));
}

std::string ReadRegString(std::string_view path, std::string_view valueName,
                          std::string_view fallback) {
    RegistryPath parsed;
    if (!ParseRegistryPath(path, parsed)) return std::string(fallback);
    RegistryKey key;
    if (!key.OpenForReading(RootKey(parsed.root), parsed.subKey)) return std::string(fallback);

    const std::string name(valueName);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::string(fallback);
    }
    // The value may grow between the two calls: ask again while it does.
    std::vector<uint8_t> data;
    LONG status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type,
                                  data.empty() ? nullptr : data.data(), &size);
    }
    if (status != ERROR_SUCCESS) return std::string(fallback);
    return RegistryValueText(type, data.data(), std::min<size_t>(size, data.size()));
}

}  // namespace pd
