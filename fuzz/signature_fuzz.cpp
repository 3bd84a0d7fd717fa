// Fuzz entry: the bytes are a downloaded update information file. The
// [Signature] reader and the whole-file verifier run over it (the signature
// check itself answers with the fuzzer's last byte), and the agent's profile
// reader reads its keys. Whatever passes has its section last, its body ends
// where the section starts, and its fields round-trip through their texts.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_text.h"
#include "packlauncher/signing/update_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t bodySize = 0;
    SignatureFields fields;
    std::string reason;
    const bool read = ReadSignatureSection(text, &bodySize, &fields, &reason);
    FUZZ_CHECK(read || !reason.empty());
    if (read) {
        FUZZ_CHECK(bodySize <= text.size());
        int64_t expires = 0;
        FUZZ_CHECK(ParseUtcText(UtcText(fields.expiresUtc), &expires));
        FUZZ_CHECK(expires == fields.expiresUtc);
        // The section as written again reads back the same.
        const std::string again = text.substr(0, bodySize) + SignatureSectionText(fields);
        size_t againBody = 0;
        SignatureFields againFields;
        FUZZ_CHECK(ReadSignatureSection(again, &againBody, &againFields, &reason));
        FUZZ_CHECK(againBody == bodySize && againFields.sequence == fields.sequence);
        FUZZ_CHECK(againFields.valueHex == fields.valueHex);
    }
    const bool answer = size > 0 && (data[size - 1] & 1) != 0;
    const std::vector<std::string> keys = {std::string(128, 'a')};
    const PublicationProduct product{"token", "app.info"};
    SignatureFields verified;
    const bool ok = VerifyPublicationText(
        text, keys, product,
        [answer](const std::string& key, const Sha256Digest&, const std::string& signature) {
            FUZZ_CHECK(key.size() == 64 && signature.size() == 64);
            return answer;
        },
        &verified, &reason);
    FUZZ_CHECK(!ok || (read && answer && verified.keyId == KeyIdOf(keys[0])));
    const InfoValues values = InfoValuesOfText(text);
    values("NewSetup", "RunningProcess");
    values("Signature", "Value");
    return 0;
}
