#include "tools/packbuilder/package_inspect.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "packlauncher/package/package_checksum.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/unpack_files_std.h"
#include "packlauncher/package/unpack_record.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr size_t kCrcChunk = 1 << 20;

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           SUB::SameText(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The trailer as the unpacker finds it: end of the package data, then the
// record before it; no magic when it does not fit.
PackageTrailer VolumeTrailer(const PackageBytes& bytes, uint64_t& end) {
    uint8_t head[kPackageHeadSize] = {};
    const size_t headLength = static_cast<size_t>(std::min<uint64_t>(bytes.Size(), sizeof head));
    end = bytes.ReadAt(0, head, headLength) ? PackageDataEnd(head, headLength, bytes.Size()) : 0;
    uint8_t sizeField[4] = {};
    if (end < 4 || !bytes.ReadAt(end - 4, sizeField, 4)) return DecodeTrailer(nullptr, 0, 0);
    const uint32_t size = TrailerSizeField(sizeField);
    if (size < 4 || size > end) return DecodeTrailer(nullptr, 0, 0);
    uint8_t record[kTrailerSize] = {};
    const size_t length = std::min<uint32_t>(kTrailerSize, size) - 4;
    if (!bytes.ReadAt(end - size, record, length)) return DecodeTrailer(nullptr, 0, 0);
    return DecodeTrailer(record, length, size);
}

uint32_t DataCrc(const PackageBytes& bytes, uint64_t from, uint64_t to) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<uint8_t> chunk(kCrcChunk);
    for (uint64_t at = from; at < to;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(kCrcChunk, to - at));
        if (!bytes.ReadAt(at, chunk.data(), count)) break;
        crc = crc32(crc, chunk.data(), static_cast<uInt>(count));
        at += count;
    }
    return static_cast<uint32_t>(crc);
}

void AddRecord(PackageReport& report, const std::vector<uint8_t>& data) {
    FileRecord record;
    if (!SplitFileRecord(data, record)) return;
    std::string name;
    if (!SafeRelativeName(record.name, name)) {
        report.error = "unsafe file name \"" + record.name + "\"";
        return;
    }
    if (report.files.empty() || report.files.back().header != record.header) {
        InspectedFile file;
        file.header = record.header;
        file.name = name;
        file.dosDateTime = record.dosDateTime;
        file.start = !record.startEntry.empty();
        const std::string element = SUB::Item(record.header, 0);
        const size_t mark = element.find(kStartFileMark);
        if (mark != std::string::npos) file.parameters = element.substr(mark + 1);
        report.files.push_back(std::move(file));
    }
    report.files.back().size += record.contentSize;
    report.files.back().blocks += 1;
}

// Checks one volume and walks its blocks; `blockIndex` runs on across volumes
// so only the first one's header strings are skipped.
void InspectVolume(const PackageBytes& bytes, const std::string& name, PackageReport& report,
                   uint32_t& blockIndex) {
    InspectedVolume volume;
    volume.name = name;
    volume.trailer = VolumeTrailer(bytes, volume.end);
    const PackageTrailer& trailer = volume.trailer;
    if (!trailer.HasMagic()) {
        report.error = name + ": no package trailer";
        report.volumes.push_back(volume);
        return;
    }
    volume.checksum = VolumeChecksum(bytes, trailer.trailerSize);
    volume.checksumGood = ChecksumPasses(volume.checksum, trailer.checksum);
    const uint64_t limit = volume.end - trailer.trailerSize;
    if (trailer.dataStart <= limit) volume.crc = DataCrc(bytes, trailer.dataStart, limit);
    volume.crcGood = !trailer.HasIntegrityCrc() ||
                     (trailer.dataStart <= limit && volume.crc == trailer.integrityCrc);
    report.checksumGood = report.checksumGood && volume.checksumGood && volume.crcGood;

    const uint64_t end = volume.end;
    uint64_t position = trailer.dataStart;
    std::vector<uint8_t> block;
    std::vector<uint8_t> inflated;
    while (report.error.empty() && position <= end && end - position >= kBlocksEndMargin) {
        uint8_t field[kLengthFieldSize] = {};
        if (position > limit || limit - position < kLengthFieldSize ||
            !bytes.ReadAt(position, field, sizeof field)) {
            report.error = name + ": truncated block length";
            break;
        }
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(field));
        const uint64_t size = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(length)));
        if (size > limit - position - kLengthFieldSize) {
            report.error = name + ": block runs past the package data";
            break;
        }
        block.resize(static_cast<size_t>(size));
        bytes.ReadAt(position + kLengthFieldSize, block.data(), block.size());
        position += kLengthFieldSize + size;
        ++volume.blocks;
        if (++blockIndex <= report.info.Trailer().headerCount) continue;
        if (length > 0) {
            if (!InflateBlock(block.data(), block.size(), inflated, nullptr)) {
                report.error = name + ": block " + std::to_string(blockIndex) + " does not inflate";
                break;
            }
            AddRecord(report, inflated);
        } else {
            AddRecord(report, block);
        }
    }
    report.volumes.push_back(volume);
}

}  // namespace

