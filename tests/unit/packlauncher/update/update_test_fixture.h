// The update agent on a fake system: the ".original" file in memory, the
// information file read from the fake's files as the agent wrote it there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fake_update_host.h"
#include "packlauncher/support/sub.h"

namespace pd {

// Reads the INI text of the fake's files; writes go to memory.
class FakeFilesProfileStore : public ProfileStore {
public:
    explicit FakeFilesProfileStore(FakeUpdateHost& host) : host_(host) {}
    std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view fallback) override {
        auto text = host_.files.find(std::string(file));
        if (text == host_.files.end()) return memory_.ReadString(file, section, key, fallback);
        bool inSection = false;
        for (std::string line : Lines(text->second)) {
            line = SUB::Trim(line);
            if (!line.empty() && line.front() == '[') {
                inSection = SUB::SameText(line, "[" + std::string(section) + "]");
            } else if (inSection) {
                const size_t equals = line.find('=');
                if (equals != std::string::npos &&
                    SUB::SameText(SUB::Trim(line.substr(0, equals)), key)) {
                    return SUB::Trim(line.substr(equals + 1));
                }
            }
        }
        return std::string(fallback);
    }
    bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view text) override {
        return memory_.WriteString(file, section, key, text);
    }
    bool WriteStrings(std::string_view file, std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& values) override {
        ++sectionWrites;
        return memory_.WriteStrings(file, section, values);
    }
    void SetReadOnly(std::string_view file) { memory_.SetReadOnly(file); }
    int32_t sectionWrites = 0;

private:
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t from = 0;
        while (from <= text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    }
    FakeUpdateHost& host_;
    MemoryProfileStore memory_;
};

// A verifier whose answers the test sets; it records the hash it was given.
class ScriptedVerifier : public UpdateVerifier {
public:
    std::string refuseInfo, refuseFile;  // the reason to refuse with, "" to accept
    std::string signedSha = "5a5a";
    std::string fileCheckedAgainst;
    // Filled in as a signed publication's [Signature] section would be.
    PublicationSignature signature;
    std::string infoChecked;
    bool VerifyInfo(const std::string& text, PublicationSignature* out,
                    std::string* reason) override {
        infoChecked = text;
        *out = signature;
        out->packageSha256 = refuseInfo.empty() ? signedSha : "";
        *reason = refuseInfo;
        return refuseInfo.empty();
    }
    bool VerifyFile(const std::string&, const std::string& sha, std::string* reason) override {
        fileCheckedAgainst = sha;
        *reason = refuseFile;
        return refuseFile.empty();
    }
};

class UpdateAgentTest : public ::testing::Test {
protected:
    static constexpr const char* kInfoUrl = "http://srv/pub/app.info";
    static constexpr const char* kPackageUrl = "http://srv/pub/app_v2.exe";
    static constexpr const char* kProgram = "C:\\App\\app.exe";
    static constexpr const char* kLocalPackage = "C:\\App\\app_v2.exe";

    void SetUp() override {
        original_.SetVersionOriginal(1);
        original_.SetStamp(5);
        store_.WriteString(OriginalPath(), "Directories", "TargetDir", "C:\\App");
        for (const char* key : {"s11", "s12", "s13", "s14", "s15", "s16", "s17", "s18", "s19",
                                "s20", "s21", "s22", "s24"}) {
            store_.WriteString(OriginalPath(), "AutoUpdate", key, std::string("<") + key + ">");
        }
        host_.server[kPackageUrl] = package_;
        host_.tokens[package_] = "TOK";
        host_.tokens[otherPackage_] = "OTHER";
        host_.running.insert(kProgram);
        Publish("");
    }

    static std::string OriginalPath() { return "C:\\App\\app.original"; }

    // The information file on the server: a good update of version 2. The
    // "key=value" lines of `extra` before any "[" line replace or add keys of
    // [NewSetup]; the rest is appended. `announced` replaces the real size.
    void Publish(const std::string& extra, int64_t announced = -1) {
        std::vector<std::pair<std::string, std::string>> keys = {
            {"DownloadURL_UPDATE", "http://srv/pub"},
            {"NameOfUpdateFile", "app_v2.exe"},
            {"SizeOfUpdateFile",
             std::to_string(announced >= 0 ? announced : static_cast<int64_t>(package_.size()))},
            {"VersionNew", "2"},
            {"Stamp", "6"},
            {"ProgramName", "Viewer"},
            {"ShutDownMethod", "Using WM_CLOSE"},
            {"RunningProcess", "<AppDir>\\app.exe"},
            {"RestartProcess", "1"},
        };
        std::string rest;
        size_t from = 0;
        bool sections = false;
        while (from < extra.size()) {
            size_t end = extra.find('\n', from);
            if (end == std::string::npos) end = extra.size();
            const std::string line = extra.substr(from, end - from);
            from = end + 1;
            if (!line.empty() && line[0] == '[') sections = true;
            if (sections) {
                rest += line + "\n";
                continue;
            }
            const size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = line.substr(0, equals);
            auto found = std::find_if(keys.begin(), keys.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (found != keys.end()) {
                found->second = line.substr(equals + 1);
            } else {
                keys.emplace_back(key, line.substr(equals + 1));
            }
        }
        std::string text = "[NewSetup]\n";
        for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
        host_.server[kInfoUrl] = text + rest;
    }

    bool Happened(const std::string& event) const {
        return std::find(host_.events.begin(), host_.events.end(), event) != host_.events.end();
    }
    // Index of the first event that starts with `prefix`, -1 when none.
    int32_t IndexOf(const std::string& prefix) const {
        for (size_t i = 0; i < host_.events.size(); ++i) {
            if (host_.events[i].rfind(prefix, 0) == 0) return static_cast<int32_t>(i);
        }
        return -1;
    }
    bool Logged(const std::string& line) const {
        return std::find(host_.logs.begin(), host_.logs.end(), line) != host_.logs.end();
    }
    std::string Events() const {
        std::string all;
        for (const std::string& event : host_.events) all += event + "\n";
        all += "-- log:\n";
        for (const std::string& line : host_.logs) all += line + "\n";
        return all;
    }

    // A probe as if the agent was asked to check now (command 31, argument 2)
    // without the question.
    void ProbeNow() {
        state_.forceProbe = true;
        state_.autoUpdateTimerCount = 1;
        state_.checkNowMode = 0;
        agent_.Tick();
    }

    std::string package_ = std::string(5000, 'P');
    std::string otherPackage_ = std::string(5000, 'Q');
    FakeUpdateHost host_;
    FakeFilesProfileStore store_{host_};
    StubState state_;
    TOriginalSettings original_{store_, [] { return OriginalPath(); }};
    UpdateInfoFile info_{store_, [] { return std::string("C:\\App\\app.info"); }};
    ScriptedVerifier verifier_;
    InMemoryAgentSettings commandSettings_;
    UpdateAgent agent_{state_, original_, info_, host_, verifier_};
};

}  // namespace pd
