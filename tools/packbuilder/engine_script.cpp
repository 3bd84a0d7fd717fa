#include "tools/packbuilder/engine_script.h"

#include "packlauncher/settings/setup_settings.h"

namespace pd {

std::string EngineScriptText(const EngineScript& script) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    line("[Setup]");
    line("ProgramName=" + script.programName);
    line("TargetDir=" + script.targetDir);
    line("OriginalFile=" + script.originalFile);
    line("Agent=" + script.agent);
    line("Version=" + std::to_string(script.version));
    line("ProbeSecondsInterval=" + std::to_string(script.probeSecondsInterval));
    line("ReAskSecondsInterval=" + std::to_string(script.reAskSecondsInterval));
    line("StartUpLink=");
    line("CheckforNewUpdateLink=");
    line("[Files]");
    line("Count=" + std::to_string(script.files.size()));
    for (size_t i = 0; i < script.files.size(); ++i) {
        line(std::to_string(i + 1) + "=" + script.files[i]);
    }
    return text;
}

std::string ScriptOriginalFile(const std::string& infoFile) {
    return infoFile.empty() ? std::string() : OriginalFileName(infoFile);
}

}  // namespace pd
