#include "tools/setupengine/engine_command_line.h"

#include "packlauncher/setup/engine_contract.h"
#include "packlauncher/support/command_line.h"
#include "packlauncher/support/sub.h"

namespace pd::engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One switch found in the tail.
struct SwitchToken {
    std::string_view name;
    std::optional<std::string> value;
};

// Walks the tail switch by switch, never splitting a quoted text.
class SwitchScanner {
public:
    explicit SwitchScanner(std::string_view tail) : tail_(tail) {}

    bool Next(SwitchToken& token) {
        while (pos_ < tail_.size()) {
            const char c = tail_[pos_];
            const bool atTokenStart = pos_ == 0 || IsSpace(tail_[pos_ - 1]);
            if (c == '"') {
                SkipQuoted();
            } else if (c == '/' && atTokenStart) {
                ReadSwitch(token);
                return true;
            } else {
                ++pos_;
            }
        }
        return false;
    }

private:
    void SkipQuoted() {
        const size_t close = tail_.find('"', pos_ + 1);
        pos_ = close == std::string_view::npos ? tail_.size() : close + 1;
    }

    void ReadSwitch(SwitchToken& token) {
        const size_t nameStart = pos_ + 1;
        size_t end = nameStart;
        while (end < tail_.size() && tail_[end] != '=' && !IsSpace(tail_[end])) ++end;
        token.name = tail_.substr(nameStart, end - nameStart);
        token.value.reset();
        pos_ = end;
        if (end >= tail_.size() || tail_[end] != '=') return;
        pos_ = end + 1;
        if (pos_ < tail_.size() && tail_[pos_] == '"') {
            const size_t close = tail_.find('"', pos_ + 1);
            const size_t stop = close == std::string_view::npos ? tail_.size() : close;
            token.value = std::string(tail_.substr(pos_ + 1, stop - pos_ - 1));
            pos_ = close == std::string_view::npos ? tail_.size() : close + 1;
            return;
        }
        size_t stop = pos_;
        while (stop < tail_.size() && !(tail_[stop] == '/' && IsSpace(tail_[stop - 1]))) ++stop;
        token.value = SUB::Trim(tail_.substr(pos_, stop - pos_));
        pos_ = stop;
    }

    std::string_view tail_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<std::string> FindSwitchValue(std::string_view tail, std::string_view name) {
    SwitchScanner scanner(tail);
    SwitchToken token;
    while (scanner.Next(token)) {
        if (SUB::SameText(token.name, name)) return token.value;
    }
    return std::nullopt;
}

bool HasEngineSwitch(std::string_view tail, std::string_view name) {
    SwitchScanner scanner(tail);
    SwitchToken token;
    while (scanner.Next(token)) {
        if (SUB::SameText(token.name, name)) return true;
    }
    return false;
}

EngineOptions ParseEngineCommandLine(std::string_view commandLine, std::string_view exePath) {
    const std::string tail = GetCommandTail(commandLine, exePath);
    EngineOptions options;
    options.threadId = FindSwitchValue(tail, kThreadIdSwitch).value_or("");
    options.originExe = FindSwitchValue(tail, kOriginExeSwitch);
    options.originalInfoFile = FindSwitchValue(tail, "OriginalInfoFile");
    options.targetDir = FindSwitchValue(tail, "TargetDir");
    options.hide = HasEngineSwitch(tail, "hide");
    options.autoUpdateProg = HasEngineSwitch(tail, kAutoUpdateSwitch);
    options.failOnPurpose = HasEngineSwitch(tail, "EngineFail");
    const int64_t delay = SUB::ToInt64(FindSwitchValue(tail, "EngineDelay").value_or(""), 0);
    options.delayMs = delay < 0 ? 0 : (delay > kMaxDelayMs ? kMaxDelayMs : delay);
    return options;
}

}  // namespace pd::engine
