#include "packlauncher/delta/delta_reader.h"

#include <cstring>

#include "packlauncher/package/unpack_record.h"

namespace pd {

void FileSetHasher::Add(std::string_view path, uint64_t size, const Sha256Digest& sha) {
    uint8_t fields[9 + 32] = {0};
    StoreLe(fields + 1, size, 8);
    std::memcpy(fields + 9, sha.data(), sha.size());
    hash_.Update(path);
    hash_.Update(fields, sizeof fields);
}

bool DeltaPathBefore(std::string_view a, std::string_view b) {
    const auto fold = [](char c) {
        return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
    return a.size() < b.size();
}

const char* ReadDeltaHeader(const PackageBytes& delta, DeltaHeader& header) {
    uint8_t bytes[kDeltaHeaderSize];
    if (!delta.ReadAt(0, bytes, sizeof bytes) || std::memcmp(bytes, kDeltaMagic, 8) != 0)
        return "not a delta file";
    header.version = static_cast<uint32_t>(LoadLe(bytes + 8, 4));
    if (header.version != kDeltaVersion) return "a delta of an unknown version";
    header.records = static_cast<uint32_t>(LoadLe(bytes + 12, 4));
    std::memcpy(header.basePackage.data(), bytes + 16, 32);
    std::memcpy(header.targetPackage.data(), bytes + 48, 32);
    header.targetSize = LoadLe(bytes + 80, 8);
    std::memcpy(header.fileSet.data(), bytes + 88, 32);
    return nullptr;
}

const char* ReadDeltaRecord(const PackageBytes& delta, uint64_t offset, DeltaRecord& record) {
    const uint64_t total = delta.Size();
    uint8_t fixed[105];
    if (!delta.ReadAt(offset, fixed, 2)) return "the delta ends inside a record";
    const size_t pathLength = static_cast<size_t>(LoadLe(fixed, 2));
    if (pathLength == 0 || pathLength > kMaxDeltaPath) return "a record's path is not valid";
    record.path.resize(pathLength);
    offset += 2;
    if (!delta.ReadAt(offset, reinterpret_cast<uint8_t*>(record.path.data()), pathLength))
        return "the delta ends inside a record";
    offset += pathLength;
    std::string normalized;
    if (!SafeRelativeName(record.path, normalized) || normalized != record.path)
        return "a record's path leaves the folder";
    if (!delta.ReadAt(offset, fixed, 41)) return "the delta ends inside a record";
    record.kind = static_cast<DeltaKind>(fixed[0]);
    record.size = LoadLe(fixed + 1, 8);
    std::memcpy(record.sha.data(), fixed + 9, 32);
    size_t streams = 0;
    size_t fields = 41;
    if (record.kind == DeltaKind::Whole) {
        streams = 1;
        fields = 49;
    } else if (record.kind == DeltaKind::Patch) {
        streams = 3;
        fields = 105;
    } else if (record.kind != DeltaKind::Unchanged) {
        return "a record of an unknown kind";
    }
    if (!delta.ReadAt(offset, fixed, fields)) return "the delta ends inside a record";
    offset += fields;
    if (record.kind == DeltaKind::Patch) {
        record.baseSize = LoadLe(fixed + 41, 8);
        std::memcpy(record.baseSha.data(), fixed + 49, 32);
        if (record.size > kMaxPatchedFile || record.baseSize > kMaxPatchedFile)
            return "a patched file is larger than the delta allows";
    }
    record.streamOffset = offset;
    for (size_t i = 0; i < 3; ++i) {
        record.streamLength[i] = i < streams ? LoadLe(fixed + fields - 8 * (streams - i), 8) : 0;
        if (record.streamLength[i] > total - offset) return "a stream runs past the delta's end";
        offset += record.streamLength[i];
    }
    record.end = offset;
    return nullptr;
}

}  // namespace pd
