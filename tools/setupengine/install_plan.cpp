#include "tools/setupengine/install_plan.h"

#include "packlauncher/support/sub.h"

namespace pd::engine {

namespace {

std::string SetupText(const IniDocument& script, std::string_view key) {
    return script.Value("Setup", key).value_or("");
}

int64_t SetupNumber(const IniDocument& script, std::string_view key) {
    return SUB::ToInt64(SetupText(script, key), 0);
}

bool ResolveTargetDir(const IniDocument& script, const EngineOptions& options,
                      const EnvironmentLookup& environment, InstallPlan& plan, std::string& error) {
    std::string target;
    if (options.UpdateMode()) {
        target = FolderOf(options.originExe.value_or(""));
        if (!IsAbsoluteFolder(target)) {
            error = "The installation folder is not known: /OriginExe= names no full path.";
            return false;
        }
    } else {
        const std::string given = options.targetDir.has_value() && !options.targetDir->empty()
                                      ? *options.targetDir
                                      : SetupText(script, "TargetDir");
        target = ExpandEnvironmentMacros(given, environment);
        if (!IsAbsoluteFolder(target)) {
            error = "The target folder \"" + target + "\" is not a full path.";
            return false;
        }
    }
    plan.targetDir = NormalizeFolder(target);
    return true;
}

// A name from the script, checked; an empty name stays empty (none).
bool CheckedName(std::string_view name, std::string& out, std::string& error) {
    out.clear();
    if (name.empty()) return true;
    if (!IsSafeRelativeName(name)) {
        error = "The setup script names an unsafe file: \"" + std::string(name) + "\".";
        return false;
    }
    out = WithBackslashes(name);
    return true;
}

bool ReadFileList(const IniDocument& script, InstallPlan& plan, std::string& error) {
    const std::string countText = script.Value("Files", "Count").value_or("");
    const int64_t count = countText.empty() ? 0 : SUB::ToInt64(countText, -1);
    if (count < 0) {
        error = "The setup script's [Files] Count is not a number.";
        return false;
    }
    for (int64_t i = 1; i <= count; ++i) {
        const std::string name = script.Value("Files", std::to_string(i)).value_or("");
        if (name.empty()) {
            error = "The setup script lists no file number " + std::to_string(i) + ".";
            return false;
        }
        std::string checked;
        if (!CheckedName(name, checked, error)) return false;
        plan.files.push_back(std::move(checked));
    }
    return true;
}

}  // namespace

bool BuildInstallPlan(std::string_view scriptText, const EngineOptions& options,
                      const EnvironmentLookup& environment, InstallPlan& plan, std::string& error) {
    const IniDocument script = IniDocument::Parse(scriptText);
    plan = InstallPlan{};
    error.clear();
    plan.programName = SetupText(script, "ProgramName");
    plan.updateMode = options.UpdateMode();
    plan.version = SetupNumber(script, "Version");
    plan.probeSecondsInterval = SetupNumber(script, "ProbeSecondsInterval");
    plan.reAskSecondsInterval = SetupNumber(script, "ReAskSecondsInterval");
    plan.startUpLink = SetupText(script, "StartUpLink");
    plan.checkForNewUpdateLink = SetupText(script, "CheckforNewUpdateLink");
    if (const std::vector<IniEntry>* autoUpdate = script.Section("AutoUpdate")) {
        for (const IniEntry& entry : *autoUpdate) {
            if (!entry.IsComment()) plan.autoUpdate.push_back(entry);
        }
    }
    if (script.Section("Setup") == nullptr) {
        error = "The setup script has no [Setup] section.";
        return false;
    }
    return ResolveTargetDir(script, options, environment, plan, error) &&
           ReadFileList(script, plan, error) &&
           CheckedName(SetupText(script, "Agent"), plan.agent, error) &&
           CheckedName(SetupText(script, "OriginalFile"), plan.originalFile, error);
}

}  // namespace pd::engine
