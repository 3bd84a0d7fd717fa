#include "tools/packbuilder/packbuilder_sign_commands.h"

#include <cctype>
#include <cstdio>

#include "packlauncher/signing/update_signature.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "packbuilder: %s\n", message.c_str());
    return 1;
}

// "--key VALUE" (or "--out VALUE") and up to two file names.
bool ParseKeyAndFiles(const Words& words, const std::string& option, std::string* value,
                      Words* files, std::string* error) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == option) {
            if (i + 1 >= words.size()) {
                *error = "option \"" + option + "\" needs a value";
                return false;
            }
            *value = words[++i];
        } else if (words[i].rfind("--", 0) == 0) {
            *error = "unknown option \"" + words[i] + "\" (see --help)";
            return false;
        } else {
            files->push_back(words[i]);
        }
    }
    if (value->empty()) {
        *error = option + " is needed";
        return false;
    }
    return true;
}

}  // namespace

bool UpdateKeyOption(const std::string& value, std::string* hex, std::string* error) {
    if (IsPublicKeyHex(value)) {
        *hex = value;
        for (char& c : *hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return true;
    }
    return ReadPublicKeyFile(value, hex, error);
}

int KeygenCommand(const Words& words) {
    std::string name, error;
    Words files;
    if (!ParseKeyAndFiles(words, "--out", &name, &files, &error)) return Fail(error);
    if (!files.empty()) return Fail("keygen takes no file names (see --help)");
    if (!WriteNewKeyPair(name, &error)) return Fail(error);
    std::printf("wrote %s.private (keep it secret) and %s.public\n", name.c_str(), name.c_str());
    return 0;
}

int SignCommand(const Words& words) {
    std::string keyPath, error, privateKey;
    Words files;
    if (!ParseKeyAndFiles(words, "--key", &keyPath, &files, &error)) return Fail(error);
    if (files.size() != 2) return Fail("sign needs INFOFILE and PACKAGE (see --help)");
    if (!ReadPrivateKeyFile(keyPath, &privateKey, &error)) return Fail(error);
    if (!SignInformationFile(files[0], files[1], privateKey, &error)) return Fail(error);
    std::printf("signed %s for %s\n", files[0].c_str(), files[1].c_str());
    return 0;
}

int VerifyCommand(const Words& words) {
    std::string key, error, publicKey;
    Words files;
    if (!ParseKeyAndFiles(words, "--key", &key, &files, &error)) return Fail(error);
    if (files.empty() || files.size() > 2)
        return Fail("verify needs INFOFILE and optionally PACKAGE (see --help)");
    if (!UpdateKeyOption(key, &publicKey, &error)) return Fail(error);
    if (!CheckInformationFile(files[0], files.size() == 2 ? files[1] : std::string(), publicKey,
                              &error))
        return Fail(files[0] + ": " + error);
    std::printf("%s: signature good\n", files[0].c_str());
    return 0;
}

}  // namespace pd
