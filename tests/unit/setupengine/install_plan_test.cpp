#include "tools/setupengine/install_plan.h"

#include <gtest/gtest.h>

#include "tools/setupengine/original_file.h"

namespace pd::engine {
namespace {

constexpr const char* kScript =
    "; written by the package builder\r\n"
    "[Setup]\r\n"
    "ProgramName=Sample Viewer\r\n"
    "TargetDir=%LOCALAPPDATA%\\Sample Viewer\\\r\n"
    "OriginalFile=sample.original\r\n"
    "Agent=SampleUpdate.exe\r\n"
    "Version=100\r\n"
    "ProbeSecondsInterval=86400\r\n"
    "ReAskSecondsInterval = 3600\r\n"
    "StartUpLink=\"C:\\Links\\Viewer.lnk\"\r\n"
    "CheckforNewUpdateLink=\r\n"
    "[files]\r\n"
    "count=2\r\n"
    "1=viewer.exe\r\n"
    "2=docs/readme.txt\r\n"
    "[AutoUpdate]\r\n"
    "s2=\"Checking...\"\r\n"
    "s14=Install PROG_NAME now?\r\n";

std::optional<std::string> TestEnvironment(std::string_view name) {
    if (name == "LOCALAPPDATA") return std::string(R"(C:\Users\u\AppData\Local)");
    return std::nullopt;
}

EngineOptions Options(std::string_view tail) {
    return ParseEngineCommandLine(std::string(R"(C:\T\setupengine.exe )") + std::string(tail),
                                  R"(C:\T\setupengine.exe)");
}

TEST(InstallPlan, ScriptToPlan) {
    InstallPlan plan;
    std::string error;
    ASSERT_TRUE(BuildInstallPlan(kScript, Options("/TH_ID=_1"), TestEnvironment, plan, error))
        << error;
    EXPECT_EQ(plan.programName, "Sample Viewer");
    EXPECT_EQ(plan.targetDir, R"(C:\Users\u\AppData\Local\Sample Viewer)");
    EXPECT_FALSE(plan.updateMode);
    EXPECT_EQ(plan.files, (std::vector<std::string>{"viewer.exe", R"(docs\readme.txt)"}));
    EXPECT_EQ(plan.agent, "SampleUpdate.exe");
    EXPECT_EQ(plan.originalFile, "sample.original");
    EXPECT_EQ(plan.version, 100);
    EXPECT_EQ(plan.probeSecondsInterval, 86400);
    EXPECT_EQ(plan.reAskSecondsInterval, 3600);
    EXPECT_EQ(plan.startUpLink, R"(C:\Links\Viewer.lnk)");
    EXPECT_EQ(plan.checkForNewUpdateLink, "");
    ASSERT_EQ(plan.autoUpdate.size(), 2u);
    EXPECT_EQ(plan.autoUpdate[0].key, "s2");
    EXPECT_EQ(plan.autoUpdate[0].value, "\"Checking...\"");
    EXPECT_EQ(plan.autoUpdate[1].value, "Install PROG_NAME now?");
}

// The script is read as the stub and the private-profile functions read it:
// any line ends, both kinds of quotes, the first [Setup] alone, and the
// [AutoUpdate] lines carried into the .original file as they were written.
TEST(InstallPlan, ReadsTheScriptAsTheStubDoes) {
    const std::string script =
        "[Setup]\rProgramName='Sample Viewer'\rTargetDir=C:\\P\r"
        "[AutoUpdate]\r; a note\rs9\rs9=late\rs2=\"Checking...\"\r"
        "[setup]\rProgramName=Other\rAgent=../x.exe\r";
    InstallPlan plan;
    std::string error;
    ASSERT_TRUE(BuildInstallPlan(script, Options(""), TestEnvironment, plan, error)) << error;
    EXPECT_EQ(plan.programName, "Sample Viewer");
    EXPECT_EQ(plan.agent, "");
    ASSERT_EQ(plan.autoUpdate.size(), 3u) << "the comment is left out";
    const IniDocument original = IniDocument::Parse(OriginalFileText(plan));
    EXPECT_EQ(original.Value("AutoUpdate", "s9"), std::nullopt) << "a key without \"=\" stays one";
    EXPECT_EQ(original.Value("AutoUpdate", "s2"), std::optional<std::string>("Checking..."));
}

TEST(InstallPlan, TargetFolderChoice) {
    struct TargetCase {
        const char* tail;
        const char* target;
        bool update;
    };
    const TargetCase cases[] = {
        {R"(/TargetDir="D:\Other Place\")", R"(D:\Other Place)", false},
        {R"(/TargetDir= /TH_ID=_1)", R"(C:\Users\u\AppData\Local\Sample Viewer)", false},
        // An update installs where the agent runs, whatever else is asked.
        {R"(/OriginalInfoFile="C:\Inst\s.info" /OriginExe="C:\Inst\X_SampleUpdate.exe" /TargetDir=D:\x)",
         R"(C:\Inst)", true},
    };
    for (const TargetCase& c : cases) {
        InstallPlan plan;
        std::string error;
        ASSERT_TRUE(BuildInstallPlan(kScript, Options(c.tail), TestEnvironment, plan, error))
            << c.tail << ": " << error;
        EXPECT_EQ(plan.targetDir, c.target) << c.tail;
        EXPECT_EQ(plan.updateMode, c.update) << c.tail;
    }
}

// Every script fault is refused before anything is copied, with a sentence
// that names it.
TEST(InstallPlan, RefusedScripts) {
    const std::string base = "[Setup]\nProgramName=P\nTargetDir=C:\\P\n";
    struct BadCase {
        std::string script;
        std::string tail;
        const char* named;  // part of the error sentence
    };
    const BadCase cases[] = {
        {base + "[Files]\nCount=2\n1=a.exe\n2=..\\..\\evil.dll\n", "", "..\\..\\evil.dll"},
        {base + "[Files]\nCount=1\n1=C:\\Windows\\evil.dll\n", "", "C:\\Windows\\evil.dll"},
        {base + "Agent=\\\\srv\\x\\a.exe\n", "", "\\\\srv\\x\\a.exe"},
        {base + "OriginalFile=..\\s.original\n", "", "..\\s.original"},
        {base + "[Files]\nCount=3\n1=a.exe\n3=c.exe\n", "", "number 2"},
        {base + "[Files]\nCount=many\n", "", "Count"},
        {"[Setup]\nTargetDir=%NOT_SET%\\P\n", "", "%NOT_SET%\\P"},
        {"[Setup]\nTargetDir=relative\\P\n", "", "relative"},
        {base, "/OriginalInfoFile=\"C:\\i.info\"", "OriginExe"},
        {"", "", "[Setup]"},
    };
    for (const BadCase& c : cases) {
        InstallPlan plan;
        std::string error;
        EXPECT_FALSE(BuildInstallPlan(c.script, Options(c.tail), TestEnvironment, plan, error))
            << c.script;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST(InstallPlan, NoFilesNoAgentNoOriginal) {
    InstallPlan plan;
    std::string error;
    ASSERT_TRUE(
        BuildInstallPlan("[Setup]\nTargetDir=C:\\P", Options(""), TestEnvironment, plan, error))
        << error;
    EXPECT_TRUE(plan.files.empty());
    EXPECT_TRUE(plan.agent.empty());
    EXPECT_TRUE(plan.originalFile.empty());
}

}  // namespace
}  // namespace pd::engine
