// Fuzz entry: the setup engine's script ("setupengine.ini" from the package)
// with a command line in its first line. A plan that is accepted names only
// files that stay inside the target folder, and its settings file is written.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_text.h"
#include "tools/setupengine/engine_command_line.h"
#include "tools/setupengine/engine_paths.h"
#include "tools/setupengine/ini_document.h"
#include "tools/setupengine/install_plan.h"
#include "tools/setupengine/original_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd::engine;
    pd::fuzz::FuzzText input(data, size);
    const std::string_view commandLine = input.Line();
    const std::string_view script = input.Rest();

    const EnvironmentLookup environment = [](std::string_view name) -> std::optional<std::string> {
        if (name == "LOCALAPPDATA") return std::string("C:\\Users\\u\\AppData\\Local");
        if (name == "LOOP") return std::string("%LOOP%");
        if (name == "EMPTY") return std::string();
        return std::nullopt;
    };
    const EngineOptions options =
        ParseEngineCommandLine(commandLine, "C:\\T\\SETUP_1\\setupengine.exe");
    InstallPlan plan;
    std::string error;
    if (BuildInstallPlan(script, options, environment, plan, error)) {
        FUZZ_CHECK(error.empty());
        FUZZ_CHECK(IsAbsoluteFolder(plan.targetDir));
        for (const std::string& file : plan.files) FUZZ_CHECK(IsSafeRelativeName(file));
        FUZZ_CHECK(plan.agent.empty() || IsSafeRelativeName(plan.agent));
        FUZZ_CHECK(plan.originalFile.empty() || IsSafeRelativeName(plan.originalFile));
        for (const std::string& folder : FolderChain(plan.targetDir)) {
            FUZZ_CHECK(IsAbsoluteFolder(folder));
        }
        const std::string original = OriginalFileText(plan);
        FUZZ_CHECK(IniDocument::Parse(original).Section("OriginalSetup") != nullptr);
    } else {
        FUZZ_CHECK(!error.empty());
    }

    const IniDocument document = IniDocument::Parse(script);
    (void)document.Value("Setup", "TargetDir");
    (void)document.Value("Files", "Count");
    (void)ExpandEnvironmentMacros(script.substr(0, 512), environment);
    (void)NormalizeFolder(commandLine);
    (void)FolderOf(commandLine);
    return 0;
}
