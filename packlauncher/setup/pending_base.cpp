#include "packlauncher/setup/pending_base.h"

#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/sub.h"

namespace pd {

std::string PendingBaseName(std::string_view agentName, std::string_view packageInformation) {
    Sha256 hash;
    hash.Update(SUB::Lower(SUB::Trim(agentName)));
    hash.Update(std::string_view("\0", 1));
    hash.Update(packageInformation);
    return "PLBASE_" + ToHex(hash.Finish()).substr(0, 16);
}

std::string PendingBaseNameOf(const TGFileInfo& description) {
    const std::string agent = description.AgentName();
    if (SUB::Trim(agent).empty()) return {};
    return PendingBaseName(agent, description.HeaderString(2));
}

}  // namespace pd
