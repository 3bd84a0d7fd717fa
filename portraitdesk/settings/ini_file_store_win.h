// The INI store on a real file, through the private-profile API.
#pragma once

#include <string>

#include "portraitdesk/settings/settings_stores.h"

namespace pd {

class IniFileStore : public IniStore {
public:
    IniFileStore(std::string filePath, std::string section);

    std::string ReadText(const std::string& key, const std::string& defaultText) override;
    bool WriteText(const std::string& key, const std::string& value) override;

private:
    std::string filePath_;
    std::string section_;
};

}  // namespace pd
