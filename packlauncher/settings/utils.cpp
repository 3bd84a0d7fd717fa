#include "packlauncher/settings/utils.h"

#include <algorithm>
#include <array>

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ValueName(std::string_view file, std::string_view section, std::string_view key) {
    return Folded(file) + '\n' + Folded(section) + '\n' + Folded(key);
}

struct RootName {
    std::string_view longName;
    std::string_view shortName;
    RegistryRoot root;
};

constexpr std::array<RootName, 6> kRootNames{{
    {"HKEY_CLASSES_ROOT", "HKCR", RegistryRoot::ClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", RegistryRoot::CurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", RegistryRoot::LocalMachine},
    {"HKEY_USERS", "HKU", RegistryRoot::Users},
    {"HKEY_CURRENT_CONFIG", "HKCC", RegistryRoot::CurrentConfig},
    {"HKEY_DYN_DATA", "HKDD", RegistryRoot::DynData},
}};

}  // namespace

int64_t ReadProfileInt(ProfileStore& store, std::string_view file, std::string_view section,
                       std::string_view key, int64_t fallback) {
    const std::string text = store.ReadString(file, section, key, std::to_string(fallback));
    return SUB::ToInt64(text, fallback);
}

bool WriteProfileInt(ProfileStore& store, std::string_view file, std::string_view section,
                     std::string_view key, int64_t value) {
    return store.WriteString(file, section, key, std::to_string(value));
}

std::string MemoryProfileStore::ReadString(std::string_view file, std::string_view section,
                                           std::string_view key, std::string_view fallback) {
    if (section.empty() || key.empty()) return std::string(fallback);
    const auto found = values_.find(ValueName(file, section, key));
    if (found == values_.end()) return std::string(fallback);
    return found->second.substr(0, kIniStringMax);
}

bool MemoryProfileStore::WriteString(std::string_view file, std::string_view section,
                                     std::string_view key, std::string_view text) {
    if (file.empty() || section.empty() || key.empty() || readOnly_.count(Folded(file))) {
        return false;
    }
    values_[ValueName(file, section, key)] = std::string(text);
    return true;
}

bool MemoryProfileStore::WriteStrings(
    std::string_view file, std::string_view section,
    const std::vector<std::pair<std::string, std::string>>& values) {
    if (file.empty() || section.empty() || readOnly_.count(Folded(file))) return false;
    for (const auto& [key, text] : values) {
        if (key.empty()) return false;
    }
    for (const auto& [key, text] : values) values_[ValueName(file, section, key)] = text;
    return true;
}

void MemoryProfileStore::SetReadOnly(std::string_view file) { readOnly_.insert(Folded(file)); }

bool MemoryProfileStore::HasFile(std::string_view file) const {
    const std::string prefix = Folded(file) + '\n';
    const auto next = values_.lower_bound(prefix);
    return next != values_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

bool ParseRegistryPath(std::string_view path, RegistryPath& out) {
    if (path.size() < 2 || !SUB::SameText(path.substr(0, 2), "HK")) {
        out = {RegistryRoot::CurrentUser, std::string(path)};
        return true;
    }
    const size_t slash = path.find('\\');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view subKey =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const RootName& name : kRootNames) {
        if (SUB::SameText(rootName, name.longName) || SUB::SameText(rootName, name.shortName)) {
            out = {name.root, std::string(subKey)};
            return true;
        }
    }
    return false;
}

std::string RegistryValueText(uint32_t type, const uint8_t* data, size_t size) {
    if (data == nullptr) size = 0;
    if (type == kRegDword && size == 4) {
        const uint32_t value =
            static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
            (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
        return std::to_string(value);
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (type == kRegMultiString) {
        while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
        return SUB::ReplaceAll(bytes, std::string_view("\0", 1), "<0>");
    }
    bytes = bytes.substr(0, std::min(bytes.find('\0'), kIniStringMax));
    return std::string(bytes);
}

}  // namespace pd
