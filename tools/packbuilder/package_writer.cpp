#include "tools/packbuilder/package_writer.h"

#include <zlib.h>

#include <algorithm>

#include "packlauncher/stub/g_file_info.h"
#include "packlauncher/stub/package_checksum.h"
#include "packlauncher/stub/package_format.h"
#include "packlauncher/stub/token_scramble.h"
#include "packlauncher/stub/unpack_record.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 4);
    PutLittleEndian32(&out[out.size() - 4], value);
}

void AppendHeaderString(std::vector<uint8_t>& out, const std::string& text) {
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

bool Compress(const std::vector<uint8_t>& record, int32_t level, std::vector<uint8_t>& out) {
    uLongf size = compressBound(static_cast<uLong>(record.size()));
    out.resize(size);
    if (compress2(out.data(), &size, record.data(), static_cast<uLong>(record.size()), level) !=
        Z_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

bool AppendBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& record, int32_t level) {
    if (level == 0) {
        AppendU32(out, static_cast<uint32_t>(-static_cast<int32_t>(record.size())));
        out.insert(out.end(), record.begin(), record.end());
        return true;
    }
    std::vector<uint8_t> packed;
    if (!Compress(record, level, packed)) return false;
    AppendU32(out, static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return true;
}

uint32_t RoundUp(uint64_t size, uint64_t cluster) {
    return static_cast<uint32_t>(
        std::min<uint64_t>((size + cluster - 1) / cluster * cluster, UINT32_MAX));
}

bool IsExecutable(const std::vector<uint8_t>& image) {
    return image.size() >= kPackageHeadSize && image[0] == 'M' && image[1] == 'Z' &&
           image[kPeHeaderOffset] == 'P' && image[kPeHeaderOffset + 1] == 'E';
}

}  // namespace

bool WritePackage(const PackageContents& contents, std::vector<uint8_t>& out, std::string& error) {
    if (contents.level < 0 || contents.level > 9 || contents.blockSize == 0) {
        error = "The compression level must be 0 to 9 and the block size above 0.";
        return false;
    }
    out = contents.stub;
    PackageTrailer trailer = DecodeTrailer(nullptr, 0, 0);
    trailer.format = kTrailerFormat;
    trailer.headerCount = contents.downloadInfo.empty() ? 2 : 3;
    trailer.dataStart = static_cast<uint32_t>(out.size());
    trailer.filesCount = static_cast<uint32_t>(contents.files.size());
    trailer.magic = kPackageMagic;
    trailer.flags = contents.flags;
    trailer.trailerSize = kTrailerSize;

    AppendHeaderString(out, contents.languageTable);
    AppendHeaderString(out, contents.packageInfo);
    if (!contents.downloadInfo.empty()) AppendHeaderString(out, contents.downloadInfo);

    bool startFound = contents.startFile.empty();
    for (const PackageFile& file : contents.files) {
        std::string name;
        if (!SafeRelativeName(file.name, name) || name.find('|') != std::string::npos ||
            name.find(kStartFileMark) != std::string::npos) {
            error = "The file name \"" + file.name + "\" cannot be stored in a package.";
            return false;
        }
        if (SUB::SameText(name, contents.startFile)) {
            startFound = true;
            name += kStartFileMark + contents.startParameters;
        }
        const std::string header = "|" + name + "|" + std::to_string(file.dosDateTime) + "|";
        trailer.spaceNeeded[0] += RoundUp(file.content.size(), 1);
        for (size_t i = 1; i < trailer.spaceNeeded.size(); ++i) {
            trailer.spaceNeeded[i] += RoundUp(file.content.size(), uint64_t{256} << i);
        }
        size_t offset = 0;
        do {
            const size_t count = std::min(contents.blockSize, file.content.size() - offset);
            std::vector<uint8_t> record(header.begin(), header.end());
            record.push_back(static_cast<uint8_t>(kRecordHeaderEnd));
            record.insert(record.end(), file.content.begin() + static_cast<std::ptrdiff_t>(offset),
                          file.content.begin() + static_cast<std::ptrdiff_t>(offset + count));
            if (!AppendBlock(out, record, contents.level)) {
                error = "Compressing \"" + file.name + "\" failed.";
                return false;
            }
            offset += count;
        } while (offset < file.content.size());
    }
    if (!startFound) {
        error = "The start file \"" + contents.startFile + "\" is not in the package.";
        return false;
    }

    const size_t trailerAt = out.size();
    const auto raw = EncodeTrailer(trailer);
    out.insert(out.end(), raw.begin(), raw.end());
    // The end pointer lets a code signature follow the package data.
    if (IsExecutable(out)) {
        PutLittleEndian32(&out[kEndPointerOffset], 0);
        PutLittleEndian32(&out[kEndPointerOffset + 4], static_cast<uint32_t>(out.size()));
    }
    // The checksum covers the bytes before the trailer, so it can be filled in last.
    const uint32_t checksum = VolumeChecksum(MemoryPackageBytes(out), kTrailerSize);
    PutLittleEndian32(&out[trailerAt + 16], checksum);
    return true;
}

std::string PackageInformation(const std::string& updateBase, const std::string& infoFile,
                               const std::string& agentName, const std::string& token, bool hidden,
                               uint32_t tokenSeed) {
    const std::string scrambled = token.empty() ? std::string() : TokenScramble(token, tokenSeed);
    return "|" + updateBase + "|" + infoFile + "|" + agentName + "|" + scrambled + "|" +
           (hidden ? "1" : "0") + "|";
}

}  // namespace pd
