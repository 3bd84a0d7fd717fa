#include "tools/packbuilder/packbuilder_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/token_scramble.h"
#include "packlauncher/package/unpack_files_std.h"
#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/sub.h"
#include "tools/deltabuilder/delta_inspect.h"
#include "tools/deltabuilder/delta_writer.h"
#include "tools/packbuilder/engine_script.h"
#include "tools/packbuilder/inform_file.h"
#include "tools/packbuilder/package_folder.h"
#include "tools/packbuilder/package_inspect.h"
#include "tools/packbuilder/package_writer.h"
#include "tools/packbuilder/packbuilder_sign_commands.h"

namespace pd {

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
    std::fprintf(stderr, "packbuilder: %s\n", message.c_str());
    return 1;
}

// The options of one command: "--name value" pairs and "--name" switches,
// each allowed only when the command knows it.
class Options {
public:
    Options(const std::set<std::string>& valued, const std::set<std::string>& switches)
        : valued_(valued), switches_(switches) {}

    bool Parse(const Words& words, std::string& error) {
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (valued_.count(word) != 0) {
                if (i + 1 >= words.size()) {
                    error = "option \"" + word + "\" needs a value";
                    return false;
                }
                values_[word] = words[++i];
                all_[word].push_back(values_[word]);
            } else if (switches_.count(word) != 0) {
                values_[word] = "1";
            } else if (word.rfind("--", 0) != 0 && positional_.empty()) {
                positional_ = word;
            } else {
                error = "unknown option \"" + word + "\" (see --help)";
                return false;
            }
        }
        return true;
    }

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    std::string Text(const std::string& name) const {
        const auto found = values_.find(name);
        return found == values_.end() ? std::string() : found->second;
    }
    // A whole decimal number in [low, high]; false with `error` set otherwise.
    bool Number(const std::string& name, int64_t low, int64_t high, int64_t& value,
                std::string& error) const {
        if (!Has(name)) return true;
        const std::string text = Text(name);
        const bool digits =
            !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
        const int64_t number = digits ? SUB::ToInt64(text, low - 1) : low - 1;
        if (number < low || number > high || std::to_string(number) != text) {
            error = "option \"" + name + "\" needs a number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not \"" + text + "\"";
            return false;
        }
        value = number;
        return true;
    }
    const std::string& Positional() const { return positional_; }
    // Every value of an option given more than once, in order.
    std::vector<std::string> All(const std::string& name) const {
        const auto found = all_.find(name);
        return found == all_.end() ? std::vector<std::string>() : found->second;
    }

private:
    std::set<std::string> valued_;
    std::set<std::string> switches_;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::vector<std::string>> all_;
    std::string positional_;
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    return stream.good();
}

uint32_t TokenPadding(const Options& options) {
    int64_t padding = -1;
    std::string ignored;
    if (options.Number("--padding", 0, UINT32_MAX, padding, ignored) && padding >= 0)
        return static_cast<uint32_t>(padding);
    return static_cast<uint32_t>(std::random_device{}());
}

// The options that build and web share: header strings and trailer flags.
const std::set<std::string> kCommonValued = {"--out",   "--stub",      "--language",
                                             "--token", "--info-file", "--update-base",
                                             "--agent", "--padding",   "--update-key"};
const std::set<std::string> kCommonSwitches = {"--hidden", "--install-agent", "--agent-log",
                                               "--activity-bar", "--temp-info"};

