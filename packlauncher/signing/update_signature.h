// Signed updates: what a publisher signs and how the signature sits in the
// update information file.
//
// The signed message is plain text, one line per item, in this fixed order:
//
//   PackLauncherUpdateSignature=1
//   Signature.PackageSHA256=<SHA-256 of the update package or inform file, lower-case hex>
//   NewSetup.DownloadURL_UPDATE=<value>
//   NewSetup.NameOfUpdateFile=<value>
//   ... every key of kSignedKeys, each "Section.Key=value\n"
//
// A key missing from the file gives an empty value. The signature is ECDSA on
// the curve P-256 over the SHA-256 of that message, stored as the 64 bytes
// r || s (each 32 bytes, big-endian). Both go into the information file:
//
//   [Signature]
//   PackageSHA256=<64 hex digits>
//   Value=<128 hex digits>
//
// Keys are 64 bytes of public key X || Y (big-endian) written as 128 hex digits;
// a private key file holds the 96 bytes X || Y || d as 192 hex digits.
//
// Changing any listed key, the package or the recorded hash breaks the
// signature; keys that do not decide what the agent does are left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pd {

// Reads "Section", "Key" of the update information file; "" when missing.
using InfoValues = std::function<std::string(const std::string& section, const std::string& key)>;

struct SignedKey {
    const char* section;
    const char* key;
};

// Every key the signature covers, in the order of the message.
extern const SignedKey kSignedKeys[];
extern const size_t kSignedKeyCount;

constexpr char kSignatureSection[] = "Signature";
constexpr char kPackageHashKey[] = "PackageSHA256";
constexpr char kSignatureValueKey[] = "Value";

// The message described above. `packageSha256Hex` is written in lower case.
std::string SignedMessage(const InfoValues& info, const std::string& packageSha256Hex);

// A key's text is exactly 128 hex digits (public) or 192 (private).
bool IsPublicKeyHex(std::string_view hex);
bool IsPrivateKeyHex(std::string_view hex);
bool IsSha256Hex(std::string_view hex);
bool IsSignatureHex(std::string_view hex);

// The values of an information file's text, read the way the system's
// private-profile functions read them: section and key names compare ignoring
// case and surrounding blanks, the first key of the first matching section
// counts, the value is trimmed of blanks and of one pair of enclosing quotes
// (' or "), lines starting with ";" are comments.
InfoValues InfoValuesOfText(std::string text);

// The text with every [Signature] section removed and a new one, holding the
// two keys, appended (lines end with CR LF).
std::string WithSignatureSection(const std::string& text, const std::string& packageSha256Hex,
                                 const std::string& signatureHex);

}  // namespace pd
