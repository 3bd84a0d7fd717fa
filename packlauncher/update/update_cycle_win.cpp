#include "packlauncher/update/update_cycle_win.h"

#include <exception>
#include <string>

#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/update/update_agent.h"
#include "packlauncher/update/update_host_win.h"

namespace pd {

namespace {

// Asks the verifier set at the time of each check (SetUpdateVerifier).
class CurrentVerifier : public UpdateVerifier {
public:
    bool VerifyInfo(const std::string& infoText, PublicationSignature* signature,
                    std::string* reason) override {
        return CurrentUpdateVerifier().VerifyInfo(infoText, signature, reason);
    }
    bool VerifyFile(const std::string& path, const std::string& sha256Hex,
                    std::string* reason) override {
        return CurrentUpdateVerifier().VerifyFile(path, sha256Hex, reason);
    }
};

struct AgentParts {
    Win32UpdateHost host;
    CurrentVerifier verifier;
    TOwnOriginalSettings original{[] { return Stub().ownPackage.InfoFileName(); }};
    UpdateInfoFile info{PrivateProfiles(),
                        [] { return OwnUpdateInfoFilePath(Stub().ownPackage.InfoFileName()); }};
    UpdateAgent agent{Stub().state, original, info, host, verifier};
};

UpdateAgent& Agent() {
    static AgentParts parts;
    return parts.agent;
}

}  // namespace

void AgentTick(HWND /*window*/) {
    try {
        Agent().Tick();
    } catch (const std::exception& error) {
        // The tick must end cleanly, or no later tick would run.
        EndAgentTick(Stub().state);
        TraceException(error, "AgentTick", "");
    }
}

bool GetTestMode(bool force) { return Agent().GetTestMode(force); }

}  // namespace pd