std::set<std::string> Joined(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Fills what build and web share into `contents`; false with `error` set.
bool CommonContents(const Options& options, uint32_t padding, PackageContents& contents,
                    std::string& error) {
    if (!options.Has("--out") || !options.Has("--stub")) {
        error = "--out and --stub are needed";
        return false;
    }
    if (!ReadWholeFile(options.Text("--stub"), contents.stub) || contents.stub.empty()) {
        error = "cannot read the stub \"" + options.Text("--stub") + "\"";
        return false;
    }
    if (options.Has("--install-agent")) {
        if (options.Text("--agent").empty()) {
            error = "--install-agent needs --agent NAME (the agent's file name)";
            return false;
        }
        contents.agentFlagForInstall = 1;
    }
    if (options.Has("--language")) contents.languageTable = options.Text("--language");
    if (contents.languageTable.empty()) contents.languageTable = "|";
    contents.packageInfo = PackageInformation(
        options.Text("--update-base"), options.Text("--info-file"), options.Text("--agent"),
        options.Text("--token"), options.Has("--hidden"), padding);
    if (options.Has("--update-key")) {
        // The update keys (one, or two while keys change) follow the elements
        // older stubs read, which ignore them.
        const std::vector<std::string> given = options.All("--update-key");
        if (given.size() > 2) {
            error = "--update-key may be given at most twice (the current and the next key)";
            return false;
        }
        std::string keys;
        for (const std::string& value : given) {
            std::string key;
            if (!UpdateKeyOption(value, &key, &error)) return false;
            if (keys == key) {
                error = "--update-key is given twice with the same key";
                return false;
            }
            keys += (keys.empty() ? "" : ",") + key;
        }
        contents.packageInfo += keys + "|";
    }
    if (options.Has("--agent-log")) contents.flags |= kFlagAgentLog;
    if (options.Has("--activity-bar")) contents.flags |= kFlagActivityBar;
    if (options.Has("--temp-info")) contents.flags |= kFlagShowTempDriveInfo;
    return true;
}

// Writes the package; on failure removes what was written.
int WriteOut(const PackageContents& contents, const std::string& out) {
    FileVolumeSink sink(out, contents.volumeSize > 0);
    std::string error;
    if (!WritePackageTo(contents, sink, error)) {
        std::error_code ignored;
        for (const std::string& path : sink.Written()) fs::remove(path, ignored);
        return Fail(error);
    }
    std::printf("%zu file(s) packed\n", contents.files.size());
    for (const std::string& path : sink.Written()) {
        std::error_code ignored;
        std::printf("  %s: %llu bytes\n", path.c_str(),
                    static_cast<unsigned long long>(fs::file_size(path, ignored)));
    }
    return 0;
}

// Adds the engine and its script to the files of the folder.
bool AddEngine(const Options& options, PackageContents& contents, std::string& error) {
    const std::string engine = options.Text("--engine");
    std::error_code code;
    const uint64_t size = fs::file_size(engine, code);
    if (code) {
        error = "cannot read the engine \"" + engine + "\"";
        return false;
    }
    EngineScript script;
    const std::string folderName = fs::path(options.Text("--dir")).filename().string();
    script.programName = options.Has("--program-name") ? options.Text("--program-name")
                         : folderName.empty()          ? std::string("Program")
                                                       : folderName;
    script.targetDir = options.Has("--target-dir") ? options.Text("--target-dir")
                                                   : "%LOCALAPPDATA%\\" + script.programName;
    script.originalFile = ScriptOriginalFile(options.Text("--info-file"));
    if (options.Has("--install-agent")) script.agent = options.Text("--agent");
    if (!options.Number("--program-version", 0, INT32_MAX, script.version, error) ||
        !options.Number("--probe-interval", -1, INT32_MAX, script.probeSecondsInterval, error) ||
        !options.Number("--reask-interval", 0, INT32_MAX, script.reAskSecondsInterval, error)) {
        return false;
    }
    for (const PackageFile& file : contents.files) script.files.push_back(file.name);

    PackageFile engineFile;
    engineFile.name = fs::path(engine).filename().string();
    engineFile.sourcePath = engine;
    engineFile.sourceSize = size;
    engineFile.dosDateTime = StdUnpackFiles().DosDateTime(engine);
    const std::string text = EngineScriptText(script);
    PackageFile scriptFile;
    scriptFile.name = kEngineScriptName;
    scriptFile.content.assign(text.begin(), text.end());
    for (const PackageFile& file : contents.files) {
        if (SUB::SameText(file.name, engineFile.name) ||
            SUB::SameText(file.name, kEngineScriptName)) {
            error = "the folder already holds a file named \"" + file.name +
                    "\"; the engine and its script need that name";
            return false;
        }
    }
    contents.files.insert(contents.files.begin(), {std::move(engineFile), std::move(scriptFile)});
    contents.startFile = contents.files[0].name;
    return true;
}

}  // namespace

