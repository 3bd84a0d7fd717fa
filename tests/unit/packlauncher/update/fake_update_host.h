// A fake system for the update cycle: files in a map, a server in a map,
// answers to questions from a queue, running programs in a set, and a log of
// every call that changes something.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "packlauncher/http/inet_http.h"
#include "packlauncher/update/update_agent.h"

namespace pd {

class FakeUpdateHost : public UpdateHost {
public:
    std::vector<std::string> events;  // what the agent did, in order
    std::vector<std::string> traces, logs;
    std::map<std::string, std::string> files;   // path -> content
    std::map<std::string, std::string> server;  // URL -> body
    std::map<std::string, std::string> tokens;  // package content -> token
    std::set<std::string> running;              // programs running
    std::set<std::string> unwritable;           // files that cannot be written
    std::map<std::string, std::string> keys;    // package content -> key element
    std::set<std::string> held;                 // files the agent holds open
    std::set<std::string> volumes;              // package contents of several volumes
    bool quiet = false;                         // the agent runs quiet (/hide)
    // Another process at work while the agent waits on a question.
    std::function<void()> whileAsking;
    std::string engineInfo;  // the information file as the engine found it
    bool engineInfoHeld = false;  // and whether the agent held it then
    int32_t trailerReads = 0;     // package trailers read (token or keys)
    // Milliseconds a program needs to end after WM_CLOSE (none: at once; -1:
    // it ignores the message).
    std::map<std::string, int64_t> closeTakesMs;
    std::deque<bool> answers;  // AskYesNo answers (default Yes)
    bool connected = true;
    bool engineConfirms = true;
    bool diagnostics = false;
    int64_t now = 4'000'000'000;
    int64_t utcNow = 1'800'000'000;  // 2027-01-15
    uint32_t tick = 0;
    TestModeValues testMode{"0", "", "", "13-DEC-2026"};
    bool abort = false;
    std::string cutDownloadOf;                     // a URL whose transfer is cut short
    std::string throwingDownloadOf;                // a URL whose download throws
    std::vector<DownloadOptions> downloadOptions;  // of every download, in order

    void Trace(const std::string& line) override { traces.push_back(line); }
    void AgentLog(const std::string& line) override { logs.push_back(line); }
    bool DeveloperDiagnostics() override { return diagnostics; }
    int64_t NowStubSeconds() override { return now; }
    int64_t NowUtcSeconds() override { return utcNow; }
    std::string NewInstallId() override { return "fresh-id"; }
    std::string NowText() override { return "13-DEC-2026 10:00:00"; }
    uint32_t TickMs() override { return tick; }
    void Wait(uint32_t ms) override { tick += ms; }
    TestModeValues ReadTestModeValues() override { return testMode; }

    std::string AgentFolder() override { return "C:\\App"; }
    std::string AgentName() override { return "AppUpdate.exe"; }
    std::string PackageDownloadBase() override { return "http://srv/pub"; }
    std::string InfoFileName() override { return "app.info"; }
    std::string PackageToken() override { return "TOK"; }
    std::string PackageFileToken(const std::string& path) override {
        ++trailerReads;
        auto file = files.find(path);
        if (file == files.end()) return "";
        auto token = tokens.find(file->second);
        return token == tokens.end() ? "" : token->second;
    }
    std::string PackageFileKeys(const std::string& path) override {
        ++trailerReads;
        auto file = files.find(path);
        if (file == files.end()) return "";
        auto key = keys.find(file->second);
        return key == keys.end() ? "" : key->second;
    }
    bool PackageFileHasVolumes(const std::string& path) override {
        auto file = files.find(path);
        return file != files.end() && volumes.count(file->second) > 0;
    }
    std::string UnscrambleToken(const std::string& scrambled) override {
        return scrambled == "sTOK" ? "TOK" : "other";
    }

