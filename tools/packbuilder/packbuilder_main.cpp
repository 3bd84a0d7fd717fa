// packbuilder: builds a setup package from a stub and a folder, and inspects
// packages.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "packlauncher/stub/package_format.h"
#include "packlauncher/stub/unpack_files_std.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/package_folder.h"
#include "tools/packbuilder/package_inspect.h"
#include "tools/packbuilder/package_writer.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  packbuilder build --out PKG --stub STUB --dir FOLDER [options]\n"
    "  packbuilder inspect PKG\n"
    "  packbuilder --help\n"
    "\n"
    "Build options:\n"
    "  --start FILE         the file the stub starts (relative to FOLDER)\n"
    "  --params TEXT        command-line parameters for the start file\n"
    "  --level N            compression level 0..9 (0 stores the blocks; default 9)\n"
    "  --block-size N       content bytes per block at most (default 1048576)\n"
    "  --language TEXT      language table (a separated list of entries)\n"
    "  --update-base URL    base address of the update files\n"
    "  --info-file NAME     name of the update information file\n"
    "  --agent NAME         file name of the update agent\n"
    "  --token TEXT         package token (stored scrambled)\n"
    "  --hidden             the setup runs hidden by default\n"
    "  --agent-log          the agent keeps its log\n"
    "  --activity-bar       show the activity bar\n"
    "  --temp-info          always show the temp-drive information\n";

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "packbuilder: %s\n", message.c_str());
    return 1;
}

int Build(int argc, char** argv) {
    pd::PackageContents contents;
    std::string out, stub, dir, updateBase, infoFile, agent, token;
    bool hidden = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        std::string number;
        bool ok = true;
        if (option == "--out")
            ok = value(out);
        else if (option == "--stub")
            ok = value(stub);
        else if (option == "--dir")
            ok = value(dir);
        else if (option == "--start")
            ok = value(contents.startFile);
        else if (option == "--params")
            ok = value(contents.startParameters);
        else if (option == "--language")
            ok = value(contents.languageTable);
        else if (option == "--update-base")
            ok = value(updateBase);
        else if (option == "--info-file")
            ok = value(infoFile);
        else if (option == "--agent")
            ok = value(agent);
        else if (option == "--token")
            ok = value(token);
        else if (option == "--hidden")
            hidden = true;
        else if (option == "--agent-log")
            contents.flags |= pd::kFlagAgentLog;
        else if (option == "--activity-bar")
            contents.flags |= pd::kFlagActivityBar;
        else if (option == "--temp-info")
            contents.flags |= pd::kFlagShowTempDriveInfo;
        else if (option == "--level" && (ok = value(number))) {
            contents.level = static_cast<int32_t>(pd::SUB::ToInt64(number, -1));
        } else if (option == "--block-size" && (ok = value(number))) {
            contents.blockSize =
                static_cast<size_t>(std::max<int64_t>(0, pd::SUB::ToInt64(number, 0)));
        } else if (ok) {
            return Fail("unknown option \"" + option + "\" (see --help)");
        }
        if (!ok) return Fail("option \"" + option + "\" needs a value");
    }
    if (out.empty() || stub.empty() || dir.empty())
        return Fail("build needs --out, --stub and --dir");
    if (!ReadWholeFile(stub, contents.stub)) return Fail("cannot read the stub \"" + stub + "\"");
    std::string error;
    if (!pd::CollectFolder(dir, contents.files, error)) return Fail(error);
    contents.packageInfo = pd::PackageInformation(updateBase, infoFile, agent, token, hidden,
                                                  static_cast<uint32_t>(std::random_device{}()));
    std::vector<uint8_t> package;
    if (!pd::WritePackage(contents, package, error)) return Fail(error);
    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(package.data()),
                 static_cast<std::streamsize>(package.size()));
    if (!stream) return Fail("cannot write \"" + out + "\"");
    std::printf("%s: %zu files, %zu bytes\n", out.c_str(), contents.files.size(), package.size());
    return 0;
}

int Inspect(const std::string& path) {
    const auto bytes = pd::OpenFileBytes(path);
    if (!bytes) return Fail("cannot read \"" + path + "\"");
    const pd::PackageReport report = pd::InspectPackage(*bytes);
    std::fputs(pd::DescribeReport(report).c_str(), stdout);
    return report.error.empty() && report.checksumGood ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build") return Build(argc, argv);
    if (command == "inspect" && argc == 3) return Inspect(argv[2]);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 1;
}
