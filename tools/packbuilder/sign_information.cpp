#include "tools/packbuilder/sign_information.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/new_file.h"
#include "tools/packbuilder/sign_crypto.h"

namespace pd {

namespace {

namespace fs = std::filesystem;

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    text->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

// Writes through a temporary file beside `path` and a rename over it.
bool ReplaceFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".signing";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!stream.good()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

bool ReadKeyFile(const std::string& path, size_t digits, std::string* hex, std::string* error) {
    std::string text;
    if (!ReadText(path, &text)) {
        *error = "cannot read the key file \"" + path + "\"";
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        std::string bytes;
        if (line.size() != digits || !FromHex(line, &bytes)) break;
        *hex = SUB::Lower(line);
        return true;
    }
    *error = "\"" + path + "\" holds no " + (digits == 128 ? "public" : "private") +
             " update key (" + std::to_string(digits) + " hex digits)";
    return false;
}

}  // namespace

bool ReadPublicKeyFile(const std::string& path, std::string* hex, std::string* error) {
    return ReadKeyFile(path, 128, hex, error);
}

bool ReadPrivateKeyFile(const std::string& path, std::string* hex, std::string* error) {
    return ReadKeyFile(path, 192, hex, error);
}

std::string PublicKeyOfPrivate(const std::string& privateKeyHex) {
    return SUB::Lower(privateKeyHex.substr(0, 128));
}

bool WriteNewKeyPair(const std::string& name, std::string* error) {
    const std::string privatePath = name + ".private";
    const std::string publicPath = name + ".public";
    // An existing key is never replaced: updates signed with it would no
    // longer match the agents already installed.
    for (const std::string& path : {privatePath, publicPath}) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(path, ignored))) {
            *error = "\"" + path +
                     "\" already exists; keygen never replaces a key (choose another --out)";
            return false;
        }
    }
    std::string privateKey;
    if (!GenerateP256Key(&privateKey, error)) return false;
    const std::string privateHex =
        ToHex(reinterpret_cast<const uint8_t*>(privateKey.data()), privateKey.size());
    const std::string privateText =
        "# Update signing key (ECDSA P-256, X || Y || d). Keep it secret: whoever holds it\n"
        "# can sign updates that every agent built with " +
        name + ".public installs.\n" + privateHex + "\n";
    const std::string publicText =
        "# Update key (ECDSA P-256, X || Y): give it to packbuilder build --update-key.\n" +
        PublicKeyOfPrivate(privateHex) + "\n";
    bool exists = false;
    if (!WriteNewFile(privatePath, privateText, NewFileAccess::kOwnerOnly, &exists, error)) {
        if (exists) *error = "\"" + privatePath + "\" already exists; keygen never replaces a key";
        return false;
    }
    if (!WriteNewFile(publicPath, publicText, NewFileAccess::kDefault, &exists, error)) {
        if (exists) *error = "\"" + publicPath + "\" already exists; keygen never replaces a key";
        // Half a pair is no use: the new private key goes again.
        std::error_code ignored;
        fs::remove(privatePath, ignored);
        return false;
    }
    return true;
}

bool Sha256OfFile(const std::string& path, Sha256Digest* digest, std::string* error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        *error = "cannot read \"" + path + "\"";
        return false;
    }
    Sha256 hash;
    char buffer[1 << 16];
    while (stream) {
        stream.read(buffer, sizeof buffer);
        hash.Update(buffer, static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad()) {
        *error = "cannot read \"" + path + "\"";
        return false;
    }
    *digest = hash.Finish();
    return true;
}

bool SignInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                         const std::string& privateKeyHex, const SigningChoices& choices,
                         std::string* error) {
    std::string privateKey;
    if (!IsPrivateKeyHex(privateKeyHex) || !FromHex(privateKeyHex, &privateKey)) {
        *error = "the private key is not 192 hex digits";
        return false;
    }
    std::string text;
    if (!ReadText(infoFilePath, &text)) {
        *error = "cannot read the update information file \"" + infoFilePath + "\"";
        return false;
    }
    Sha256Digest packageDigest;
    if (!Sha256OfFile(packagePath, &packageDigest, error)) return false;
    SignatureFields fields;
    fields.keyId = KeyIdOf(PublicKeyOfPrivate(privateKeyHex));
    fields.sequence = choices.sequence;
    fields.expiresUtc = choices.expiresUtc;
    fields.packageSha256 = ToHex(packageDigest);
    fields.keyChange = choices.keyChange;
    const std::string body = UnsignedBody(text);
    const Sha256Digest digest = Sha256Of(SignedMessage(body, fields, choices.product));
    std::string signature;
    if (!SignP256Digest(privateKey, digest, &signature, error)) return false;
    fields.valueHex = ToHex(reinterpret_cast<const uint8_t*>(signature.data()), signature.size());
    if (!ReplaceFile(infoFilePath, body + SignatureSectionText(fields))) {
        *error = "cannot write the update information file \"" + infoFilePath + "\"";
        return false;
    }
    return true;
}

bool CheckInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                          const std::string& publicKeyHex, const PublicationProduct& product,
                          int64_t nowUtc, std::string* reason) {
    if (!IsPublicKeyHex(publicKeyHex)) {
        *reason = "the update key is not 128 hex digits";
        return false;
    }
    std::string text;
    if (!ReadText(infoFilePath, &text)) {
        *reason = "cannot read \"" + infoFilePath + "\"";
        return false;
    }
    SignatureFields fields;
    if (!VerifyPublicationText(text, {SUB::Lower(publicKeyHex)}, product, &VerifyP256Digest,
                               &fields, reason)) {
        return false;
    }
    if (nowUtc >= fields.expiresUtc) {
        *reason = "the publication expired on " + UtcText(fields.expiresUtc);
        return false;
    }
    if (!packagePath.empty()) {
        Sha256Digest digest;
        if (!Sha256OfFile(packagePath, &digest, reason)) return false;
        if (ToHex(digest) != fields.packageSha256) {
            *reason = "the package differs from the signed one";
            return false;
        }
    }
    return true;
}

}  // namespace pd
