#include "tools/setupengine/original_file.h"

#include <gtest/gtest.h>

#include "tools/setupengine/engine_log.h"
#include "tools/setupengine/ini_document.h"

namespace pd::engine {
namespace {

TEST(OriginalFile, SectionsAndKeys) {
    InstallPlan plan;
    plan.programName = "Sample Viewer";
    plan.targetDir = R"(C:\Apps\Sample Viewer)";
    plan.version = 120;
    plan.probeSecondsInterval = 86400;
    plan.reAskSecondsInterval = 7200;
    plan.startUpLink = R"(C:\Links\Viewer.lnk)";
    plan.checkForNewUpdateLink = R"(C:\Links\Check.lnk)";
    plan.autoUpdate = {{"s2", "\"Checking...\""}, {"s35", "Download"}};

    const std::string text = OriginalFileText(plan);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
    const IniDocument ini = IniDocument::Parse(text);
    struct KeyCase {
        const char* section;
        const char* key;
        const char* value;
    };
    const KeyCase expected[] = {
        {"OriginalSetup", "ProgramName", "Sample Viewer"},
        {"OriginalSetup", "VersionOriginal", "120"},
        {"OriginalSetup", "ProbeSecondsInterval", "86400"},
        {"OriginalSetup", "ReAskSecondsInterval", "7200"},
        {"OriginalSetup", "ProbeSecondsLast", "0"},
        {"OriginalSetup", "ReAskSecondsLast", "0"},
        {"OriginalSetup", "Stamp", "0"},
        {"Directories", "TargetDir", R"(C:\Apps\Sample Viewer)"},
        {"Directories", "SharedDir", ""},
        {"Directories", "AuxiliaryDir", ""},
        {"UnInstall", "StartUpLink", R"(C:\Links\Viewer.lnk)"},
        {"UnInstall", "CheckforNewUpdateLink", R"(C:\Links\Check.lnk)"},
        {"MsgBox", "BtnText", "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"},
        {"MsgBox", "Error", "Error"},
        {"MsgBox", "Confirm", "Confirm"},
        {"MsgBox", "Attention", "Attention"},
        {"MsgBox", "CharSet", "0"},
        {"MsgBox", "FontName", "Tahoma"},
        {"MsgBox", "FontSize", "8"},
        {"AutoUpdate", "s2", "Checking..."},
        {"AutoUpdate", "s35", "Download"},
    };
    for (const KeyCase& k : expected) {
        EXPECT_EQ(ini.Value(k.section, k.key), std::optional<std::string>(k.value))
            << k.section << "/" << k.key;
    }
    ASSERT_NE(ini.Section("AutoUpdate"), nullptr);
    EXPECT_EQ(ini.Section("AutoUpdate")->size(), 2u);
}

// The installation's random id for phased rollouts, when one is given.
TEST(OriginalFile, InstallId) {
    InstallPlan plan;
    EXPECT_EQ(IniDocument::Parse(OriginalFileText(plan)).Value("OriginalSetup", "InstallId"),
              std::nullopt);
    EXPECT_EQ(
        IniDocument::Parse(OriginalFileText(plan, "0a1b")).Value("OriginalSetup", "InstallId"),
        std::optional<std::string>("0a1b"));
}

TEST(EngineLog, OneLineWithTheFacts) {
    EngineRunRecord record;
    record.commandLine = "C:\\T\\setupengine.exe /TH_ID=_1\r\n";
    record.targetDir = R"(C:\Apps)";
    record.copied = {"a.exe", R"(docs\b.txt)"};
    record.exitCode = 2;
    record.failure = "Copying x failed";
    EXPECT_EQ(EngineLogLine(record),
              "result=2 target=\"C:\\Apps\" copied=\"|a.exe|docs\\b.txt|\" "
              "failed=\"Copying x failed\" command=\"C:\\T\\setupengine.exe /TH_ID=_1  \"\r\n");
}

}  // namespace
}  // namespace pd::engine
