#include "tools/setupengine/original_file.h"

#include <cstdint>
#include <string_view>

namespace pd::engine {

namespace {

// The message-box look of the agent: the standard captions and font.
constexpr std::string_view kButtonCaptions = "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";

class IniWriter {
public:
    void Section(std::string_view name) {
        if (!text_.empty()) text_ += "\r\n";
        text_ += "[";
        text_ += name;
        text_ += "]\r\n";
    }
    void Key(std::string_view key, std::string_view value) {
        text_ += key;
        text_ += "=";
        text_ += value;
        text_ += "\r\n";
    }
    void Key(std::string_view key, int64_t value) { Key(key, std::to_string(value)); }
    // A line as the script had it: a key without "=" stays one (it reads as
    // missing, not as empty).
    void Entry(const IniEntry& entry) {
        if (entry.hasValue) return Key(entry.key, entry.value);
        text_ += entry.key;
        text_ += "\r\n";
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

std::string OriginalFileText(const InstallPlan& plan, const std::string& installId) {
    IniWriter ini;
    ini.Section("OriginalSetup");
    ini.Key("ProgramName", plan.programName);
    ini.Key("VersionOriginal", plan.version);
    ini.Key("ProbeSecondsInterval", plan.probeSecondsInterval);
    ini.Key("ReAskSecondsInterval", plan.reAskSecondsInterval);
    ini.Key("ProbeSecondsLast", 0);
    ini.Key("ReAskSecondsLast", 0);
    ini.Key("Stamp", 0);
    if (!installId.empty()) ini.Key("InstallId", installId);

    ini.Section("Directories");
    ini.Key("TargetDir", plan.targetDir);
    ini.Key("SharedDir", "");
    ini.Key("AuxiliaryDir", "");

    ini.Section("UnInstall");
    ini.Key("StartUpLink", plan.startUpLink);
    ini.Key("CheckforNewUpdateLink", plan.checkForNewUpdateLink);

    ini.Section("MsgBox");
    ini.Key("BtnText", kButtonCaptions);
    ini.Key("Error", "Error");
    ini.Key("Confirm", "Confirm");
    ini.Key("Attention", "Attention");
    ini.Key("CharSet", 0);
    ini.Key("FontName", "Tahoma");
    ini.Key("FontSize", 8);

    ini.Section("AutoUpdate");
    for (const IniEntry& entry : plan.autoUpdate) ini.Entry(entry);
    return ini.Take();
}

}  // namespace pd::engine