int BuildCommand(const Words& words) {
    Options options(Joined(kCommonValued, {"--dir", "--start", "--params", "--engine",
                                           "--program-name", "--target-dir", "--program-version",
                                           "--probe-interval", "--reask-interval", "--level",
                                           "--block-size", "--threads", "--volume-size"}),
                    Joined(kCommonSwitches, {"--update-agent"}));
    std::string error;
    if (!options.Parse(words, error)) return Fail(error);
    if (!options.Positional().empty()) return Fail("unexpected \"" + options.Positional() + "\"");
    const uint32_t padding = TokenPadding(options);
    PackageContents contents;
    if (!CommonContents(options, padding, contents, error)) return Fail(error);
    if (options.Has("--update-agent")) contents.thisIsAutoUpdateProg = 1;
    if (!options.Has("--dir") && !options.Has("--update-agent"))
        return Fail("build needs --dir (only an update agent may be built without files)");
    if (options.Has("--engine") && options.Has("--start"))
        return Fail("--engine is the start file: --start cannot be given with it");
    if (options.Has("--dir") && !CollectFolder(options.Text("--dir"), contents.files, error))
        return Fail(error);
    if (options.Has("--engine") && !AddEngine(options, contents, error)) return Fail(error);
    if (options.Has("--start")) contents.startFile = options.Text("--start");
    contents.startParameters = options.Text("--params");
    const std::string token = options.Text("--token");
    if (!token.empty())
        contents.downloadInfo = DownloadInformation("", "", false, token, 0, padding);

    int64_t level = 9, blockSize = kDefaultBlockSize, threads = 0, volumeSize = 0;
    if (!options.Number("--level", 0, 9, level, error) ||
        !options.Number("--block-size", 1, 1 << 30, blockSize, error) ||
        !options.Number("--threads", 0, 256, threads, error) ||
        !options.Number("--volume-size", 1, UINT32_MAX, volumeSize, error)) {
        return Fail(error);
    }
    contents.level = static_cast<int32_t>(level);
    contents.blockSize = static_cast<size_t>(blockSize);
    contents.threads = static_cast<int32_t>(threads);
    contents.volumeSize = static_cast<uint64_t>(volumeSize);
    return WriteOut(contents, options.Text("--out"));
}

int WebCommand(const Words& words) {
    Options options(Joined(kCommonValued, {"--package", "--url"}),
                    Joined(kCommonSwitches, {"--always-download", "--confirm"}));
    std::string error;
    if (!options.Parse(words, error)) return Fail(error);
    if (!options.Positional().empty()) return Fail("unexpected \"" + options.Positional() + "\"");
    if (!options.Has("--package") || !options.Has("--url"))
        return Fail("web needs --package SETUPFILE and --url BASE");
    const uint32_t padding = TokenPadding(options);
    PackageContents contents;
    if (!CommonContents(options, padding, contents, error)) return Fail(error);

    const std::string package = options.Text("--package");
    const std::unique_ptr<PackageBytes> bytes = OpenFileBytes(package);
    if (!bytes) return Fail("cannot read the setup file \"" + package + "\"");
    TGFileInfo setup;
    setup.Load(*bytes);
    if (!setup.Trailer().HasMagic()) return Fail("\"" + package + "\" is not a package");
    // The stub refuses a downloaded package whose download token differs.
    const std::string token = options.Text("--token");
    const std::string setupToken = SUB::Item(setup.HeaderString(3), 3);
    if (token.empty() != setupToken.empty() ||
        (!token.empty() && TokenUnscramble(setupToken) != token)) {
        return Fail("the setup file \"" + package +
                    "\" was not built with the same --token; the stub would refuse it");
    }
    // The stub runs no other bytes than these, downloaded or lying beside it.
    Sha256 hash;
    std::vector<uint8_t> chunk(1 << 20);
    for (uint64_t done = 0; done < bytes->Size();) {
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(chunk.size(), bytes->Size() - done));
        if (!bytes->ReadAt(done, chunk.data(), count))
            return Fail("cannot read the setup file \"" + package + "\"");
        hash.Update(chunk.data(), count);
        done += count;
    }
    contents.downloadInfo = DownloadInformation(
        options.Text("--url"), fs::path(package).filename().string(),
        options.Has("--always-download"), token, bytes->Size(), padding, ToHex(hash.Finish()));
    contents.internetFlag = 1;
    contents.confirmFlag = options.Has("--confirm") ? 1 : 0;
    return WriteOut(contents, options.Text("--out"));
}

