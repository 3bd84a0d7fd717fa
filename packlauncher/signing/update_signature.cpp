#include "packlauncher/signing/update_signature.h"

#include <cctype>
#include <iterator>
#include <memory>

#include "packlauncher/signing/update_info_keys.h"
#include "packlauncher/support/civil_date.h"
#include "packlauncher/support/ini_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr char kMessageHead[] = "PackLauncherUpdateSignature=2\n";
constexpr size_t kKeyIdDigits = 16;
constexpr size_t kMaxSequenceDigits = 19;  // below 10^19: fits 64 bits

bool IsHexOfLength(std::string_view hex, size_t length) {
    if (hex.size() != length) return false;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsSignatureSection(std::string_view name) {
    return SUB::SameText(name, info_keys::kSignature);
}

bool IsDecimal(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void Say(std::string* reason, const std::string& text) {
    if (reason != nullptr) *reason = text;
}

std::string TwoDigits(int64_t value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

// The keys of the [Signature] section, each read at most once.
constexpr std::string_view kSignatureKeys[] = {
    info_keys::kFormat,        info_keys::kKeyId,     info_keys::kSequence, info_keys::kExpires,
    info_keys::kPackageSha256, info_keys::kKeyChange, info_keys::kValue};
constexpr size_t kSignatureKeyCount = std::size(kSignatureKeys);

// One "Key=value" line of the [Signature] section into `fields`, with `seen`
// marking the keys read so far; false when the line is anything else or
// repeats a key. The cost of a line is its length: a section of any size is
// refused at its first strange line.
bool ReadSignatureLine(std::string_view line, SignatureFields* fields,
                       bool (&seen)[kSignatureKeyCount]) {
    namespace keys = info_keys;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = IniTrim(line.substr(0, equals));
    size_t index = 0;
    while (index < kSignatureKeyCount && !SUB::SameText(key, kSignatureKeys[index])) ++index;
    if (index == kSignatureKeyCount || seen[index]) return false;
    seen[index] = true;
    const std::string value(IniTrim(line.substr(equals + 1)));
    const std::string_view name = kSignatureKeys[index];
    if (name == keys::kFormat) return value == std::to_string(kSignatureFormat);
    if (name == keys::kKeyId) {
        fields->keyId = SUB::Lower(value);
        return IsHexOfLength(value, kKeyIdDigits);
    }
    if (name == keys::kSequence) {
        if (!IsDecimal(value, kMaxSequenceDigits)) return false;
        fields->sequence = std::stoull(value);
        return true;
    }
    if (name == keys::kExpires) return ParseUtcText(value, &fields->expiresUtc);
    if (name == keys::kPackageSha256) {
        fields->packageSha256 = SUB::Lower(value);
        return IsSha256Hex(value);
    }
    if (name == keys::kKeyChange) {
        fields->keyChange = value == "1";
        return value == "0" || value == "1";
    }
    fields->valueHex = SUB::Lower(value);
    return IsSignatureHex(value);
}

bool Seen(const bool (&seen)[kSignatureKeyCount], std::string_view key) {
    for (size_t i = 0; i < kSignatureKeyCount; ++i) {
        if (kSignatureKeys[i] == key) return seen[i];
    }
    return false;
}

}  // namespace

bool ReadSignatureSection(std::string_view text, size_t* bodySize, SignatureFields* fields,
                          std::string* reason) {
    // Lines, headers and blanks as the reader of the values sees them, so
    // that both agree on where the signed body ends.
    IniLine line;
    IniLine lastHeader{text.size(), {}};
    size_t afterLastHeader = text.size();
    std::string lastName;
    bool earlierSignature = false;
    for (size_t pos = 0; NextIniLine(text, &pos, &line);) {
        std::string name;
        if (!IniSectionHeader(line.text, &name)) continue;
        if (IsSignatureSection(lastName)) earlierSignature = true;
        lastHeader = line;
        afterLastHeader = pos;
        lastName = name;
    }
    if (!IsSignatureSection(lastName)) {
        Say(reason, earlierSignature
                        ? "the [Signature] section of the update information is not its last"
                        : "the update information is not signed");
        return false;
    }
    // Its header exactly "[Signature]": nothing after it on that line.
    if (earlierSignature ||
        !SUB::SameText(IniTrim(lastHeader.text), "[" + std::string(info_keys::kSignature) + "]")) {
        Say(reason, "the [Signature] section of the update information is malformed");
        return false;
    }
    SignatureFields read;
    bool seen[kSignatureKeyCount] = {};
    bool wellFormed = true;
    for (size_t pos = afterLastHeader; wellFormed && NextIniLine(text, &pos, &line);) {
        if (IniTrim(line.text).empty()) continue;
        wellFormed = ReadSignatureLine(line.text, &read, seen);
    }
    const bool hasFormat = Seen(seen, info_keys::kFormat);
    if (!hasFormat && wellFormed) {
        Say(reason, "the update information is signed in an older format");
        return false;
    }
    for (const std::string_view needed :
         {info_keys::kKeyId, info_keys::kSequence, info_keys::kExpires, info_keys::kPackageSha256,
          info_keys::kValue}) {
        if (!Seen(seen, needed)) wellFormed = false;
    }
    if (!wellFormed || !hasFormat) {
        Say(reason, "the signature of the update information is malformed");
        return false;
    }
    *bodySize = lastHeader.start;
    *fields = read;
    return true;
}

std::string SignedMessage(std::string_view body, const SignatureFields& fields,
                          const PublicationProduct& product) {
    std::string message = kMessageHead;
    message += "Product=" + ToHex(Sha256Of(product.token)) + "\n";
    message += "InfoFile=" + SUB::Lower(product.infoFileName) + "\n";
    message += "KeyId=" + SUB::Lower(fields.keyId) + "\n";
    message += "Sequence=" + std::to_string(fields.sequence) + "\n";
    message += "Expires=" + UtcText(fields.expiresUtc) + "\n";
    message += "PackageSHA256=" + SUB::Lower(fields.packageSha256) + "\n";
    message += std::string("KeyChange=") + (fields.keyChange ? "1" : "0") + "\n";
    message += "Body=" + std::to_string(body.size()) + "\n";
    message.append(body.data(), body.size());
    return message;
}

std::string SignatureSectionText(const SignatureFields& fields) {
    namespace keys = info_keys;
    std::string text;
    const auto line = [&text](std::string_view key, const std::string& value) {
        text.append(key);
        text += "=" + value + "\r\n";
    };
    text += "[" + std::string(keys::kSignature) + "]\r\n";
    line(keys::kFormat, std::to_string(kSignatureFormat));
    line(keys::kKeyId, SUB::Lower(fields.keyId));
    line(keys::kSequence, std::to_string(fields.sequence));
    line(keys::kExpires, UtcText(fields.expiresUtc));
    line(keys::kPackageSha256, SUB::Lower(fields.packageSha256));
    if (fields.keyChange) line(keys::kKeyChange, "1");
    line(keys::kValue, SUB::Lower(fields.valueHex));
    return text;
}

std::string UnsignedBody(const std::string& text) {
    std::string result;
    bool skipping = false;
    IniLine line;
    for (size_t pos = 0; NextIniLine(text, &pos, &line);) {
        std::string name;
        if (IniSectionHeader(line.text, &name)) skipping = IsSignatureSection(name);
        if (!skipping) {
            result.append(line.text);
            result += "\r\n";
        }
    }
    while (result.size() >= 4 && result.compare(result.size() - 4, 4, "\r\n\r\n") == 0) {
        result.erase(result.size() - 2);
    }
    if (!result.empty()) result += "\r\n";
    return result;
}

bool VerifyPublicationText(std::string_view text, const std::vector<std::string>& publicKeysHex,
                           const PublicationProduct& product, const P256Verifier& verify,
                           SignatureFields* fields, std::string* reason) {
    size_t bodySize = 0;
    SignatureFields read;
    if (!ReadSignatureSection(text, &bodySize, &read, reason)) return false;
    std::string key;
    for (const std::string& candidate : publicKeysHex) {
        if (KeyIdOf(candidate) == read.keyId) key = candidate;
    }
    if (key.empty()) {
        Say(reason,
            "the update information is signed with a key this agent does not carry "
            "(key id " +
                read.keyId + ")");
        return false;
    }
    std::string publicKey, signature;
    if (!FromHex(key, &publicKey) || !FromHex(read.valueHex, &signature)) {
        Say(reason, "the signature of the update information is malformed");
        return false;
    }
    const Sha256Digest digest = Sha256Of(SignedMessage(text.substr(0, bodySize), read, product));
    if (!verify(publicKey, digest, signature)) {
        Say(reason,
            "the signature of the update information does not match its contents, "
            "this product and the agent's key");
        return false;
    }
    read.publicationSha256 = ToHex(digest);
    if (fields != nullptr) *fields = read;
    return true;
}

std::string KeyIdOf(const std::string& publicKeyHex) {
    std::string bytes;
    if (!IsPublicKeyHex(publicKeyHex) || !FromHex(publicKeyHex, &bytes)) return {};
    return ToHex(Sha256Of(bytes)).substr(0, kKeyIdDigits);
}

bool ParseUpdateKeys(std::string_view element, std::vector<std::string>* keys) {
    std::vector<std::string> found;
    size_t start = 0;
    while (true) {
        const size_t comma = element.find(',', start);
        const std::string_view part = element.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!IsPublicKeyHex(part)) return false;
        found.push_back(SUB::Lower(part));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (found.size() > 2) return false;
    *keys = found;
    return true;
}

std::string UtcText(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
    return std::to_string(date.year) + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day) +
           "T" + TwoDigits(rest / 3600) + ":" + TwoDigits(rest / 60 % 60) + ":" +
           TwoDigits(rest % 60) + "Z";
}

bool ParseUtcText(std::string_view text, int64_t* seconds) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return false;
    }
    const auto number = [&text](size_t at, size_t digits, int64_t* value) {
        if (!IsDecimal(text.substr(at, digits), digits)) return false;
        *value = std::stoll(std::string(text.substr(at, digits)));
        return true;
    };
    int64_t year, month, day, hour, minute, second;
    if (!number(0, 4, &year) || !number(5, 2, &month) || !number(8, 2, &day) ||
        !number(11, 2, &hour) || !number(14, 2, &minute) || !number(17, 2, &second)) {
        return false;
    }
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
        second > 59) {
        return false;
    }
    const CivilDate date{year, static_cast<int32_t>(month), static_cast<int32_t>(day)};
    const int64_t days = DaysFromCivil(date);
    const CivilDate check = CivilFromDays(days);
    if (check.month != date.month || check.day != date.day) return false;  // 31 April and the like
    *seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

bool IsPublicKeyHex(std::string_view hex) { return IsHexOfLength(hex, 128); }
bool IsPrivateKeyHex(std::string_view hex) { return IsHexOfLength(hex, 192); }
bool IsSha256Hex(std::string_view hex) { return IsHexOfLength(hex, 64); }
bool IsSignatureHex(std::string_view hex) { return IsHexOfLength(hex, 128); }

InfoValues InfoValuesOfText(std::string text) {
    auto ini = std::make_shared<const IniText>(text);
    return [ini](const std::string& section, const std::string& key) {
        return ini->Text(section, key);
    };
}

}  // namespace pd
