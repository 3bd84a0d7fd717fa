#include "packlauncher/signing/cng_win.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <vector>

#include "packlauncher/support/held_files_win.h"
#include "packlauncher/support/system_folder_win.h"

namespace pd {

namespace {

using OpenFn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
using CloseFn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, ULONG);
using CreateHashFn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, BCRYPT_HASH_HANDLE*, PUCHAR, ULONG,
                                       PUCHAR, ULONG, ULONG);
using HashDataFn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using FinishHashFn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using DestroyHashFn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE);
using ImportKeyPairFn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, BCRYPT_KEY_HANDLE, LPCWSTR,
                                          BCRYPT_KEY_HANDLE*, PUCHAR, ULONG, ULONG);
using DestroyKeyFn = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE);
using VerifyFn = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, VOID*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG);
using SignFn = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, VOID*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG*,
                                 ULONG);
using GenerateFn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, BCRYPT_KEY_HANDLE*, ULONG, ULONG);
using FinalizeFn = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, ULONG);
using ExportFn = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, BCRYPT_KEY_HANDLE, LPCWSTR, PUCHAR, ULONG,
                                   ULONG*, ULONG);

struct Cng {
    bool loaded = false;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    CreateHashFn createHash = nullptr;
    HashDataFn hashData = nullptr;
    FinishHashFn finishHash = nullptr;
    DestroyHashFn destroyHash = nullptr;
    ImportKeyPairFn importKeyPair = nullptr;
    DestroyKeyFn destroyKey = nullptr;
    VerifyFn verify = nullptr;
    SignFn sign = nullptr;
    GenerateFn generate = nullptr;
    FinalizeFn finalize = nullptr;
    ExportFn exportKey = nullptr;
};

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Cng& Library() {
    static const Cng cng = [] {
        Cng c;
        const HMODULE module = LoadSystemLibrary("bcrypt.dll");
        if (module == nullptr) return c;
        Bind(module, "BCryptOpenAlgorithmProvider", &c.open);
        Bind(module, "BCryptCloseAlgorithmProvider", &c.close);
        Bind(module, "BCryptCreateHash", &c.createHash);
        Bind(module, "BCryptHashData", &c.hashData);
        Bind(module, "BCryptFinishHash", &c.finishHash);
        Bind(module, "BCryptDestroyHash", &c.destroyHash);
        Bind(module, "BCryptImportKeyPair", &c.importKeyPair);
        Bind(module, "BCryptDestroyKey", &c.destroyKey);
        Bind(module, "BCryptVerifySignature", &c.verify);
        Bind(module, "BCryptSignHash", &c.sign);
        Bind(module, "BCryptGenerateKeyPair", &c.generate);
        Bind(module, "BCryptFinalizeKeyPair", &c.finalize);
        Bind(module, "BCryptExportKey", &c.exportKey);
        c.loaded = c.open && c.close && c.createHash && c.hashData && c.finishHash &&
                   c.destroyHash && c.importKeyPair && c.destroyKey && c.verify;
        return c;
    }();
    return cng;
}

bool Ok(NTSTATUS status) { return status >= 0; }

