// ECDSA P-256 with OpenSSL's libcrypto (the Linux build of packbuilder).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "tools/packbuilder/sign_crypto.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>

#include <memory>

namespace pd {

namespace {

struct KeyFree {
    void operator()(EC_KEY* key) const { EC_KEY_free(key); }
};
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct SigFree {
    void operator()(ECDSA_SIG* sig) const { ECDSA_SIG_free(sig); }
};
using KeyPtr = std::unique_ptr<EC_KEY, KeyFree>;
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;
using SigPtr = std::unique_ptr<ECDSA_SIG, SigFree>;

BnPtr Number(const std::string& bytes, size_t at) {
    return BnPtr(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()) + at, 32, nullptr));
}

// A key with the public point X || Y at the start of `bytes` (and d after it
// when `withPrivate`); null when the point is not on the curve or d does not
// belong to it.
KeyPtr MakeKey(const std::string& bytes, bool withPrivate) {
    KeyPtr key(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
    if (!key) return nullptr;
    BnPtr x = Number(bytes, 0), y = Number(bytes, 32);
    if (!x || !y || EC_KEY_set_public_key_affine_coordinates(key.get(), x.get(), y.get()) != 1)
        return nullptr;
    if (withPrivate) {
        BnPtr d = Number(bytes, 64);
        if (!d || EC_KEY_set_private_key(key.get(), d.get()) != 1 ||
            EC_KEY_check_key(key.get()) != 1)
            return nullptr;
    }
    return key;
}

std::string Bytes32(const BIGNUM* n) {
    unsigned char out[32];
    if (BN_bn2binpad(n, out, 32) != 32) return {};
    return std::string(reinterpret_cast<const char*>(out), 32);
}

}  // namespace

bool GenerateP256Key(std::string* privateKey, std::string* error) {
    KeyPtr key(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
    BnPtr x(BN_new()), y(BN_new());
    if (!key || !x || !y || EC_KEY_generate_key(key.get()) != 1 ||
        EC_POINT_get_affine_coordinates(EC_KEY_get0_group(key.get()),
                                        EC_KEY_get0_public_key(key.get()), x.get(), y.get(),
                                        nullptr) != 1) {
        *error = "making a key pair failed";
        return false;
    }
    const std::string bytes =
        Bytes32(x.get()) + Bytes32(y.get()) + Bytes32(EC_KEY_get0_private_key(key.get()));
    if (bytes.size() != 96) {
        *error = "making a key pair failed";
        return false;
    }
    *privateKey = bytes;
    return true;
}

bool SignP256Digest(const std::string& privateKey, const Sha256Digest& digest,
                    std::string* signature, std::string* error) {
    KeyPtr key = privateKey.size() == 96 ? MakeKey(privateKey, true) : nullptr;
    if (!key) {
        *error = "the private key is not a P-256 key pair";
        return false;
    }
    SigPtr sig(ECDSA_do_sign(digest.data(), static_cast<int>(digest.size()), key.get()));
    if (!sig) {
        *error = "signing failed";
        return false;
    }
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(sig.get(), &r, &s);
    *signature = Bytes32(r) + Bytes32(s);
    return signature->size() == 64;
}

bool VerifyP256Digest(const std::string& publicKey, const Sha256Digest& digest,
                      const std::string& signature) {
    if (publicKey.size() != 64 || signature.size() != 64) return false;
    KeyPtr key = MakeKey(publicKey, false);
    SigPtr sig(ECDSA_SIG_new());
    BnPtr r = Number(signature, 0), s = Number(signature, 32);
    if (!key || !sig || !r || !s || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) return false;
    r.release();  // owned by the signature now
    s.release();
    return ECDSA_do_verify(digest.data(), static_cast<int>(digest.size()), sig.get(), key.get()) ==
           1;
}

}  // namespace pd
