#include "tools/setupengine/engine_install_win.h"

#include <cstdint>
#include <string>

#include "packlauncher/support/install_id.h"
#include "tools/setupengine/engine_files_win.h"
#include "tools/setupengine/engine_paths.h"
#include "tools/setupengine/original_file.h"

namespace pd::engine {

namespace {

class InstallSteps {
public:
    InstallSteps(const InstallPlan& plan, const std::string& engineFolder, EngineWindow& window,
                 std::vector<std::string>& copied)
        : plan_(plan), engineFolder_(engineFolder), window_(window), copied_(copied) {
        total_ = static_cast<int32_t>(plan.files.size()) + (plan.agent.empty() ? 0 : 1) +
                 (plan.originalFile.empty() ? 0 : 1);
    }

    bool Run(std::string& error) {
        window_.SetProgress(0, total_);
        if (!CreateFolderChain(plan_.targetDir, error, InstallFolderSddl(plan_.targetDir))) {
            return false;
        }
        for (const std::string& name : plan_.files) {
            if (!Install(name, error)) return false;
        }
        // The stub extracts the agent copy beside the engine only for
        // packages that install one.
        if (!plan_.agent.empty() && IsExistingFile(JoinPath(engineFolder_, plan_.agent))) {
            if (!Install(plan_.agent, error)) return false;
        } else if (!plan_.agent.empty()) {
            Advance();
        }
        return plan_.originalFile.empty() || WriteOriginal(error);
    }

private:
    void Announce(const std::string& name) { window_.SetStatus("Installing " + name + "..."); }
    void Advance() { window_.SetProgress(++done_, total_); }

    bool Install(const std::string& name, std::string& error) {
        Announce(name);
        const std::string target = JoinPath(plan_.targetDir, name);
        if (!CreateFolderChain(FolderOf(target), error) ||
            !CopyOver(JoinPath(engineFolder_, name), target, error)) {
            return false;
        }
        copied_.push_back(name);
        Advance();
        return true;
    }

    bool WriteOriginal(std::string& error) {
        Announce(plan_.originalFile);
        const std::string path = JoinPath(plan_.targetDir, plan_.originalFile);
        // An update keeps the settings the agent has gathered since the
        // installation.
        const bool keep = plan_.updateMode && IsExistingFile(path);
        if (!keep && (!CreateFolderChain(FolderOf(path), error) ||
                      !WriteWholeFile(path, OriginalFileText(plan_, NewInstallId()), error))) {
            return false;
        }
        Advance();
        return true;
    }

    const InstallPlan& plan_;
    const std::string& engineFolder_;
    EngineWindow& window_;
    std::vector<std::string>& copied_;
    int32_t total_ = 0;
    int32_t done_ = 0;
};

}  // namespace

bool RunInstallation(const InstallPlan& plan, const std::string& engineFolder, EngineWindow& window,
                     std::vector<std::string>& copied, std::string& error) {
    return InstallSteps(plan, engineFolder, window, copied).Run(error);
}

}  // namespace pd::engine
