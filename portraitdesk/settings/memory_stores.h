// In-memory settings stores that behave like the INI file and the registry key
// as far as the settings code can tell, and remember what was written, in order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "portraitdesk/settings/settings_stores.h"

namespace pd {

// Key names compare ignoring case, as in INI files and the registry.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class MemoryIniStore : public IniStore {
public:
    std::string ReadText(const std::string& key, const std::string& defaultText) override;
    bool WriteText(const std::string& key, const std::string& value) override;

    // The file's current contents; an empty map stands for a missing file.
    std::map<std::string, std::string, CaseInsensitiveLess> values;
    // Every write, in order.
    std::vector<std::pair<std::string, std::string>> writes;
};

class MemoryRegistryStore : public RegistryStore {
public:
    using Value = std::variant<uint32_t, std::string>;

    std::unique_ptr<RegistryKey> OpenOrCreate() override;
    int32_t DeleteKey() override;

    bool exists = false;
    std::map<std::string, Value, CaseInsensitiveLess> values;
    // When not 0, DeleteKey fails with this code and keeps the key.
    int32_t deleteError = 0;
    int32_t deleteCount = 0;
    int32_t openKeys = 0;  // keys currently open
};

}  // namespace pd