int InformCommand(const Words& words) {
    Options options(
        {"--out", "--token", "--message-file", "--element1", "--element2", "--key", "--padding"},
        {"--scramble"});
    std::string error;
    if (!options.Parse(words, error)) return Fail(error);
    if (!options.Positional().empty()) return Fail("unexpected \"" + options.Positional() + "\"");
    if (!options.Has("--out") || options.Text("--token").empty() || !options.Has("--message-file"))
        return Fail("inform needs --out, --token and --message-file");
    if (options.Has("--key") && !options.Has("--scramble")) return Fail("--key needs --scramble");
    std::vector<uint8_t> message;
    if (!ReadWholeFile(options.Text("--message-file"), message))
        return Fail("cannot read the message \"" + options.Text("--message-file") + "\"");
    const uint32_t padding = TokenPadding(options);
    int64_t key = static_cast<int64_t>(padding % 256);
    if (!options.Number("--key", 0, 255, key, error)) return Fail(error);
    std::string text =
        InformFileText(TokenScramble(options.Text("--token"), padding), options.Text("--element1"),
                       options.Text("--element2"), std::string(message.begin(), message.end()));
    if (options.Has("--scramble")) text = ScrambleInformText(text, static_cast<uint8_t>(key));
    if (!WriteWholeFile(options.Text("--out"), text))
        return Fail("cannot write \"" + options.Text("--out") + "\"");
    std::printf("%s: %zu bytes%s\n", options.Text("--out").c_str(), text.size(),
                options.Has("--scramble") ? " (scrambled)" : "");
    return 0;
}

int InspectCommand(const Words& words) {
    if (words.size() != 1 || words[0].rfind("--", 0) == 0)
        return Fail("inspect needs exactly one package path (see --help)");
    if (const std::unique_ptr<PackageBytes> bytes = OpenFileBytes(words[0]);
        bytes && LooksLikeDelta(*bytes)) {
        std::string text;
        const bool sound = DescribeDelta(*bytes, text);
        std::fputs(text.c_str(), stdout);
        return sound ? 0 : 1;
    }
    const PackageReport report = InspectPackageFile(words[0]);
    std::fputs(DescribeReport(report).c_str(), stdout);
    return report.Verified() ? 0 : 1;
}

int DeltaCommand(const Words& words) {
    Options options({"--base", "--new", "--out", "--suffix-sort"}, {});
    std::string error;
    if (!options.Parse(words, error)) return Fail(error);
    if (!options.Positional().empty()) return Fail("delta takes no file name without an option");
    for (const char* name : {"--base", "--new", "--out"})
        if (options.Text(name).empty()) return Fail(std::string("delta needs ") + name);
    SuffixSorter sorter = DefaultSuffixSorter();
    if (options.Has("--suffix-sort")) {
        const std::string which = options.Text("--suffix-sort");
        if (which == "own")
            sorter = SuffixSorter::Own;
        else if (which == "divsufsort" && HasSuffixSorter(SuffixSorter::DivSufSort))
            sorter = SuffixSorter::DivSufSort;
        else
            return Fail("option \"--suffix-sort\" needs \"own\"" +
                        std::string(HasSuffixSorter(SuffixSorter::DivSufSort)
                                        ? " or \"divsufsort\""
                                        : " (this build has no libdivsufsort)"));
    }
    PackageFiles base, target;
    if (!ReadPackageFiles(options.Text("--base"), base, error) ||
        !ReadPackageFiles(options.Text("--new"), target, error))
        return Fail(error);
    DeltaCounts counts;
    const std::vector<uint8_t> delta = WriteDelta(base, target, sorter, &counts);
    // Written beside its place and renamed, so a failed write leaves no half delta.
    const std::string out = options.Text("--out");
    const std::string partial = out + ".partial";
    if (!WriteWholeFile(partial, std::string(delta.begin(), delta.end()))) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return Fail("cannot write " + out);
    }
    std::error_code renamed;
    fs::rename(partial, out, renamed);
    if (renamed) {
        fs::remove(partial, renamed);
        return Fail("cannot write " + out);
    }
    std::printf("%s: %zu bytes (new package %llu bytes): %u unchanged, %u patched, %u whole\n",
                out.c_str(), delta.size(), static_cast<unsigned long long>(target.size),
                counts.unchanged, counts.patched, counts.whole);
    return 0;
}

}  // namespace pd
