// Fuzz entry: the bytes are a delta file. Its header and records are read as
// the applier reads them and described as `packbuilder inspect` does; every
// record the reader accepts names a safe path and lies inside the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_reader.h"
#include "packlauncher/package/unpack_record.h"
#include "tools/deltabuilder/delta_inspect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    const MemoryPackageBytes bytes(std::vector<uint8_t>(data, data + size));
    DeltaHeader header;
    if (!ReadDeltaHeader(bytes, header)) {
        if (kDeltaHeaderSize + header.descriptionLength > size) std::abort();
        uint64_t offset = kDeltaHeaderSize + header.descriptionLength;
        for (uint32_t i = 0; i < header.records; ++i) {
            DeltaRecord record;
            if (ReadDeltaRecord(bytes, offset, record)) break;
            std::string normalized;
            if (!SafeRelativeName(record.path, normalized) || normalized != record.path)
                std::abort();
            if (record.end > size || record.end <= offset || record.streamOffset > record.end)
                std::abort();
            if (record.kind == DeltaKind::Patch &&
                (record.size > kMaxPatchedFile || record.baseSize > kMaxPatchedFile))
                std::abort();
            offset = record.end;
        }
    }
    std::string text;
    (void)DescribeDelta(bytes, text);
    return 0;
}
