// The delta file: what takes one exact earlier package to a newer one, file by
// file. The byte layout (all integers little-endian):
//
//   header, 124 bytes
//     0    8  magic "PLDELTA" 0x1A
//     8    4  version (2)
//    12    4  number of records
//    16   32  SHA-256 of the base package (the setup file the delta starts from)
//    48   32  SHA-256 of the target package
//    80    8  size of the target package
//    88   32  SHA-256 of the rebuilt file set (see FileSetHasher)
//   120    4  length d of the target's description (0..kMaxDeltaDescription)
//   then the target's description, d bytes: what the setup run reads from a
//   package besides its files, so the rebuilt set runs as the unpacked package
//     0    2  length m of the start entry (0..kMaxDeltaPath)
//     2    m  the start entry as the package's file record holds it (the
//             engine's name, the start mark and its parameters)
//     +0      the package's header strings as the package writes them (each a
//             4-byte length and its bytes) and its 74-byte trailer with
//             DataStart 0: read as a package, it is one without files
//   then one record per file of the target package, paths in strictly rising
//   order under ASCII case folding (so no two records name one Windows file):
//     0    2  path length n (1..kMaxDeltaPath)
//     2    n  path, its parts separated by "\"
//     +0   1  kind (DeltaKind)
//     +1   8  size of the rebuilt file
//     +9  32  SHA-256 of the rebuilt file
//   kind Unchanged: nothing more; the base's file of that path is taken as is.
//   kind Whole: +41 8 length of one zlib stream (RFC 1950), then the stream,
//     which inflates to the file.
//   kind Patch: against the base's file of the same path
//     +41  8  size of the base file
//     +49 32  SHA-256 of the base file
//     +81  8  length of the control stream
//     +89  8  length of the diff stream
//     +97  8  length of the extra stream
//     +105    the three zlib streams, in that order.
//     The control stream inflates to entries of 24 bytes (add, copy: unsigned;
//     seek: signed, two's complement). Each entry appends `add` bytes, each
//     the sum (mod 256) of a diff byte and the base byte at the read position,
//     which moves on with them; then `copy` bytes of the extra stream; then
//     moves the read position by `seek`. Every read of the base lies inside it,
//     the entries fill the file exactly and use up the diff and extra streams.
//   A file of the base package that has no record is not in the target.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "packlauncher/signing/sha256.h"

namespace pd {

inline constexpr char kDeltaMagic[8] = {'P', 'L', 'D', 'E', 'L', 'T', 'A', 0x1A};
inline constexpr uint32_t kDeltaVersion = 2;
inline constexpr size_t kDeltaHeaderSize = 124;
// The description is a few header strings and a trailer.
inline constexpr uint32_t kMaxDeltaDescription = 1u << 20;
inline constexpr size_t kMaxDeltaPath = 1024;
inline constexpr size_t kDeltaControlEntry = 24;
// A patched file is rebuilt in memory beside its base file: neither may be
// larger than this (the builder sends larger files whole).
inline constexpr uint64_t kMaxPatchedFile = 64u << 20;

enum class DeltaKind : uint8_t { Unchanged = 0, Patch = 1, Whole = 2 };

struct DeltaHeader {
    uint32_t version = 0;
    uint32_t records = 0;
    Sha256Digest basePackage{};
    Sha256Digest targetPackage{};
    uint64_t targetSize = 0;
    Sha256Digest fileSet{};
    uint32_t descriptionLength = 0;  // the description starts at kDeltaHeaderSize
};

struct DeltaRecord {
    std::string path;
    DeltaKind kind = DeltaKind::Unchanged;
    uint64_t size = 0;
    Sha256Digest sha{};
    uint64_t baseSize = 0;                 // Patch
    Sha256Digest baseSha{};                // Patch
    uint64_t streamLength[3] = {0, 0, 0};  // Whole: [0]; Patch: control, diff, extra
    uint64_t streamOffset = 0;             // where the first stream starts in the delta
    uint64_t end = 0;                      // where the next record starts
};

// Little-endian helpers shared by the reader and the writer.
// `count` is at most 8; on a little-endian machine a load is one move.
inline uint64_t LoadLe(const uint8_t* p, size_t count) {
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, count);
    } else {
        for (size_t i = count; i-- > 0;) value = (value << 8) | p[i];
    }
    return value;
}
inline void StoreLe(uint8_t* p, uint64_t value, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, count);
    } else {
        for (size_t i = 0; i < count; ++i, value >>= 8) p[i] = static_cast<uint8_t>(value);
    }
}

// "What the rebuilt file set must hash to": SHA-256 over the description's
// length (4 bytes little-endian) and bytes, then the records in their order,
// each as its path, a NUL byte, its size (8 bytes little-endian) and its
// SHA-256. The delta's header carries it; the publication lists it. The
// description comes first, once, before any record.
class FileSetHasher {
public:
    void AddDescription(const uint8_t* data, size_t size) {
        BeginDescription(static_cast<uint32_t>(size));
        DescriptionBytes(data, size);
    }
    // The same in pieces: the length, then the bytes.
    void BeginDescription(uint32_t size) {
        uint8_t length[4];
        StoreLe(length, size, 4);
        hash_.Update(length, sizeof length);
    }
    void DescriptionBytes(const uint8_t* data, size_t size) { hash_.Update(data, size); }
    void Add(std::string_view path, uint64_t size, const Sha256Digest& sha) {
        uint8_t fields[9 + 32] = {0};
        StoreLe(fields + 1, size, 8);
        std::memcpy(fields + 9, sha.data(), sha.size());
        hash_.Update(path);
        hash_.Update(fields, sizeof fields);
    }
    Sha256Digest Finish() { return hash_.Finish(); }

private:
    Sha256 hash_;
};

// True when `a` comes strictly before `b` in the records' order.
bool DeltaPathBefore(const std::string& a, const std::string& b);

}  // namespace pd