// An open algorithm provider, closed at the end of the scope.
class Algorithm {
public:
    explicit Algorithm(LPCWSTR id) {
        const Cng& cng = Library();
        if (cng.loaded && !Ok(cng.open(&handle_, id, nullptr, 0))) handle_ = nullptr;
    }
    ~Algorithm() {
        if (handle_ != nullptr) Library().close(handle_, 0);
    }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Key {
public:
    Key() = default;
    ~Key() {
        if (handle_ != nullptr) Library().destroyKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    BCRYPT_KEY_HANDLE* out() { return &handle_; }
    BCRYPT_KEY_HANDLE get() const { return handle_; }

private:
    BCRYPT_KEY_HANDLE handle_ = nullptr;
};

// A P-256 key blob: the header and the key bytes as given.
std::vector<UCHAR> KeyBlob(ULONG magic, const std::string& bytes) {
    BCRYPT_ECCKEY_BLOB header;
    header.dwMagic = magic;
    header.cbKey = 32;
    std::vector<UCHAR> blob(sizeof header + bytes.size());
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, bytes.data(), bytes.size());
    return blob;
}

class Hash {
public:
    explicit Hash(const Algorithm& algorithm) {
        if (algorithm.get() == nullptr ||
            !Ok(Library().createHash(algorithm.get(), &handle_, nullptr, 0, nullptr, 0, 0)))
            handle_ = nullptr;
    }
    ~Hash() {
        if (handle_ != nullptr) Library().destroyHash(handle_);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    bool valid() const { return handle_ != nullptr; }
    bool Add(const void* data, size_t size) {
        return Ok(Library().hashData(handle_, static_cast<PUCHAR>(const_cast<void*>(data)),
                                     static_cast<ULONG>(size), 0));
    }
    bool Finish(Sha256Digest* digest) {
        return Ok(Library().finishHash(handle_, digest->data(), 32, 0));
    }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

bool CngAvailable(std::string* reason) {
    if (Library().loaded) return true;
    if (reason) *reason = "the system's cryptography (bcrypt.dll) is not available";
    return false;
}

bool CngSha256(const std::string& bytes, Sha256Digest* digest, std::string* reason) {
    if (!CngAvailable(reason)) return false;
    Algorithm algorithm(BCRYPT_SHA256_ALGORITHM);
    Hash hash(algorithm);
    if (!hash.valid() || !hash.Add(bytes.data(), bytes.size()) || !hash.Finish(digest)) {
        if (reason) *reason = "SHA-256 failed";
        return false;
    }
    return true;
}

bool CngSha256File(const std::string& path, Sha256Digest* digest, std::string* reason) {
    if (!CngAvailable(reason)) return false;
    HANDLE file = OpenFileForReading(path, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE) {
        if (reason) *reason = "cannot open " + path;
        return false;
    }
    Algorithm algorithm(BCRYPT_SHA256_ALGORITHM);
    Hash hash(algorithm);
    bool ok = hash.valid();
    std::vector<char> buffer(1 << 16);
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        ok = hash.Add(buffer.data(), got);
    }
    CloseHandle(file);
    if (!ok || !hash.Finish(digest)) {
        if (reason) *reason = "cannot read " + path;
        return false;
    }
    return true;
}

bool CngVerifyP256(const std::string& publicKey, const Sha256Digest& digest,
                   const std::string& signature) {
    if (!Library().loaded || publicKey.size() != 64 || signature.size() != 64) return false;
    Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    if (algorithm.get() == nullptr) return false;
    std::vector<UCHAR> blob = KeyBlob(BCRYPT_ECDSA_PUBLIC_P256_MAGIC, publicKey);
    Key key;
    if (!Ok(Library().importKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, key.out(),
                                    blob.data(), static_cast<ULONG>(blob.size()), 0)))
        return false;
    Sha256Digest hashed = digest;
    std::string signatureCopy = signature;
    return Ok(Library().verify(key.get(), nullptr, hashed.data(), 32,
                               reinterpret_cast<PUCHAR>(signatureCopy.data()), 64, 0));
}

bool CngSignP256(const std::string& privateKey, const Sha256Digest& digest,
                 std::string* signature, std::string* reason) {
    const Cng& cng = Library();
    if (!CngAvailable(reason)) return false;
    if (cng.sign == nullptr || privateKey.size() != 96) {
        if (reason) *reason = "cannot sign: no signing function or a malformed private key";
        return false;
    }
    Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    std::vector<UCHAR> blob = KeyBlob(BCRYPT_ECDSA_PRIVATE_P256_MAGIC, privateKey);
    Key key;
    if (algorithm.get() == nullptr ||
        !Ok(cng.importKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, key.out(),
                              blob.data(), static_cast<ULONG>(blob.size()), 0))) {
        if (reason) *reason = "the private key is not a P-256 key";
        return false;
    }
    Sha256Digest hashed = digest;
    UCHAR out[64] = {};
    ULONG size = 0;
    if (!Ok(cng.sign(key.get(), nullptr, hashed.data(), 32, out, sizeof out, &size, 0)) ||
        size != 64) {
        if (reason) *reason = "signing failed";
        return false;
    }
    signature->assign(reinterpret_cast<const char*>(out), 64);
    return true;
}

bool CngGenerateP256(std::string* privateKey, std::string* reason) {
    const Cng& cng = Library();
    if (!CngAvailable(reason)) return false;
    if (cng.generate == nullptr || cng.finalize == nullptr || cng.exportKey == nullptr) {
        if (reason) *reason = "the system cannot make keys";
        return false;
    }
    Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    Key key;
    UCHAR blob[sizeof(BCRYPT_ECCKEY_BLOB) + 96] = {};
    ULONG size = 0;
    if (algorithm.get() == nullptr || !Ok(cng.generate(algorithm.get(), key.out(), 256, 0)) ||
        !Ok(cng.finalize(key.get(), 0)) ||
        !Ok(cng.exportKey(key.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, blob, sizeof blob, &size,
                          0)) ||
        size != sizeof blob) {
        if (reason) *reason = "making a key pair failed";
        return false;
    }
    privateKey->assign(reinterpret_cast<const char*>(blob) + sizeof(BCRYPT_ECCKEY_BLOB), 96);
    return true;
}

}  // namespace pd
