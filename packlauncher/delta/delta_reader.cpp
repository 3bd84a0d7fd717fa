/*
 * Parses a delta file through PackageBytes random reads: the fixed header, one file record at a
 * given offset, and the description that follows the header. Each reader checks every length
 * against the delta's size and limits before relying on it, and returns null on success or a short
 * reason. ReadDeltaRecord reports where its streams start and where the next record begins, so a
 * caller walks the records by passing each record's end as the next offset. DeltaPathBefore gives
 * the case-folded order the records must follow.
 */
#include "packlauncher/delta/delta_reader.h"

#include <algorithm>
#include <cstring>

#include "packlauncher/package/unpack_record.h"

namespace pd {

bool DeltaPathBefore(const std::string& a, const std::string& b) {
    const auto fold = [](char c) {
        // Folds only ASCII A-Z and compares as unsigned bytes, so bytes of 0x80 and above sort
        // after all ASCII.
        return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
    // When the paths agree up to the shorter length, the shorter sorts first; paths equal under
    // folding give false, so "a\B" after "A\b" is refused.
    return a.size() < b.size();
}

const char* ReadDeltaHeader(const PackageBytes& delta, DeltaHeader& header) {
    uint8_t bytes[kDeltaHeaderSize];
    if (!delta.ReadAt(0, bytes, sizeof bytes) || std::memcmp(bytes, kDeltaMagic, 8) != 0)
        return "not a delta";
    header.version = static_cast<uint32_t>(LoadLe(bytes + 8, 4));
    if (header.version != kDeltaVersion) return "a delta of another version";
    header.records = static_cast<uint32_t>(LoadLe(bytes + 12, 4));
    std::memcpy(header.basePackage.data(), bytes + 16, 32);
    std::memcpy(header.targetPackage.data(), bytes + 48, 32);
    header.targetSize = LoadLe(bytes + 80, 8);
    std::memcpy(header.fileSet.data(), bytes + 88, 32);
    header.descriptionLength = static_cast<uint32_t>(LoadLe(bytes + 120, 4));
    // The subtraction follows a successful read of the whole header and keeps the description
    // inside the delta.
    if (header.descriptionLength > kMaxDeltaDescription ||
        header.descriptionLength > delta.Size() - kDeltaHeaderSize)
        return "the delta is damaged";
    return nullptr;
}

const char* ReadDeltaRecord(const PackageBytes& delta, uint64_t offset, DeltaRecord& record) {
    // The fixed fields after the path: 41 for every kind, 8 more for a whole
    // file, 64 more for a patch; read at once as far as the delta goes.
    uint8_t fixed[105] = {};
    const uint64_t total = delta.Size();
    if (!delta.ReadAt(offset, fixed, 2)) return "the delta is damaged";
    // The path length is a 16-bit little-endian value, limited to 1..kMaxDeltaPath below.
    const size_t pathLength = fixed[0] | fixed[1] << 8;
    offset += 2;
    if (pathLength == 0 || pathLength > kMaxDeltaPath) return "the delta is damaged";
    record.path.resize(pathLength);
    if (!delta.ReadAt(offset, reinterpret_cast<uint8_t*>(record.path.data()), pathLength))
        return "the delta is damaged";
    offset += pathLength;
    // Written the package's way: parts separated by "\" alone.
    std::string normalized;
    // Besides the SafeRelativeName check, a '/' anywhere is refused, since parts are separated by
    // '\' alone.
    if (!SafeRelativeName(record.path, normalized) || record.path.find('/') != std::string::npos)
        return "a path leaves the folder";
    // At most the 105 fixed bytes of a patch, fewer near the delta's end; too few bytes for the
    // kind are caught below.
    const size_t available = static_cast<size_t>(std::min<uint64_t>(total - offset, sizeof fixed));
    fixed[0] = 0xFF;  // no byte left: not a kind
    // With available at 0 the read leaves the marker in place, so the kind check below fails.
    if (!delta.ReadAt(offset, fixed, available)) return "the delta is damaged";
    record.kind = static_cast<DeltaKind>(fixed[0]);
    // Kind 0 has no streams, 1 (patch) three and 2 (whole) one, giving 41, 105 and 49 fixed bytes.
    const size_t streams = fixed[0] == 0 ? 0 : fixed[0] == 1 ? 3 : 1;
    const size_t fields = 41 + (streams == 3 ? 64 : 8 * streams);
    if (fixed[0] > 2 || available < fields) return "the delta is damaged";
    offset += fields;
    record.size = LoadLe(fixed + 1, 8);
    std::memcpy(record.sha.data(), fixed + 9, 32);
    record.baseSize = LoadLe(fixed + 41, 8);
    std::memcpy(record.baseSha.data(), fixed + 49, 32);
    // Only a patch is held to kMaxPatchedFile; whole and unchanged files have no such limit here.
    if (streams == 3 && (record.size > kMaxPatchedFile || record.baseSize > kMaxPatchedFile))
        return "a patched file is too large";
    record.streamOffset = offset;
    for (size_t i = 0; i < 3; ++i) {
        // The stream lengths are the last 8 bytes per stream of the fixed fields: a patch's at 81,
        // 89 and 97, a whole file's at 41.
        record.streamLength[i] = i < streams ? LoadLe(fixed + fields - 8 * (streams - i), 8) : 0;
        // Each length is checked against what remains, so offset never passes the delta's size and
        // end lands where the next record starts.
        if (record.streamLength[i] > total - offset) return "the delta is damaged";
        offset += record.streamLength[i];
    }
    record.end = offset;
    return nullptr;
}

const char* ReadDeltaDescription(const PackageBytes& delta, const DeltaHeader& header,
                                 std::string& startEntry, std::vector<uint8_t>& image) {
    // Read in place: the start entry's length, the entry, then the image.
    uint8_t length[2];
    const uint32_t total = header.descriptionLength;
    // Fewer than 2 bytes cannot hold the start entry's length.
    if (total < 2 || !delta.ReadAt(kDeltaHeaderSize, length, 2)) return "the delta is damaged";
    const size_t entry = length[0] | length[1] << 8;
    if (entry > kMaxDeltaPath || entry > total - 2) return "the delta is damaged";
    startEntry.resize(entry);
    // The image is what follows the entry: a 100-byte description with a 10-byte entry leaves 88
    // bytes, read from offset 136.
    image.resize(total - 2 - entry);
    if (!delta.ReadAt(kDeltaHeaderSize + 2, reinterpret_cast<uint8_t*>(startEntry.data()), entry) ||
        !delta.ReadAt(kDeltaHeaderSize + 2 + entry, image.data(), image.size()))
        return "the delta is damaged";
    return nullptr;
}

}  // namespace pd
