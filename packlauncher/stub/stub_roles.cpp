/*
 * Pure functions behind the stub's start. ChooseRole tests RoleFacts in a fixed order, and the
 * other functions build the class names, copy paths and command-line options the chosen role
 * passes to the copies it starts. Names are trimmed with SUB::Trim and compared through
 * SUB::SameText.
 */
#include "packlauncher/stub/stub_roles.h"

#include <cctype>
#include <cstdint>

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// Windows registers window class names of up to 255 characters.
constexpr size_t kMaxClassName = 255;

// `name` itself when it is short enough for a window class.
std::string FittingClassName(std::string_view name) {
    // A longer name keeps only its tail after a 9-character prefix of "~" and the hash. For a
    // 300-character path that tail is the last 255 - 9 = 246 characters, so the result is exactly
    // 255 characters.
    if (name.size() <= kMaxClassName) return std::string(name);
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) {
        // Each byte is upper-cased before hashing, so two spellings of a path that differ only in
        // case give the same hash.
        hash ^= static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string fitted = "~";
    // Writes the hash's eight nibbles from the highest, so 0x1A2B3C4D becomes "1A2B3C4D".
    for (int shift = 28; shift >= 0; shift -= 4) fitted += kHex[(hash >> shift) & 0xF];
    return fitted + std::string(name.substr(name.size() - (kMaxClassName - fitted.size())));
}

}  // namespace

bool ThisIs_Plain_AutoUpdate_Exe(const RoleFacts& facts) {
    return facts.thisIsAutoUpdateProg &&
           SUB::SameText(SUB::Trim(FileNameOf(facts.exePath)), SUB::Trim(facts.agentName));
}

bool ThisIs_X_AutoUpdate_Exe(const RoleFacts& facts) {
    return facts.thisIsAutoUpdateProg &&
           SUB::SameText(SUB::Trim(FileNameOf(facts.exePath)), "X_" + SUB::Trim(facts.agentName));
}

bool IsSpanCdFirstLevel(const RoleFacts& facts) {
    return facts.spanCdFlag && facts.spanCdLevel == 1 && !facts.spanCdCopy;
}

bool DeletesItselfAfterSetup(const RoleFacts& facts) {
    return facts.spanCdFlag && facts.spanCdCopy;
}

bool IsSpanCdCopyPath(std::string_view exePath, std::string_view userTempFolder) {
    const auto startsWith = [](const std::string& text, std::string_view prefix) {
        // The text must be strictly longer than the prefix, so a file named only "Y_" or a folder
        // named only "SETUP_" does not match.
        return text.size() > prefix.size() && SUB::SameText(text.substr(0, prefix.size()), prefix);
    };
    std::string temp(userTempFolder);
    while (!temp.empty() && (temp.back() == '\\' || temp.back() == '/')) temp.pop_back();
    const std::string folder = FolderOf(exePath);
    return !temp.empty() && startsWith(FileNameOf(exePath), "Y_") &&
           startsWith(FileNameOf(folder), "SETUP_") && SUB::SameText(FolderOf(folder), temp);
}

StubRole ChooseRole(const RoleFacts& facts) {
    // The agent tests come first, so an auto-update program whose file name matches is never
    // treated as span-CD or setup.
    if (ThisIs_Plain_AutoUpdate_Exe(facts)) return StubRole::PlainAgent;
    if (ThisIs_X_AutoUpdate_Exe(facts)) return StubRole::WorkingAgent;
    if (IsSpanCdFirstLevel(facts)) return StubRole::SpanCdFirstLevel;
    return StubRole::Setup;
}

std::string StubClassNameFor(const RoleFacts& facts) {
    if (facts.thisIsAutoUpdateProg) {
        // Built from the file name, so the working copy "X_<agent>" gets ".AutoUpdate.X_<agent>"
        // without its extension. This is the same class X_ExeClassName builds from the agent name.
        return ".AutoUpdate." + WithoutExtension(FileNameOf(facts.exePath));
    }
    return FittingClassName(facts.exePath);
}

std::string X_ExeClassName(std::string_view agentName) {
    return ".AutoUpdate.X_" + WithoutExtension(agentName);
}

std::string X_ExePath(std::string_view exePath) {
    return FolderOf(exePath) + "\\X_" + FileNameOf(exePath);
}

std::string X_ExeOptions(std::string_view transient, std::string_view delay) {
    std::string options;
    if (!transient.empty()) options += " /TRANSIENTx=" + std::string(transient);
    if (!delay.empty()) options += " /SleepX=" + std::string(delay);
    return options;
}

std::string Y_ExePath(std::string_view tempFolder, std::string_view exePath) {
    return std::string(tempFolder) + "\\Y_" + FileNameOf(exePath);
}

std::string SpanCdRelaunchOptions(std::string_view tail, std::string_view exePath) {
    const std::string exe(exePath);
    // With an empty tail, Trim drops the leading space: exe "D:\p.exe" gives /SpanCdLvl=2
    // /SpanDiskFName1="D:\p.exe.001" /OriginExe="D:\p.exe".
    return SUB::Trim(std::string(tail) + " /SpanCdLvl=2 /SpanDiskFName1=\"" + exe +
                     ".001\" /OriginExe=\"" + exe + "\"");
}

ListenerAddress ParseWmMsgValue(std::string_view value) {
    const std::string list = ":" + std::string(value) + ":";
    return {SUB::ItemInt(list, 0, 0), SUB::ItemInt(list, 1, 0)};
}

int32_t CentredEdge(int32_t areaStart, int32_t areaLength, int32_t size) {
    // Computed in 64 bits so that length minus size cannot overflow. Example: length 1920 and size
    // 492 give spare 1428 and an edge at start + 714, while a spare of -11 gives -6, not -5.
    const int64_t spare = static_cast<int64_t>(areaLength) - size;
    // Division that rounds toward minus infinity, also for a negative spare.
    const int64_t half = spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
    return static_cast<int32_t>(areaStart + half);
}

}  // namespace pd
