#include "packlauncher/signing/update_verify_win.h"

#include <windows.h>

#include <cctype>

#include "packlauncher/settings/utils_win.h"
#include "packlauncher/signing/cng_win.h"
#include "packlauncher/signing/update_signature.h"

namespace pd {

namespace {

void Say(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool VerifyUpdateInformation(const std::string& infoFilePath, const std::string& publicKeyHex,
                             std::string* packageSha256Hex, std::string* reason) {
    std::string publicKey;
    if (!IsPublicKeyHex(publicKeyHex) || !FromHex(publicKeyHex, &publicKey)) {
        Say(reason, "the update key of this agent is not valid");
        return false;
    }
    if (!CngAvailable(reason)) return false;
    const DWORD attributes = GetFileAttributesA(infoFilePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Say(reason, "the update information file " + infoFilePath + " cannot be read");
        return false;
    }
    // The same reads as the agent's: whatever it acts on is what is checked.
    const InfoValues info = [&infoFilePath](const std::string& section, const std::string& key) {
        return ReadIniString(infoFilePath, section, key, "");
    };
    const std::string hashHex = info(kSignatureSection, kPackageHashKey);
    const std::string signatureHex = info(kSignatureSection, kSignatureValueKey);
    if (hashHex.empty() && signatureHex.empty()) {
        Say(reason, "the update information is not signed");
        return false;
    }
    std::string signature;
    if (!IsSha256Hex(hashHex) || !IsSignatureHex(signatureHex) ||
        !FromHex(signatureHex, &signature)) {
        Say(reason, "the signature of the update information is malformed");
        return false;
    }
    Sha256Digest digest;
    if (!CngSha256(SignedMessage(info, hashHex), &digest, reason)) return false;
    if (!CngVerifyP256(publicKey, digest, signature)) {
        Say(reason, "the signature of the update information does not match its contents "
                    "and the agent's key");
        return false;
    }
    if (packageSha256Hex) *packageSha256Hex = Lower(hashHex);
    return true;
}

bool VerifyFileSha256(const std::string& path, const std::string& expectedHex,
                      std::string* reason) {
    if (!IsSha256Hex(expectedHex)) {
        Say(reason, "no valid SHA-256 to check the download against");
        return false;
    }
    Sha256Digest digest;
    if (!CngSha256File(path, &digest, reason)) return false;
    if (ToHex(digest) != Lower(expectedHex)) {
        Say(reason, "the SHA-256 of " + path + " differs from the signed one");
        return false;
    }
    return true;
}

}  // namespace pd
