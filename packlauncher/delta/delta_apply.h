// ApplyDelta: rebuilds the file set of a newer package from the file set of
// the package it was made against and a delta file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/signing/sha256.h"

namespace pd {

// What the applier needs from its surroundings.
class DeltaHost {
public:
    virtual ~DeltaHost() = default;
    // The base package's file at `path` (a checked name, parts separated by
    // "\"), or nullptr when it has none.
    virtual std::unique_ptr<PackageBytes> OpenBase(const std::string& path) = 0;
    // A rebuilt file of `size` bytes comes in pieces, then EndFile says
    // whether its bytes hashed right; after EndFile(false) the host drops the
    // file. False from any of them stops the run.
    virtual bool BeginFile(const std::string& path, uint64_t size) = 0;
    virtual bool WriteFile(const uint8_t* data, size_t size) = 0;
    virtual bool EndFile(bool verified) = 0;
};

// Rebuilds every file of the delta in its order. Null when all went well,
// else why not; the file it is about is the last one the host was asked for.
// `basePackage` is the SHA-256 of the package the host's base files come
// from: a delta made against another package is refused before anything is
// written. Success only when every rebuilt file, and the set of them, hashed
// as the delta says; after an error the host drops what it was given.
// Every file streams: the base is read through OpenBase's bytes and the
// rebuilt file goes to the host piece by piece, so memory stays at fixed
// buffers (three inflaters, about 45 KB each with zlib's window, their 4 KB
// of input, two 32 KB pieces on the stack) whatever the files' sizes; a patch
// announcing a file above kMaxPatchedFile is refused all the same.
const char* ApplyDelta(const PackageBytes& delta, const Sha256Digest& basePackage, DeltaHost& host);

}  // namespace pd