    void Notify(int32_t code, int32_t value) override {
        events.push_back("notify " + std::to_string(code) + "," + std::to_string(value));
    }
    void ShowAgentWindow(bool show) override { events.push_back(show ? "show" : "hide"); }
    void SetStatusText(const std::string& text) override { status = text; }
    void ProgressReset(int32_t) override {}
    void ProgressStep() override {}
    void SetMsgBoxFontFromOriginal() override {}
    void PostQuit() override { events.push_back("quit"); }
    void PostDestroy() override { events.push_back("destroy"); }

    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    bool ReadWholeFile(const std::string& path, std::string& content) override {
        auto file = files.find(path);
        content = file == files.end() ? "" : file->second;
        return file != files.end();
    }
    bool WriteFileReplacing(const std::string& path, const std::string& content) override {
        if (unwritable.count(path) || held.count(path)) return false;  // the old file stays
        files[path] = content;
        return true;
    }
    bool WriteAndHoldFile(const std::string& path, const std::string& content) override {
        if (unwritable.count(path)) return false;
        held.erase(path);
        files[path] = content;
        held.insert(path);
        events.push_back("write and hold " + path);
        return true;
    }
    void RemoveFile(const std::string& path) override {
        // A file held open without delete sharing stays.
        if (held.count(path)) {
            events.push_back("delete refused (held) " + path);
            return;
        }
        if (files.erase(path) > 0) events.push_back("delete " + path);
    }
    bool HoldFile(const std::string& path) override {
        if (!files.count(path)) return false;
        held.insert(path);
        return true;
    }
    void ReleaseFile(const std::string& path) override { held.erase(path); }
    int64_t FileSize(const std::string& path) override {
        auto file = files.find(path);
        return file == files.end() ? -1 : static_cast<int64_t>(file->second.size());
    }

    bool IsInternetConnected() override { return connected; }
    bool CheckInternetConnection(std::string* reason) override {
        if (reason != nullptr) *reason = connected ? "" : "offline";
        return connected;
    }
    void SetAbortRequested(bool requested) override { abort = requested; }
    bool AbortRequested() override { return abort; }
    std::string PartialPackageFile(const std::string& sha256Hex) override {
        return "C:\\App\\~download\\" + sha256Hex + ".part";
    }
    std::string PartialDeltaFile(const std::string& sha256Hex) override {
        return "C:\\App\\~download\\deltas\\" + sha256Hex + ".part";
    }
    std::string HttpDownload(const std::string& url, const std::string& target,
                             std::string* content, bool, const DownloadOptions& options) override {
        events.push_back("download " + url);
        if (url == throwingDownloadOf) throw std::runtime_error("download failed inside");
        downloadOptions.push_back(options);
        if (server.count(url) != 0 && server[url].size() > options.limits.maxBytes) {
            return DownloadDisplayName(url) + kErrorDownloadingSuffix + " (more than " +
                   std::to_string(options.limits.maxBytes) + " bytes: refused)";
        }
        if (!connected) return kUnableToOpenConnection + url;
        auto body = server.find(url);
        if (body == server.end()) return NotFoundStatusError(url, 404);
        if (url == cutDownloadOf) {
            // Short: no target written; what came is kept for the next attempt.
            if (!options.resumeFile.empty())
                files[options.resumeFile] = body->second.substr(0, body->second.size() / 2);
            return "";
        }
        if (target.empty()) {
            *content = body->second;
        } else {
            files[target] = body->second;
        }
        return "";
    }
    int64_t HttpGetFileSize(const std::string& url) override {
        auto body = server.find(url);
        return body == server.end() ? -1 : static_cast<int64_t>(body->second.size());
    }
    std::string DescribeHttpErrorPage(const std::string& file, const std::string& content,
                                      const std::string& url,
                                      const std::string& fallback) override {
        std::string text = content;
        if (!file.empty()) ReadWholeFile(file, text);
        return text.find("<html>") != std::string::npos ? "404 " + url : fallback;
    }