PackageReport InspectPackage(const PackageBytes& bytes) {
    PackageReport report;
    report.info.Load(bytes);
    report.checksumGood = true;
    uint32_t blockIndex = 0;
    InspectVolume(bytes, "package", report, blockIndex);
    return report;
}

PackageReport InspectPackageFile(const std::string& path) {
    PackageReport report;
    const std::unique_ptr<PackageBytes> first = OpenFileBytes(path);
    if (!first) {
        report.error = "cannot read \"" + path + "\"";
        return report;
    }
    report.info.Load(*first);
    report.checksumGood = true;
    uint32_t blockIndex = 0;
    const bool launcher = report.info.SpanCdFlag() && !EndsWithNoCase(path, kFirstVolumeSuffix);
    std::string base = path;
    if (EndsWithNoCase(base, kFirstVolumeSuffix)) base.resize(base.size() - 4);
    InspectVolume(*first, path, report, blockIndex);
    if (launcher && report.error.empty()) {
        // The launcher carries only the header strings; the blocks start over
        // in the first volume, header strings and all.
        blockIndex = 0;
        const std::string name = base + kFirstVolumeSuffix;
        const std::unique_ptr<PackageBytes> bytes = OpenFileBytes(name);
        if (!bytes) {
            report.error = "volume \"" + name + "\" is missing";
            return report;
        }
        InspectVolume(*bytes, name, report, blockIndex);
    }
    for (int32_t number = 2;
         report.error.empty() && report.volumes.back().trailer.Flag(kFlagMoreVolumes); ++number) {
        const std::string name = VolumePath(base, number);
        const std::unique_ptr<PackageBytes> bytes = OpenFileBytes(name);
        if (!bytes) {
            report.error = "volume \"" + name + "\" is missing";
            return report;
        }
        InspectVolume(*bytes, name, report, blockIndex);
    }
    return report;
}

}  // namespace pd

namespace pd {

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

std::string DosDateText(uint32_t value) {
    if (value == 0) return "(no date)";
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (value >> 25),
                  (value >> 21) & 15, (value >> 16) & 31, (value >> 11) & 31, (value >> 5) & 63,
                  (value & 31) * 2);
    return text;
}

std::string FlagNames(uint8_t flags) {
    static const char* const kNames[] = {"TempDriveInfo", "MoreVolumes", "SpanCd", "ActivityBar",
                                         "AgentLog"};
    std::string names;
    for (int bit = 0; bit < 8; ++bit) {
        if ((flags & (1 << bit)) == 0) continue;
        if (!names.empty()) names += " ";
        names += bit < 5 ? kNames[bit] : "bit" + std::to_string(bit);
    }
    return names.empty() ? "none" : names;
}

std::string Verdict(bool good) { return good ? "matches" : "DOES NOT MATCH"; }

