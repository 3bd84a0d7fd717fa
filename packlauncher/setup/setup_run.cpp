#include "packlauncher/setup/setup_run.h"

#include <cctype>

#include "packlauncher/package/package_format.h"
#include "packlauncher/setup/engine_contract.h"
#include "packlauncher/support/number_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;
// A signature after the package data is never this long.
constexpr uint64_t kMaxSignatureBytes = 10000;
// The agent byte of the trailer, counted from the end of the package data.
constexpr size_t kAgentByteFromEnd = kTrailerSize - kTrailerAgentByte;

}  // namespace

std::string Megabytes(int64_t bytes) {
    const double value = bytes < 0 ? 0.0 : static_cast<double>(bytes) / kBytesPerMegabyte;
    return FixedPoint(value, value > 10.0 ? 1 : value >= 1.0 ? 2 : 3);
}

std::string TempSpaceQuestion(const LanguageLookup& text, bool showTempDriveInfo,
                              std::string_view drive, int64_t needed, int64_t available) {
    std::string question;
    if (showTempDriveInfo) question = text("s2", kTempDriveInfoDefault);
    if (needed >= available) question = text("s3", kLimitedSpaceDefault);
    if (question.empty()) return question;
    question += text("s4", kSpaceRequiredDefault);
    question += text("s5", kSpaceAvailableDefault);
    question += text("s6", kContinueDefault);
    question = SUB::ReplaceAll(question, "<DRIVE>", drive);
    question = SUB::ReplaceAll(question, "<SPACE_REQ>", Megabytes(needed));
    return SUB::ReplaceAll(question, "<SPACE_AVAIL>", Megabytes(available));
}

std::string DownloadQuestion(const LanguageLookup& text, int64_t setupFileSize) {
    return SUB::ReplaceAll(text("s11", kDownloadQuestionDefault), "<SIZE>",
                           Megabytes(setupFileSize));
}

StartEntry SplitStartEntry(std::string_view entry) {
    const size_t star = entry.find(kStartFileMark);
    if (star == std::string_view::npos) return {SUB::Trim(entry), {}};
    return {SUB::Trim(entry.substr(0, star)), SUB::Trim(entry.substr(star + 1))};
}

std::string JoinParameters(std::string_view first, std::string_view second) {
    if (second.empty()) return std::string(first);
    if (first.empty()) return std::string(second);
    return std::string(first) + " " + std::string(second);
}

std::string CutSwitch(std::string_view line, std::string_view switchName) {
    const size_t start = line.find(switchName);
    if (start == std::string_view::npos) return std::string(line);
    const size_t next = line.find('/', start + 1);
    std::string result(line.substr(0, start));
    if (next != std::string_view::npos) result += line.substr(next);
    return result;
}

std::string EngineCommandLine(const EngineLaunch& launch) {
    std::string line = launch.enginePath;
    if (!launch.extraParams.empty()) line += " " + launch.extraParams;
    line += " /";
    line += engine::kThreadIdSwitch;
    line += "=" + engine::ThreadIdValue(launch.threadId);
    std::string originExe = "/";
    originExe += engine::kOriginExeSwitch;
    originExe += "=";
    if (SUB::FindNoCase(line, originExe) == std::string::npos) {
        line += " " + originExe + "\"" + launch.stubPath + "\"";
    }
    if (launch.updateAgent) {
        line += " /";
        line += engine::kAutoUpdateSwitch;
    }
    line = CutSwitch(line, "/SpanCdLvl=");
    return CutSwitch(line, "/SpanDiskFName1=");
}

std::string EngineTokenAtomName(uint32_t threadId) {
    return engine::TokenAtomName(engine::ThreadIdValue(threadId));
}

std::string EngineWindowClass(uint32_t threadId) {
    return engine::WindowClassName(engine::ThreadIdValue(threadId));
}

char ChooseTempDrive(char tempDrive, const std::vector<DriveMeasure>& measured) {
    const char home = static_cast<char>(std::toupper(static_cast<unsigned char>(tempDrive)));
    char best = home;
    uint64_t bestFree = 0;
    for (const DriveMeasure& drive : measured) {
        if (drive.freeBytes && *drive.freeBytes > bestFree) {
            best = static_cast<char>(std::toupper(static_cast<unsigned char>(drive.letter)));
            bestFree = *drive.freeBytes;
        }
    }
    return best == home ? '\0' : best;
}

bool SitsInDriveRoot(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.remove_suffix(1);
    }
    const size_t slash = folder.find_last_of("\\/");
    if (slash == std::string_view::npos) return false;  // relative: not a root
    const std::string_view parent = folder.substr(0, slash);
    if (parent.empty()) return true;  // "\X": the current drive's root
    if (parent.size() == 2 && parent[1] == ':') return true;
    // "\\server\share": a share's root.
    if (parent.size() > 2 && (parent[0] == '\\' || parent[0] == '/') &&
        (parent[1] == '\\' || parent[1] == '/')) {
        return parent.find_first_of("\\/", 2) == parent.find_last_of("\\/");
    }
    return false;
}

bool IsShortcutFileName(std::string_view path) {
    constexpr std::string_view kExtension = ".lnk";
    if (path.size() <= kExtension.size()) return false;
    const std::string_view tail = path.substr(path.size() - kExtension.size());
    for (size_t i = 0; i < kExtension.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
    }
    const char before = path[path.size() - kExtension.size() - 1];
    return before != '\\' && before != '/' && before != ':';
}

std::string AltTempBase(char letter, bool tempFolderExists) {
    std::string base = std::string(1, letter) + ":\\TEMP";
    if (tempFolderExists) base += "\\TEMP";
    return base;
}

std::string DownloadAddress(std::string_view source, std::string_view fileName) {
    return std::string(source) + "/" + std::string(fileName);
}

std::vector<uint8_t> InternetAgentCopy(std::vector<uint8_t> exe) {
    if (exe.size() >= kEndPointerOffset + 8) {
        const uint64_t end = GetLittleEndian32(&exe[kEndPointerOffset + 4]);
        if (end > 0 && end < exe.size() && exe.size() - end < kMaxSignatureBytes) {
            exe.resize(static_cast<size_t>(end));
        }
    }
    if (exe.size() > kAgentByteFromEnd) exe[exe.size() - kAgentByteFromEnd] = 1;
    return exe;
}

std::string SafeAgentFileName(std::string_view agentName) {
    const size_t slash = agentName.find_last_of("\\/");
    std::string name =
        SUB::Trim(slash == std::string_view::npos ? agentName : agentName.substr(slash + 1));
    if (name == "." || name == ".." || name.find(':') != std::string::npos) return {};
    return name;
}

}  // namespace pd
