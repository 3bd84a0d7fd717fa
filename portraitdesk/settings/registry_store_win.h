// The registry store on a key under HKEY_CURRENT_USER.
#pragma once

#include <memory>
#include <string>

#include "portraitdesk/settings/settings_stores.h"

namespace pd {

class CurrentUserRegistryStore : public RegistryStore {
public:
    // keyPath is relative to HKEY_CURRENT_USER, e.g. "Software\\Kelvara Portrait Studio".
    explicit CurrentUserRegistryStore(std::string keyPath);

    std::unique_ptr<RegistryKey> OpenOrCreate() override;
    int32_t DeleteKey() override;

private:
    std::string keyPath_;
};

}  // namespace pd
