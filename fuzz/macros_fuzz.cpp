// Fuzz entry: the first byte chooses the flags and the two-byte code page,
// the rest is the text given to ExpandMacros. Whatever the text, the
// expansion ends, stays within a bound of the folders it can insert, leaves a
// text without "<" alone (apart from the dots), and a path it resolves holds
// no ".." part.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "packlauncher/macros/folder_macros.h"

namespace {

class FuzzProvider : public pd::MacroProvider {
public:
    explicit FuzzProvider(bool twoByteCodePage) : twoByte_(twoByteCodePage) {}

    std::string Folder(const std::string& name) const override {
        static const std::map<std::string, std::string> kFolders = {
            {"InstallDir", "C:\\Program Files\\App"}, {"InstallCommonDir", "\\\\srv\\share\\c"},
            {"WinDir", "C:\\Windows"},                 {"WinSysDir", "C:\\Windows\\system32"},
            {"TempDir", "C:\\Temp\\"},                 {"OriginDir", "E:"},
            {"UserAppDataDir", "C:\\Users\\a\\..\\b"},  {"RunTimeDir_2", "<InstallDir>"}};
        const auto it = kFolders.find(name);
        return it == kFolders.end() ? std::string() : it->second;
    }
    std::string Value(const std::string& name) const override {
        return name == "UserName" ? " <Date=6> " : name == "ComputerName" ? "PC" : "";
    }
    bool UserVariable(const std::string& name, std::string* value) const override {
        if (name != "V" && name != "Loop") return false;
        *value = name == "V" ? "<WinDir>" : "<Loop>";
        return true;
    }
    pd::MacroTime Now() const override { return {2026, 12, 31, 23, 59, 59, 999}; }
    std::string FullPath(const std::string& path) const override {
        return pd::ResolveDots(path, "C:\\Cur");
    }
    bool IsLeadByte(uint8_t byte) const override { return twoByte_ && byte >= 0x81 && byte <= 0xFE; }

private:
    bool twoByte_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const FuzzProvider provider((flags & 8) != 0);
    const bool resolveDots = (flags & 1) != 0, folders = (flags & 2) != 0,
               userVariables = (flags & 4) != 0;
    const std::string separator = (flags & 16) != 0 ? "/" : "\\";

    const std::string result =
        pd::ExpandMacros(text, separator, resolveDots, folders, userVariables, provider);

    // Every macro is at least 5 characters and inserts at most a folder, a
    // separator and a date, so the text grows by a bounded factor (plus the
    // current folder of a relative path).
    if (result.size() > 16 * text.size() + 64) std::abort();
    if (text.find('<') == std::string::npos && !resolveDots && result != text) std::abort();
    if (resolveDots) {
        const std::string resolved = pd::ResolveDots(text, "C:\\Cur");
        if (resolved.find("\\..\\") != std::string::npos ||
            (resolved.size() >= 3 && resolved.compare(resolved.size() - 3, 3, "\\..") == 0))
            std::abort();
    }
    const std::string collapsed = pd::CollapseDoubledBackslashes(text, provider);
    if (collapsed.size() > text.size()) std::abort();
    return 0;
}
