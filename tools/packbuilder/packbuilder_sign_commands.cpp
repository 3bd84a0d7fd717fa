#include "tools/packbuilder/packbuilder_sign_commands.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "packlauncher/msgbox/inform_file_text.h"
#include "packlauncher/package/token_scramble.h"
#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/package_inspect.h"

namespace pd {

namespace {

// Said whenever a publication signed for a package without a key was written.
constexpr char kEndSignedUpdatesNote[] =
    "--end-signed-updates: the agents this update installs carry no update key; they will "
    "accept any later update information without a signature";

int Fail(const std::string& message) {
    std::fprintf(stderr, "packbuilder: %s\n", message.c_str());
    return 1;
}

// "--key VALUE" (or "--out VALUE"), the signing options and up to two file
// names.
struct SignWords {
    std::string value;  // of the named option
    std::string sequence, expiresDays;
    KeyChangeConsent keyChange;
};

bool ParseKeyAndFiles(const Words& words, const std::string& option, SignWords* parsed,
                      Words* files, std::string* error, bool signing = false) {
    for (size_t i = 0; i < words.size(); ++i) {
        std::string* target = nullptr;
        if (words[i] == option) target = &parsed->value;
        if (signing && words[i] == "--sequence") target = &parsed->sequence;
        if (signing && words[i] == "--expires-days") target = &parsed->expiresDays;
        if (target != nullptr) {
            if (i + 1 >= words.size()) {
                *error = "option \"" + words[i] + "\" needs a value";
                return false;
            }
            *target = words[++i];
        } else if (signing && words[i] == "--allow-key-change") {
            parsed->keyChange.toAnotherKey = true;
        } else if (signing && words[i] == "--end-signed-updates") {
            parsed->keyChange.toNoKey = true;
        } else if (words[i].rfind("--", 0) == 0) {
            *error = "unknown option \"" + words[i] + "\" (see --help)";
            return false;
        } else {
            files->push_back(words[i]);
        }
    }
    if (parsed->value.empty()) {
        *error = option + " is needed";
        return false;
    }
    return true;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int64_t NowUtc() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The token of an update package (and its key element) or of a scrambled
// inform file.
bool PublishedFileProduct(const std::string& path, std::string* token, std::string* keyElement,
                          bool* isPackage, std::string* error) {
    const PackageReport report = InspectPackageFile(path);
    if (report.info.Trailer().HasMagic()) {
        if (report.volumes.size() > 1 || report.info.MoreVolumesFlag() ||
            report.info.SpanCdFlag()) {
            *error = "the package \"" + path +
                     "\" has several volumes: an update is downloaded and checked as one "
                     "file, so agents refuse it; build the update without --volume-size";
            return false;
        }
        *token = report.info.Token();
        *keyElement = report.info.UpdateKeyElement();
        *isPackage = true;
        return true;
    }
    std::ifstream stream(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>()};
    const InformFileContent content = ReadInformFile(text);
    if (!stream.bad() && !content.scrambledToken.empty()) {
        *token = TokenUnscramble(content.scrambledToken);
        keyElement->clear();
        *isPackage = false;
        return true;
    }
    *error = "\"" + path + "\" is neither a package nor an inform file with a token";
    return false;
}

}  // namespace

bool UpdateKeyOption(const std::string& value, std::string* hex, std::string* error) {
    if (IsPublicKeyHex(value)) {
        *hex = SUB::Lower(value);
        return true;
    }
    return ReadPublicKeyFile(value, hex, error);
}

bool ChooseSigning(const std::string& infoFile, const std::string& publishedFile,
                   const std::string& privateKeyHex, const std::string& sequenceText,
                   const std::string& expiresDaysText, const KeyChangeConsent& consent,
                   SigningChoices* choices, std::string* error) {
    const int64_t now = NowUtc();
    std::string keyElement;
    bool isPackage = false;
    if (!PublishedFileProduct(publishedFile, &choices->product.token, &keyElement, &isPackage,
                              error)) {
        return false;
    }
    choices->product.infoFileName = FileNameOf(infoFile);
    choices->sequence = static_cast<uint64_t>(now);
    if (!sequenceText.empty()) {
        const int64_t sequence = SUB::ToInt64(sequenceText, -1);
        if (sequence < 0 || std::to_string(sequence) != sequenceText) {
            *error = "--sequence needs a whole number of 0 or more, not \"" + sequenceText + "\"";
            return false;
        }
        choices->sequence = static_cast<uint64_t>(sequence);
    }
    int64_t days = kDefaultExpiresDays;
    if (!expiresDaysText.empty()) {
        days = SUB::ToInt64(expiresDaysText, -1);
        if (days < 1 || days > 3650 || std::to_string(days) != expiresDaysText) {
            *error = "--expires-days needs a number of days from 1 to 3650, not \"" +
                     expiresDaysText + "\"";
            return false;
        }
    }
    choices->expiresUtc = now + days * 86400;
    // An update whose agents no longer carry the signing key ends signed updates
    // (or moves them to another key): only when asked for.
    const std::string keyId = KeyIdOf(PublicKeyOfPrivate(privateKeyHex));
    std::vector<std::string> keys;
    bool keeps = false;
    if (isPackage && ParseUpdateKeys(keyElement, &keys)) {
        for (const std::string& key : keys) keeps = keeps || KeyIdOf(key) == keyId;
    }
    choices->keyChange = false;
    if (isPackage && keyElement.empty()) {
        // Agents without a key check nothing: once installed, whoever answers
        // for the update server installs what they like.
        if (!consent.toNoKey) {
            *error = "the package \"" + publishedFile +
                     "\" carries no update key: its agents would accept any update "
                     "information, signed or not, so anyone who can answer for the update "
                     "server could install what they like. Build it with --update-key; to end "
                     "signed updates for good, give --end-signed-updates "
                     "(--allow-key-change is for a package that carries another key)";
            return false;
        }
        choices->keyChange = true;
    } else if (isPackage && !keeps) {
        if (!consent.toAnotherKey) {
            *error = "the package \"" + publishedFile +
                     "\" does not carry the signing key (key id " + keyId +
                     "): its agents would refuse every later update signed with it; give "
                     "--allow-key-change if that is meant";
            return false;
        }
        choices->keyChange = true;
    }
    return true;
}

bool SignPublication(const std::string& infoFile, const std::string& publishedFile,
                     const std::string& keyFile, const std::string& sequenceText,
                     const std::string& expiresDaysText, const KeyChangeConsent& consent,
                     std::string* error) {
    std::string privateKey;
    SigningChoices choices;
    return ReadPrivateKeyFile(keyFile, &privateKey, error) &&
           ChooseSigning(infoFile, publishedFile, privateKey, sequenceText, expiresDaysText,
                         consent, &choices, error) &&
           SignInformationFile(infoFile, publishedFile, privateKey, choices, error);
}

int KeygenCommand(const Words& words) {
    std::string error;
    SignWords parsed;
    Words files;
    if (!ParseKeyAndFiles(words, "--out", &parsed, &files, &error)) return Fail(error);
    const std::string& name = parsed.value;
    if (!files.empty()) return Fail("keygen takes no file names (see --help)");
    if (!WriteNewKeyPair(name, &error)) return Fail(error);
    std::printf("wrote %s.private (keep it secret) and %s.public\n", name.c_str(), name.c_str());
    return 0;
}

int SignCommand(const Words& words) {
    std::string error;
    SignWords parsed;
    Words files;
    if (!ParseKeyAndFiles(words, "--key", &parsed, &files, &error, true)) return Fail(error);
    if (files.size() != 2) return Fail("sign needs INFOFILE and PACKAGE (see --help)");
    if (!SignPublication(files[0], files[1], parsed.value, parsed.sequence, parsed.expiresDays,
                         parsed.keyChange, &error)) {
        return Fail(error);
    }
    std::printf("signed %s for %s\n", files[0].c_str(), files[1].c_str());
    if (parsed.keyChange.toNoKey) std::printf("%s\n", kEndSignedUpdatesNote);
    return 0;
}

int VerifyCommand(const Words& words) {
    std::string error, publicKey;
    SignWords parsed;
    Words files;
    if (!ParseKeyAndFiles(words, "--key", &parsed, &files, &error)) return Fail(error);
    if (files.size() != 2) return Fail("verify needs INFOFILE and PACKAGE (see --help)");
    if (!UpdateKeyOption(parsed.value, &publicKey, &error)) return Fail(error);
    PublicationProduct product;
    std::string keyElement;
    bool isPackage = false;
    if (!PublishedFileProduct(files[1], &product.token, &keyElement, &isPackage, &error)) {
        return Fail(error);
    }
    product.infoFileName = FileNameOf(files[0]);
    if (!CheckInformationFile(files[0], files[1], publicKey, product, NowUtc(), &error))
        return Fail(files[0] + ": " + error);
    std::printf("%s: signature good\n", files[0].c_str());
    return 0;
}

}  // namespace pd
