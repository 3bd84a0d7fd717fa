#include "tools/deltabuilder/delta_inspect.h"

#include <cstring>

#include "packlauncher/delta/delta_reader.h"

namespace pd {

bool LooksLikeDelta(const PackageBytes& bytes) {
    uint8_t magic[8];
    return bytes.ReadAt(0, magic, sizeof magic) && std::memcmp(magic, kDeltaMagic, 8) == 0;
}

bool DescribeDelta(const PackageBytes& delta, std::string& text) {
    DeltaHeader header;
    const char* error = ReadDeltaHeader(delta, header);
    if (error) {
        text += std::string("error: ") + error + "\n";
        return false;
    }
    text += "delta version " + std::to_string(header.version) + "\n";
    text += "base package sha256 " + ToHex(header.basePackage) + "\n";
    text += "target package sha256 " + ToHex(header.targetPackage) + " size " +
            std::to_string(header.targetSize) + "\n";
    text += "file set sha256 " + ToHex(header.fileSet) + "\n";
    std::string startEntry;
    std::vector<uint8_t> image;
    error = ReadDeltaDescription(delta, header, startEntry, image);
    if (error) {
        text += std::string("error: ") + error + "\n";
        return false;
    }
    text += "description " + std::to_string(header.descriptionLength) + " bytes, start entry \"" +
            startEntry + "\"\n";
    text += "records " + std::to_string(header.records) + "\n";
    static const char* const kinds[] = {"unchanged", "patch", "whole"};
    uint64_t offset = kDeltaHeaderSize + header.descriptionLength;
    for (uint32_t i = 0; i < header.records; ++i) {
        DeltaRecord record;
        error = ReadDeltaRecord(delta, offset, record);
        if (error) {
            text += std::string("error: ") + error + "\n";
            return false;
        }
        text += "file " + record.path + "  " + kinds[static_cast<int>(record.kind)] + "  size " +
                std::to_string(record.size) + "  sha256 " + ToHex(record.sha);
        if (record.kind == DeltaKind::Patch) {
            text += "  base size " + std::to_string(record.baseSize) + " sha256 " +
                    ToHex(record.baseSha) + "  streams " + std::to_string(record.streamLength[0]) +
                    "+" + std::to_string(record.streamLength[1]) + "+" +
                    std::to_string(record.streamLength[2]);
        } else if (record.kind == DeltaKind::Whole) {
            text += "  compressed " + std::to_string(record.streamLength[0]);
        }
        text += "\n";
        offset = record.end;
    }
    if (offset != delta.Size()) {
        text += "error: the delta has bytes after its last record\n";
        return false;
    }
    return true;
}

}  // namespace pd