// A separated list with element `tokenIndex` replaced by its length only.
std::string Masked(const std::string& list, int32_t tokenIndex, const char* const names[],
                   int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        std::string value = SUB::Item(list, i);
        if (i == tokenIndex && !value.empty()) {
            value = "<scrambled, " + std::to_string(value.size()) + " chars>";
        }
        text += std::string("\n  ") + names[i] + ": " + value;
    }
    return text;
}

void DescribeVolume(std::ostringstream& text, const InspectedVolume& volume) {
    const PackageTrailer& t = volume.trailer;
    text << "Volume: " << volume.name << " (" << volume.end << " bytes of package data)\n"
         << "  Format: " << int{t.format} << "\n"
         << "  HeaderCount: " << int{t.headerCount} << "\n"
         << "  DataStart: " << t.dataStart << "\n"
         << "  FilesCount: " << t.filesCount << "\n"
         << "  Magic: " << Hex(t.magic) << (t.HasMagic() ? "" : " (WRONG)") << "\n";
    if (!t.HasMagic()) return;
    text << "  Checksum: stored " << t.checksum << ", computed " << volume.checksum;
    if (t.checksum == kNoChecksum || volume.checksum == kNoChecksum)
        text << " (1234: not computed)";
    text << ": " << Verdict(volume.checksumGood) << "\n";
    if (t.HasIntegrityCrc()) {
        text << "  Integrity CRC: stored " << Hex(t.integrityCrc) << ", computed "
             << Hex(volume.crc) << ": " << Verdict(volume.crcGood) << "\n";
    } else {
        text << "  Integrity CRC: none\n";
    }
    text << "  SpaceNeeded:";
    for (size_t i = 0; i < t.spaceNeeded.size(); ++i) {
        text << " " << (i == 0 ? std::string("any") : std::to_string(256u << i)) << "="
             << t.spaceNeeded[i];
    }
    text << "\n  Flags: " << Hex(t.flags).substr(8) << " (" << FlagNames(t.flags) << ")\n"
         << "  InternetFlag: " << int{t.internetFlag} << "\n"
         << "  ConfirmFlag: " << int{t.confirmFlag} << "\n"
         << "  AgentFlagForInstall: " << int{t.agentFlagForInstall} << "\n"
         << "  ThisIs_AutoUpdateProg: " << int{t.thisIsAutoUpdateProg} << "\n"
         << "  TrailerSize: " << t.trailerSize << "\n"
         << "  Blocks: " << volume.blocks << "\n";
}

}  // namespace

std::string DescribeReport(const PackageReport& report) {
    static const char* const kPackageNames[] = {"UpdateBase", "InfoFile", "AgentName", "Token",
                                                "Hidden"};
    static const char* const kDownloadNames[] = {"SetupBase", "SetupFile", "AlwaysDownload",
                                                 "Token", "SetupSize"};
    const TGFileInfo& info = report.info;
    std::ostringstream text;
    for (const InspectedVolume& volume : report.volumes) DescribeVolume(text, volume);
    text << "Language table: " << info.HeaderString(1) << "\n"
         << "Package information:" << Masked(info.HeaderString(2), 3, kPackageNames, 5) << "\n";
    if (!info.HeaderString(3).empty()) {
        text << "Download information:" << Masked(info.HeaderString(3), 3, kDownloadNames, 5)
             << "\n";
    }
    text << "Files: " << report.files.size() << "\n";
    for (const InspectedFile& file : report.files) {
        text << "  " << file.name << "  " << file.size << " bytes  "
             << DosDateText(file.dosDateTime) << "  " << file.blocks << " block(s)";
        if (file.start) text << "  START FILE, parameters \"" << file.parameters << "\"";
        text << "\n";
    }
    if (!report.error.empty()) text << "ERROR: " << report.error << "\n";
    text << (report.Verified() ? "Package OK\n" : "Package DOES NOT VERIFY\n");
    return text.str();
}

}  // namespace pd
