// Signed updates: what a publisher signs and how the signature sits in the
// update information file.
//
// The signature covers the whole file: every byte before its last section,
// which must be the only [Signature] section:
//
//   [Signature]
//   Format=2
//   KeyId=<16 hex digits: the first 8 bytes of the SHA-256 of the signing key>
//   Sequence=<decimal, above every earlier publication's>
//   Expires=<UTC, 2027-01-12T18:00:00Z>
//   PackageSHA256=<SHA-256 of the update package or inform file>
//   KeyChange=<1 when the update may drop the signing key; optional, 0>
//   Value=<128 hex digits: r || s>
//
// The signed message is, in this order (each line ends with "\n"):
//
//   PackLauncherUpdateSignature=2
//   Product=<SHA-256 of the package token, lower-case hex>
//   InfoFile=<the information file's name, lower case>
//   KeyId=... Sequence=... Expires=... PackageSHA256=... KeyChange=0|1
//   Body=<length of the body in bytes>
//   <the body, byte for byte>
//
// The product lines are not in the file: the agent puts in its own token and
// information file name, so a publication of another product (or another
// information file) signed with the same key does not verify. The signature
// is ECDSA P-256 over the SHA-256 of the message. The [Signature] section is
// read strictly: only the keys above, each once, in their exact forms; any
// other line there refuses the file, so nothing reaches the agent or its
// engine unsigned.
//
// Keys are 64 bytes of public key X || Y (big-endian) written as 128 hex digits;
// a private key file holds the 96 bytes X || Y || d as 192 hex digits. An
// agent's package carries one or two public keys, joined by a comma.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/signing/sha256.h"

namespace pd {

// Reads "Section", "Key" of the update information file; "" when missing.
using InfoValues = std::function<std::string(const std::string& section, const std::string& key)>;

constexpr int32_t kSignatureFormat = 2;

// The signed fields of a [Signature] section.
struct SignatureFields {
    std::string keyId;  // 16 hex digits, lower case
    uint64_t sequence = 0;
    int64_t expiresUtc = 0;     // seconds since 1970-01-01 00:00 UTC
    std::string packageSha256;  // 64 hex digits, lower case
    bool keyChange = false;
    std::string valueHex;  // 128 hex digits, lower case
    // Set by VerifyPublicationText: the SHA-256 of the signed message (lower-case
    // hex), what identifies the publication. Every spelling of one signed
    // publication (case, blanks, leading zeros, line order, KeyChange=0, either
    // form of the signature's s) gives the same; another body or field does not.
    std::string publicationSha256;
};

// What the agent binds a publication to: its own product.
struct PublicationProduct {
    std::string token;         // the package token, in clear
    std::string infoFileName;  // the information file's name (a path's last element)
};

// The file split into its body and its final [Signature] section. `bodySize`
// is the number of bytes before the section's header line. False with a reason
// ("the update information is not signed", "... malformed", ...).
bool ReadSignatureSection(std::string_view text, size_t* bodySize, SignatureFields* fields,
                          std::string* reason);

std::string SignedMessage(std::string_view body, const SignatureFields& fields,
                          const PublicationProduct& product);

// The [Signature] section for `fields` (lines end with CR LF).
std::string SignatureSectionText(const SignatureFields& fields);

// The text with every [Signature] section removed (lines end with CR LF, one
// blank line at the end when there is any text): the body a publisher signs.
std::string UnsignedBody(const std::string& text);

// Checks a signature of 64 bytes r || s over a digest under a 64-byte key.
using P256Verifier = std::function<bool(const std::string& publicKey, const Sha256Digest& digest,
                                        const std::string& signature)>;

// The whole-file check: the [Signature] section, a key among `publicKeysHex`
// with its key id, and the signature over the body and the product. On
// success `fields` holds what was signed and the publication's identity.
bool VerifyPublicationText(std::string_view text, const std::vector<std::string>& publicKeysHex,
                           const PublicationProduct& product, const P256Verifier& verify,
                           SignatureFields* fields, std::string* reason);

// The key id of a public key (128 hex digits): the first 8 bytes of the
// SHA-256 of its 64 bytes, 16 lower-case hex digits.
std::string KeyIdOf(const std::string& publicKeyHex);

// The keys of a package's key element: one or two keys of 128 hex digits
// joined by a comma. False for anything else (a damaged element).
bool ParseUpdateKeys(std::string_view element, std::vector<std::string>* keys);

// "2027-01-12T18:00:00Z" for seconds since 1970 UTC, and back (exactly that form).
std::string UtcText(int64_t seconds);
bool ParseUtcText(std::string_view text, int64_t* seconds);

// A key's text is exactly 128 hex digits (public) or 192 (private).
bool IsPublicKeyHex(std::string_view hex);
bool IsPrivateKeyHex(std::string_view hex);
bool IsSha256Hex(std::string_view hex);
bool IsSignatureHex(std::string_view hex);

// The values of an information file's text, read the way the system's
// private-profile functions read them (support/ini_text.h), the text parsed
// once.
InfoValues InfoValuesOfText(std::string text);

}  // namespace pd
