#include "packlauncher/setup/pending_base.h"

#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/sub.h"

namespace pd {

std::string PendingBaseName(const TGFileInfo& description) {
    const std::string agent = SUB::Lower(SUB::Trim(description.AgentName()));
    if (agent.empty()) return {};
    Sha256 hash;
    hash.Update(agent.c_str(), agent.size() + 1);  // with its NUL
    hash.Update(description.HeaderString(2));
    return "PLBASE_" + ToHex(hash.Finish()).substr(0, 16);
}

}  // namespace pd