    bool Quiet() override { return quiet; }
    void ErrorBox(const std::string& text) override { events.push_back("error: " + text); }
    void WarningBox(const std::string& text) override {
        events.push_back("warning: " + text);
        // The user closes the program after this many boxes (0: never).
        if (warningsUntilClose > 0 && --warningsUntilClose == 0) running.clear();
    }
    bool AskYesNo(const std::string& text) override {
        events.push_back("ask: " + text);
        if (whileAsking) whileAsking();
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowInform(const std::string& title, const std::string& button, int32_t width,
                    int32_t height, const std::string& link, const std::string& message) override {
        events.push_back("inform " + title + "/" + button + " " + std::to_string(width) + "x" +
                         std::to_string(height) + " " + link + " [" + message + "]");
        return !message.empty() || !link.empty();
    }

    std::string ExpandFolders(const std::string& text, const std::string& targetDir,
                              const std::string&, const std::string&) override {
        const std::string macro = "<AppDir>";
        const size_t at = text.find(macro);
        if (at == std::string::npos) return text;
        return text.substr(0, at) + targetDir + text.substr(at + macro.size());
    }
    bool IsFileRunning(const std::string& path) override { return running.count(path) > 0; }
    void CloseProcessWindow(const std::string& path) override {
        events.push_back("close " + path);
        if (!closeTakesMs.count(path)) running.erase(path);
    }
    void QuitProcessWindow(const std::string& path) override {
        events.push_back("quit " + path);
        running.erase(path);
    }
    void TerminateFileProcess(const std::string& path) override {
        events.push_back("terminate " + path);
        running.erase(path);
    }
    bool WaitWhileRunning(const std::string& path, uint32_t ms) override {
        events.push_back("wait " + std::to_string(ms));
        const auto closing = closeTakesMs.find(path);
        if (closing != closeTakesMs.end() && closing->second >= 0 && closing->second <= ms) {
            running.erase(path);
        }
        return !running.count(path);
    }
    bool StartProgram(const std::string& path) override {
        events.push_back("start " + path);
        running.insert(path);
        return true;
    }
    bool StartHidden(const std::string& exe, const std::string& arguments) override {
        events.push_back("start hidden " + exe + arguments);
        return true;
    }
    bool RunSetupEngine(const std::string& package, bool foreground, const std::string& extra,
                        const ShortcutRemoval& /*shortcuts*/,
                        const std::string& keepBaseAs) override {
        events.push_back("engine " + package + (foreground ? " fg " : " bg ") + extra +
                         (FileExists(package) ? "" : " (missing!)") +
                         (held.count(package) ? "" : " (not held!)"));
        engineInfo = files["C:\\App\\app.info"];
        engineInfoHeld = held.count("C:\\App\\app.info") > 0;
        if (engineConfirms && !keepBaseAs.empty()) keptBase = keepBaseAs;
        return engineConfirms;
    }

    // Delta updates: the kept base's package hash, and what a rebuild answers
    // ("" rebuilt; else the reason) for the delta file's content.
    std::string keptBase;
    std::map<std::string, std::string> rebuildAnswers;  // delta content -> reason
    bool rebuilt = false;
    std::string KeptBasePackage() override { return keptBase; }
    std::string RebuildFromDelta(const std::string& delta, const std::string& basePackage,
                                 const std::string& fileSet, const std::string& targetPackage,
                                 uint64_t targetSize) override {
        events.push_back("rebuild " + delta + " from " + basePackage.substr(0, 4) + " to " +
                         targetPackage.substr(0, 4) + " " + std::to_string(targetSize) +
                         (held.count(delta) ? "" : " (not held!)"));
        const auto answer = rebuildAnswers.find(files[delta]);
        const std::string reason =
            answer == rebuildAnswers.end() ? "unknown delta" : answer->second;
        rebuilt = reason.empty() && basePackage == keptBase && !fileSet.empty();
        return reason;
    }
    bool RunRebuiltSetup(bool foreground, const std::string& extra, const ShortcutRemoval&,
                         const std::string& keepBaseAs) override {
        events.push_back(std::string("engine of the rebuilt set") + (foreground ? " fg " : " bg ") +
                         extra + (rebuilt ? "" : " (nothing rebuilt!)"));
        engineInfo = files["C:\\App\\app.info"];
        engineInfoHeld = held.count("C:\\App\\app.info") > 0;
        if (engineConfirms && !keepBaseAs.empty()) keptBase = keepBaseAs;
        return engineConfirms;
    }
    void DropRebuiltSetup() override {
        if (rebuilt) events.push_back("drop the rebuilt set");
        rebuilt = false;
    }

    std::string status;
    int32_t warningsUntilClose = 1;
};

}  // namespace pd
