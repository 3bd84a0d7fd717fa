#include "tools/packbuilder/package_inspect.h"

#include <cstdlib>
#include <sstream>

#include "packlauncher/stub/package_checksum.h"
#include "packlauncher/stub/package_format.h"
#include "packlauncher/stub/token_scramble.h"
#include "packlauncher/stub/unpack_record.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

void AddRecord(PackageReport& report, const std::vector<uint8_t>& data) {
    FileRecord record;
    if (!SplitFileRecord(data, record)) return;
    std::string name;
    if (!SafeRelativeName(record.name, name)) {
        report.error = "unsafe file name \"" + record.name + "\"";
        return;
    }
    if (report.files.empty() || report.files.back().header != record.header) {
        report.files.push_back({record.header, 0, 0});
    }
    report.files.back().size += record.contentSize;
    report.files.back().blocks += 1;
}

}  // namespace

PackageReport InspectPackage(const PackageBytes& bytes) {
    PackageReport report;
    report.info.Load(bytes);
    const PackageTrailer& trailer = report.info.Trailer();
    if (!trailer.HasMagic()) {
        report.error = "no package trailer";
        return report;
    }
    report.checksumGood =
        ChecksumPasses(VolumeChecksum(bytes, trailer.trailerSize), trailer.checksum);
    // TGFileInfo has moved DataStart past the header strings: blocks follow.
    const uint64_t end = report.info.PackageEnd();
    const uint64_t limit = end - trailer.trailerSize;
    uint64_t position = trailer.dataStart;
    std::vector<uint8_t> block;
    std::vector<uint8_t> inflated;
    while (report.error.empty() && position <= end && end - position >= kBlocksEndMargin) {
        uint8_t field[kLengthFieldSize] = {};
        if (limit - position < kLengthFieldSize || !bytes.ReadAt(position, field, sizeof field)) {
            report.error = "truncated block length";
            break;
        }
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(field));
        const uint64_t size = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(length)));
        if (size > limit - position - kLengthFieldSize) {
            report.error = "block runs past the package data";
            break;
        }
        block.resize(static_cast<size_t>(size));
        bytes.ReadAt(position + kLengthFieldSize, block.data(), block.size());
        position += kLengthFieldSize + size;
        if (length > 0) {
            if (!InflateBlock(block.data(), block.size(), inflated, nullptr)) {
                report.error = "block does not inflate";
                break;
            }
            AddRecord(report, inflated);
        } else {
            AddRecord(report, block);
        }
    }
    return report;
}

std::string DescribeReport(const PackageReport& report) {
    const TGFileInfo& info = report.info;
    const PackageTrailer& trailer = info.Trailer();
    std::ostringstream text;
    text << "HeaderCount: " << int{trailer.headerCount} << "\n"
         << "FilesCount: " << trailer.filesCount << "\n"
         << "Checksum: " << trailer.checksum << (report.checksumGood ? " (good)" : " (BAD)") << "\n"
         << "Flags: " << int{trailer.flags} << "\n"
         << "Agent: " << int{trailer.thisIsAutoUpdateProg} << "\n"
         << "SpaceNeeded:";
    for (uint32_t space : trailer.spaceNeeded) text << " " << space;
    text << "\n";
    for (int32_t i = 1; i <= 3; ++i) text << "Header " << i << ": " << info.HeaderString(i) << "\n";
    const std::string token = SUB::Item(info.HeaderString(2), 3);
    if (!token.empty()) text << "Token: " << TokenUnscramble(token) << "\n";
    for (const InspectedFile& file : report.files) {
        text << "File: " << file.header << " " << file.size << " bytes in " << file.blocks
             << " block(s)\n";
    }
    text << (report.error.empty() ? "Package OK\n" : "ERROR: " + report.error + "\n");
    return text.str();
}

}  // namespace pd
