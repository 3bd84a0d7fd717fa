#include "tools/packbuilder/package_writer.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/package_checksum.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/token_scramble.h"
#include "packlauncher/package/unpack_record.h"
#include "packlauncher/support/sub.h"
#include "tools/packbuilder/block_compressor.h"

namespace pd {

namespace {

// One block to make: a piece of one file's content.
struct BlockJob {
    size_t file = 0;
    uint64_t offset = 0;
    size_t count = 0;
};

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 4);
    PutLittleEndian32(&out[out.size() - 4], value);
}

void AppendHeaderString(std::vector<uint8_t>& out, const std::string& text) {
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

uint32_t RoundUp(uint64_t size, uint64_t cluster) {
    return static_cast<uint32_t>(
        std::min<uint64_t>((size + cluster - 1) / cluster * cluster, UINT32_MAX));
}

void AddSpace(PackageTrailer& trailer, uint64_t size) {
    for (size_t i = 0; i < trailer.spaceNeeded.size(); ++i) {
        const uint64_t cluster = i == 0 ? 1 : uint64_t{256} << i;
        const uint64_t sum = uint64_t{trailer.spaceNeeded[i]} + RoundUp(size, cluster);
        trailer.spaceNeeded[i] = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
    }
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsExecutable(const std::vector<uint8_t>& image) {
    return image.size() >= kPackageHeadSize && image[0] == 'M' && image[1] == 'Z' &&
           image[kPeHeaderOffset] == 'P' && image[kPeHeaderOffset + 1] == 'E';
}

bool ReadContent(const PackageFile& file, uint64_t offset, size_t count, std::vector<uint8_t>& out,
                 std::string& error) {
    const size_t at = out.size();
    out.resize(at + count);
    if (file.sourcePath.empty()) {
        std::copy_n(file.content.begin() + static_cast<std::ptrdiff_t>(offset), count,
                    out.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    std::ifstream stream(file.sourcePath, std::ios::binary);
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(reinterpret_cast<char*>(out.data() + at), static_cast<std::streamsize>(count));
    if (stream.gcount() == static_cast<std::streamsize>(count)) return true;
    error = "Cannot read \"" + file.sourcePath + "\" (did it change while the package was built?).";
    return false;
}

// The block of one record: compressed when that makes it smaller, else stored
// (negative length).
bool MakeBlock(const std::vector<uint8_t>& record, int32_t level, std::vector<uint8_t>& block) {
    block.clear();
    if (level > 0) {
        uLongf size = compressBound(static_cast<uLong>(record.size()));
        block.resize(kLengthFieldSize + size);
        if (compress2(block.data() + kLengthFieldSize, &size, record.data(),
                      static_cast<uLong>(record.size()), level) != Z_OK) {
            return false;
        }
        if (size < record.size()) {
            block.resize(kLengthFieldSize + size);
            PutLittleEndian32(block.data(), static_cast<uint32_t>(size));
            return true;
        }
    }
    block.resize(kLengthFieldSize);
    PutLittleEndian32(block.data(), static_cast<uint32_t>(-static_cast<int32_t>(record.size())));
    block.insert(block.end(), record.begin(), record.end());
    return true;
}

// Writes volumes one after another: tracks the open volume's size, its data
// start and the CRC of its bytes from there on, and seals each with its trailer.
class VolumeWriter {
public:
    VolumeWriter(VolumeSink& sink, const PackageTrailer& trailer, std::string& error)
        : sink_(sink), trailer_(trailer), error_(error) {}

    bool Open(int32_t volume, const std::vector<uint8_t>& prefix) {
        volume_ = volume;
        size_ = 0;
        crc_ = crc32(0L, Z_NULL, 0);
        executable_ = IsExecutable(prefix);
        if (!sink_.Open(volume)) return Failed("Cannot create");
        if (!Write(prefix)) return false;
        dataStart_ = size_;
        crc_ = crc32(0L, Z_NULL, 0);
        return true;
    }

    bool Write(const std::vector<uint8_t>& bytes) {
        if (bytes.empty()) return true;
        if (!sink_.Write(bytes.data(), bytes.size())) return Failed("Cannot write");
        size_ += bytes.size();
        for (size_t done = 0; done < bytes.size();) {
            const size_t count = std::min<size_t>(bytes.size() - done, 1u << 30);
            crc_ = crc32(crc_, bytes.data() + done, static_cast<uInt>(count));
            done += count;
        }
        return true;
    }

    // Seals the open volume: trailer, end pointer, checksum.
    bool Close(uint8_t extraFlags) {
        PackageTrailer trailer = trailer_;
        trailer.dataStart = static_cast<uint32_t>(dataStart_);
        trailer.flags |= extraFlags;
        trailer.integrityMarker = kIntegrityMarker;
        trailer.integrityCrc = static_cast<uint32_t>(crc_);
        const uint64_t end = size_ + kTrailerSize;
        trailer.checksum = end > kChecksumMaxVolumeSize ? kNoChecksum : 0;
        const auto raw = EncodeTrailer(trailer);
        const uint64_t trailerAt = size_;
        if (!sink_.Write(raw.data(), raw.size())) return Failed("Cannot write");
        size_ = end;
        // The end pointer lets a code signature follow the package data.
        if (executable_) {
            uint8_t pointer[8];
            PutLittleEndian32(pointer, static_cast<uint32_t>(end >> 32));
            PutLittleEndian32(pointer + 4, static_cast<uint32_t>(end));
            if (!sink_.Patch(kEndPointerOffset, pointer, sizeof pointer))
                return Failed("Cannot write");
        }
        // The checksum covers bytes before the trailer only, so it goes in last.
        if (end <= kChecksumMaxVolumeSize) {
            std::vector<uint8_t> bytes;
            if (!sink_.ReadBack(bytes)) return Failed("Cannot read back");
            uint8_t sum[4];
            PutLittleEndian32(sum,
                              VolumeChecksum(MemoryPackageBytes(std::move(bytes)), kTrailerSize));
            if (!sink_.Patch(trailerAt + 16, sum, sizeof sum)) return Failed("Cannot write");
        }
        if (!sink_.Close()) return Failed("Cannot write");
        return true;
    }

    uint64_t Size() const { return size_; }

private:
    bool Failed(const std::string& what) {
        error_ = what + " \"" + sink_.Name(volume_) + "\".";
        return false;
    }

    VolumeSink& sink_;
    const PackageTrailer& trailer_;
    std::string& error_;
    int32_t volume_ = 0;
    uint64_t size_ = 0;
    uint64_t dataStart_ = 0;
    uLong crc_ = 0;
    bool executable_ = false;
};

// The record header of every file ("|name|date|" and the NUL), checked. Names
// that differ only in case would overwrite each other on Windows: every such
// pair is named in one message. The start file may be named with "/" or "\".
bool RecordHeaders(const PackageContents& contents, std::vector<std::string>& headers,
                   std::string& error) {
    std::string startFile;
    const bool startNamed = !contents.startFile.empty();
    bool startFound = !startNamed;
    if (startNamed && !SafeRelativeName(contents.startFile, startFile)) startFile.clear();
    std::map<std::string, std::string> seen;  // upper case -> the first name
    std::vector<std::string> clashes;
    for (const PackageFile& file : contents.files) {
        std::string name;
        if (!SafeRelativeName(file.name, name) || name.find('|') != std::string::npos ||
            name.find(kStartFileMark) != std::string::npos) {
            error = "The file name \"" + file.name + "\" cannot be stored in a package.";
            return false;
        }
        const auto [first, inserted] = seen.emplace(UpperCase(name), name);
        if (!inserted) {
            clashes.push_back(first->second == name
                                  ? "\"" + name + "\" (twice)"
                                  : "\"" + first->second + "\" and \"" + name + "\"");
        }
        if (startNamed && SUB::SameText(name, startFile)) {
            startFound = true;
            name += kStartFileMark + contents.startParameters;
        }
        std::string header = "|" + name + "|" + std::to_string(file.dosDateTime) + "|";
        header.push_back(kRecordHeaderEnd);
        headers.push_back(std::move(header));
    }
    if (!clashes.empty()) {
        error = std::to_string(clashes.size()) +
                " file name(s) clash, differing only in case; Windows keeps one file of each:";
        for (const std::string& clash : clashes) error += "\n  " + clash;
        return false;
    }
    if (!startFound) {
        error = "The start file \"" + contents.startFile + "\" is not in the package.";
        return false;
    }
    return true;
}

}  // namespace

bool WritePackageTo(const PackageContents& contents, VolumeSink& sink, std::string& error) {
    if (contents.level < 0 || contents.level > 9 || contents.blockSize == 0 ||
        contents.blockSize > (1u << 30)) {
        error = "The compression level must be 0 to 9 and the block size 1 to 1073741824.";
        return false;
    }
    std::vector<std::string> headers;
    if (!RecordHeaders(contents, headers, error)) return false;

    const bool spanSet = contents.volumeSize > 0;
    PackageTrailer trailer = DecodeTrailer(nullptr, 0, 0);
    trailer.format = kTrailerFormat;
    trailer.headerCount = contents.downloadInfo.empty() ? 2 : 3;
    trailer.filesCount = static_cast<uint32_t>(contents.files.size());
    trailer.magic = kPackageMagic;
    trailer.flags = static_cast<uint8_t>(contents.flags | (spanSet ? kFlagSpanCd : 0));
    trailer.internetFlag = contents.internetFlag;
    trailer.confirmFlag = contents.confirmFlag;
    trailer.agentFlagForInstall = contents.agentFlagForInstall;
    trailer.thisIsAutoUpdateProg = contents.thisIsAutoUpdateProg;
    trailer.trailerSize = kTrailerSize;

    std::vector<uint8_t> headerStrings;
    AppendHeaderString(headerStrings, contents.languageTable);
    AppendHeaderString(headerStrings, contents.packageInfo);
    if (!contents.downloadInfo.empty()) AppendHeaderString(headerStrings, contents.downloadInfo);

    for (const PackageFile& file : contents.files) AddSpace(trailer, file.Size());
    // The stub writes its update-agent copy beside the files.
    if (contents.agentFlagForInstall != 0) {
        AddSpace(trailer, contents.stub.size() + headerStrings.size() + kTrailerSize);
    }

    // Room for one block: in a set every block must fit into an empty volume
    // of either kind, so it never straddles two.
    const uint64_t firstOverhead = contents.stub.size() + headerStrings.size() + kTrailerSize;
    uint64_t room = UINT64_MAX;
    if (spanSet) {
        room = contents.volumeSize > firstOverhead ? contents.volumeSize - firstOverhead : 0;
        room = room > kLengthFieldSize ? room - kLengthFieldSize : 0;
    }
    std::vector<BlockJob> jobs;
    for (size_t i = 0; i < contents.files.size(); ++i) {
        const uint64_t size = contents.files[i].Size();
        const uint64_t header = headers[i].size();
        if (room <= header) {
            error = "The volume size " + std::to_string(contents.volumeSize) +
                    " is too small: the first volume needs " + std::to_string(firstOverhead) +
                    " bytes for the stub, the header strings and the trailer, plus " +
                    std::to_string(kLengthFieldSize + header + 1) + " bytes for a block of \"" +
                    contents.files[i].name + "\".";
            return false;
        }
        const uint64_t perBlock = std::min<uint64_t>(contents.blockSize, room - header);
        uint64_t offset = 0;
        do {
            const size_t count = static_cast<size_t>(std::min(perBlock, size - offset));
            jobs.push_back({i, offset, count});
            offset += count;
        } while (offset < size);
    }

    VolumeWriter writer(sink, trailer, error);
    if (spanSet) {
        // The launcher the user starts from the first disk: no blocks.
        if (!writer.Open(0, contents.stub) || !writer.Write(headerStrings) || !writer.Close(0))
            return false;
    }
    int32_t volume = 1;
    if (!writer.Open(volume, contents.stub) || !writer.Write(headerStrings)) return false;

    OrderedBlocks blocks(jobs.size(), contents.level == 0 ? 1 : contents.threads,
                         [&](size_t index, std::vector<uint8_t>& block, std::string& failure) {
                             const BlockJob& job = jobs[index];
                             const PackageFile& file = contents.files[job.file];
                             std::vector<uint8_t> record(headers[job.file].begin(),
                                                         headers[job.file].end());
                             if (!ReadContent(file, job.offset, job.count, record, failure))
                                 return false;
                             if (MakeBlock(record, contents.level, block)) return true;
                             failure = "Compressing \"" + file.name + "\" failed.";
                             return false;
                         });
    std::vector<uint8_t> block;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!blocks.Next(block, error)) return false;
        if (spanSet && writer.Size() + block.size() + kTrailerSize > contents.volumeSize) {
            if (!writer.Close(kFlagMoreVolumes) || !writer.Open(++volume, {})) return false;
        }
        if (!writer.Write(block)) return false;
    }
    return writer.Close(0);
}

bool WritePackage(const PackageContents& contents, std::vector<uint8_t>& out, std::string& error) {
    if (contents.volumeSize > 0) {
        error = "A span-CD set has several volumes.";
        return false;
    }
    MemoryVolumeSink sink;
    if (!WritePackageTo(contents, sink, error)) return false;
    out = std::move(sink.volumes.at(1));
    return true;
}

bool WritePackageVolumes(const PackageContents& contents,
                         std::vector<std::vector<uint8_t>>& volumes, std::string& error) {
    MemoryVolumeSink sink;
    if (!WritePackageTo(contents, sink, error)) return false;
    volumes = std::move(sink.volumes);
    return true;
}

std::string PackageInformation(const std::string& updateBase, const std::string& infoFile,
                               const std::string& agentName, const std::string& token, bool hidden,
                               uint32_t paddingStart) {
    const std::string scrambled =
        token.empty() ? std::string() : TokenScramble(token, paddingStart);
    return "|" + updateBase + "|" + infoFile + "|" + agentName + "|" + scrambled + "|" +
           (hidden ? "1" : "0") + "|";
}

std::string DownloadInformation(const std::string& base, const std::string& setupFile,
                                bool alwaysDownload, const std::string& token, uint64_t size,
                                uint32_t paddingStart, const std::string& sha256Hex) {
    const std::string scrambled =
        token.empty() ? std::string() : TokenScramble(token, paddingStart);
    return "|" + base + "|" + setupFile + "|" + (alwaysDownload ? "1" : "0") + "|" + scrambled +
           "|" + std::to_string(size) + "|" + (sha256Hex.empty() ? "" : sha256Hex + "|");
}

}  // namespace pd
