#include "packlauncher/signing/update_signature.h"

#include <cctype>
#include <memory>
#include <vector>

namespace pd {

const SignedKey kSignedKeys[] = {
    {"NewSetup", "DownloadURL_UPDATE"},
    {"NewSetup", "NameOfUpdateFile"},
    {"NewSetup", "SizeOfUpdateFile"},
    {"NewSetup", "VersionNew"},
    {"NewSetup", "Stamp"},
    {"NewSetup", "ValidVersions"},
    {"NewSetup", "ProgramName"},
    {"NewSetup", "RequestConfirmationBeforeDownload"},
    {"NewSetup", "RequestConfirmationBeforeDownloadForce"},
    {"NewSetup", "RequestConfirmationBeforeInstall"},
    {"NewSetup", "RequestConfirmationBeforeInstallForce"},
    {"NewSetup", "BackgroundUpdate"},
    {"NewSetup", "ShutDownMethod"},
    {"NewSetup", "RunningProcess"},
    {"NewSetup", "RestartProcess"},
    {"NewSetup", "InformFinish"},
    {"NewSetup", "RemoveStartUpShortcut"},
    {"NewSetup", "RemoveCheckForNewUpdateShortcut"},
    {"General", "AutoInform"},
    {"AutoInform", "DownloadURL_INFORM"},
    {"AutoInform", "NameOfInformFile"},
    {"AutoInform", "SizeOfInformFile"},
    {"AutoInform", "AutoInformW"},
    {"AutoInform", "AutoInformH"},
};
const size_t kSignedKeyCount = sizeof kSignedKeys / sizeof kSignedKeys[0];

namespace {

bool IsHexOfLength(std::string_view hex, size_t length) {
    if (hex.size() != length) return false;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line, lower case; false for other lines.
bool SectionOfLine(const std::string& line, std::string* name) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    const size_t close = trimmed.find(']');
    *name = Lower(Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos
                                                                     : close - 1)));
    return true;
}

}  // namespace

std::string SignedMessage(const InfoValues& info, const std::string& packageSha256Hex) {
    std::string message = "PackLauncherUpdateSignature=1\n";
    message += std::string(kSignatureSection) + "." + kPackageHashKey + "=" +
               Lower(packageSha256Hex) + "\n";
    for (size_t i = 0; i < kSignedKeyCount; ++i) {
        const SignedKey& key = kSignedKeys[i];
        message += std::string(key.section) + "." + key.key + "=" + info(key.section, key.key) +
                   "\n";
    }
    return message;
}

bool IsPublicKeyHex(std::string_view hex) { return IsHexOfLength(hex, 128); }
bool IsPrivateKeyHex(std::string_view hex) { return IsHexOfLength(hex, 192); }
bool IsSha256Hex(std::string_view hex) { return IsHexOfLength(hex, 64); }
bool IsSignatureHex(std::string_view hex) { return IsHexOfLength(hex, 128); }

InfoValues InfoValuesOfText(std::string text) {
    auto lines = std::make_shared<std::vector<std::string>>(Lines(text));
    return [lines](const std::string& section, const std::string& key) -> std::string {
        const std::string wantedSection = Lower(Trim(section));
        const std::string wantedKey = Lower(Trim(key));
        bool inSection = false;
        bool seenSection = false;
        for (const std::string& line : *lines) {
            std::string name;
            if (SectionOfLine(line, &name)) {
                // Only the first section of that name is read.
                if (seenSection) return {};
                inSection = name == wantedSection;
                seenSection = inSection;
                continue;
            }
            if (!inSection) continue;
            const std::string trimmed = Trim(line);
            if (trimmed.empty() || trimmed[0] == ';') continue;
            const size_t equals = trimmed.find('=');
            if (equals == std::string::npos) continue;
            if (Lower(Trim(trimmed.substr(0, equals))) != wantedKey) continue;
            std::string value = Trim(trimmed.substr(equals + 1));
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                value.back() == value[0]) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
        return {};
    };
}

std::string WithSignatureSection(const std::string& text, const std::string& packageSha256Hex,
                                 const std::string& signatureHex) {
    std::string result;
    bool skipping = false;
    const std::string signature = Lower(kSignatureSection);
    for (const std::string& line : Lines(text)) {
        std::string name;
        if (SectionOfLine(line, &name)) skipping = name == signature;
        if (!skipping) result += line + "\r\n";
    }
    while (result.size() >= 4 && result.compare(result.size() - 4, 4, "\r\n\r\n") == 0) {
        result.erase(result.size() - 2);
    }
    if (!result.empty()) result += "\r\n";
    result += std::string("[") + kSignatureSection + "]\r\n" + kPackageHashKey + "=" +
              Lower(packageSha256Hex) + "\r\n" + kSignatureValueKey + "=" + Lower(signatureHex) +
              "\r\n";
    return result;
}

}  // namespace pd
